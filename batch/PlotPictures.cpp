/*
 * Paints the plots that apply to the data set and writes each to its file before the next is
 * painted.
 */
#include "batch/PlotPictures.h"

#include "platform/PngFile.h"
#include "resources/MessageTexts.h"
#include "ui/PlotPictureList.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

bool WritePlotPictures(CQuorvaneDlg& dlg, CPicturePainter& painter, const std::string& folder,
                       const std::string& prefix, std::vector<std::string>& written,
                       std::string& problem) {
  const CDialogTemplate& window = dlg.Template();
  for (const CPlotPicture& picture : PlotPictureList()) {
    if (!picture.applies(dlg)) continue;
    const CPlot::CPainting paint = picture.plot(dlg).SnapshotPainting();
    const CSize size = painter.PanelSize(window, window.Find(picture.panelId)->rect);
    const CPicture pixels = painter.Paint(size, [&](CCanvas& canvas) { paint(canvas, size); });
    // Folder "out" and prefix "a_" give "out/a_summary.png", as does "out/"; an empty folder gets
    // no slash, which would point to the root.
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") +
                             prefix + picture.fileName;
    std::string reason;
    if (!WritePngFile(path, pixels, reason)) {
      problem = PictureWriteFailedText(path, reason);
      return false;
    }
    // Added only after a successful write, so after a failure written still lists the pictures
    // finished before it.
    written.push_back(path);
  }
  return true;
}

}  // namespace quorvane
