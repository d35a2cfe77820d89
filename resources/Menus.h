#pragma once
// The popup menus of the program, by menu id.

#include "platform/MenuTemplate.h"

namespace quorvane {

// The menu with this id; an unknown id is a programming error and aborts.
const CMenuTemplate& MenuTemplate(int id);

}  // namespace quorvane
