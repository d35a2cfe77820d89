#include "batch/PlotPictures.h"

#include <functional>

#include "platform/PngFile.h"
#include "resources/ControlIds.h"
#include "resources/MessageTexts.h"
#include "ui/PlotPictureNames.h"

namespace quorvane {

namespace {

struct CPlotPicture {
  int panelId;
  const char* name;
  std::function<void(CCanvas&, CSize)> draw;
};

}  // namespace

bool WritePlotPictures(const CQuorvaneDlg& dlg, CPicturePainter& painter, const std::string& folder,
                       std::vector<std::string>& written, std::string& problem) {
  const CIterationPlot::CState iteration = dlg.m_plotIteration.Snapshot();
  const CSummaryPlot::CState summary = dlg.m_plotSummary.Snapshot();
  const CClassMapPlot::CState map = dlg.m_plotClassMap.Snapshot();
  std::vector<CPlotPicture> pictures = {
      {IDC_ITERATION_PLOT, kIterationPictureName,
       [&](CCanvas& canvas, CSize size) { CIterationPlot::DrawState(iteration, canvas, size); }},
      {IDC_SUMMARY_PLOT, kSummaryPictureName,
       [&](CCanvas& canvas, CSize size) { CSummaryPlot::DrawState(summary, canvas, size); }}};
  if (dlg.m_bClassification)
    pictures.push_back({IDC_CLASS_MAP, kMapPictureName, [&](CCanvas& canvas, CSize size) {
                          CClassMapPlot::DrawState(map, canvas, size);
                        }});
  const CDialogTemplate& window = dlg.Template();
  for (const CPlotPicture& picture : pictures) {
    const CSize size = painter.PanelSize(window, window.Find(picture.panelId)->rect);
    const CPicture pixels =
        painter.Paint(size, [&](CCanvas& canvas) { picture.draw(canvas, size); });
    const std::string path = folder.empty() || folder.back() == '/' ? folder + picture.name
                                                                    : folder + "/" + picture.name;
    std::string reason;
    if (!WritePngFile(path, pixels, reason)) {
      problem = PictureWriteFailedText(path, reason);
      return false;
    }
    written.push_back(path);
  }
  return true;
}

}  // namespace quorvane
