#pragma once
// The program icon (resource 128): a 32 by 32 and a 16 by 16 image of one Gaussian unit, a
// bright bump on a dark blue tile, drawn from a formula rather than stored.

#include <vector>

#include "platform/IconImage.h"

namespace quorvane {

constexpr int IDR_MAINFRAME = 128;

std::vector<CIconImage> ProgramIcon();
// The same formula drawn at any size, as the desktop's icon theme wants it.
CIconImage ProgramIconImage(int size);

}  // namespace quorvane
