#pragma once
// The popup menus of the program, by menu id: the curve plots' range commands, and on every
// plot the item that saves it as a picture.

#include "platform/MenuTemplate.h"

namespace quorvane {

constexpr const char* kSavePictureItem = "Save as PNG...";

// The menu with this id; an unknown id is a programming error and aborts.
const CMenuTemplate& MenuTemplate(int id);

}  // namespace quorvane
