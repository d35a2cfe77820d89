#pragma once
// The pictures of the main window's plots, one row each in the order quorvane-batch --plots
// writes them; the window's Save as PNG... items and the batch program both read it. The
// window attaches each plot to the row's panel, so a picture always takes the size of its own
// plot's panel.

#include <span>

namespace quorvane {

class CPlot;
class CQuorvaneDlg;
class CSharedState;

struct CPlotPicture {
  CPlot& (*plot)(CQuorvaneDlg& dlg);
  int panelId;           // the main window's panel that shows the plot
  const char* fileName;  // what --plots writes, and the name the save chooser offers
  int saveCommand;       // the plot's menu item Save as PNG...
  // Whether --plots writes it for the data set (the window saves whatever its panel shows).
  bool (*applies)(const CSharedState& state);
};

// Every row, in the order the pictures are written.
std::span<const CPlotPicture> PlotPictureList();

}  // namespace quorvane
