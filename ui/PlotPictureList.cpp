#include "ui/PlotPictureList.h"

#include "resources/ControlIds.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

bool Always(const CSharedState&) { return true; }

// The map shows only a classification set of two inputs; for any other, its placeholder.
bool TwoInputClassification(const CSharedState& s) { return s.m_bClassification != 0; }

const CPlotPicture kPictures[] = {
    {[](CQuorvaneDlg& dlg) -> CPlot& { return dlg.m_plotIteration; }, IDC_ITERATION_PLOT,
     "iterations.png", ID_ITER_SAVE_PICTURE, Always},
    {[](CQuorvaneDlg& dlg) -> CPlot& { return dlg.m_plotSummary; }, IDC_SUMMARY_PLOT, "summary.png",
     ID_SUMMARY_SAVE_PICTURE, Always},
    {[](CQuorvaneDlg& dlg) -> CPlot& { return dlg.m_plotClassMap; }, IDC_CLASS_MAP, "map.png",
     ID_MAP_SAVE_PICTURE, TwoInputClassification},
};

}  // namespace

std::span<const CPlotPicture> PlotPictureList() { return kPictures; }

}  // namespace quorvane
