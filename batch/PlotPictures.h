#pragma once
// The window's plots as PNG pictures for quorvane-batch, the rows of PlotPictureList that
// apply to the data set ("iterations.png", "summary.png" and, for a two-input classification
// set, "map.png"), each painted from its plot's snapshot at the pixel size of its panel in the
// main window.

#include <string>
#include <vector>

#include "batch/PicturePainter.h"

namespace quorvane {

class CQuorvaneDlg;

// Writes the pictures into folder, each name after prefix, replacing files of those names, and
// appends the path of each one written. At the first that cannot be written, returns false
// with the window's message for it in problem.
bool WritePlotPictures(CQuorvaneDlg& dlg, CPicturePainter& painter, const std::string& folder,
                       const std::string& prefix, std::vector<std::string>& written,
                       std::string& problem);

}  // namespace quorvane
