// The main window's plot commands: the curve plots' context menus with their range and
// multiplier dialogs, and Clear Curves.

#include <mutex>

#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Menus.h"
#include "ui/QuorvaneDlg.h"

namespace {

// Opens the dialog with the plot's bounds; OK stores the dialog's bounds, and the plot is
// repainted either way. The plot's lock is not held while the dialog runs, so a run can go on
// widening the bounds meanwhile; OK then overwrites them.
template <class Plot>
void EditRange(CRangeDlg& dialog, Plot& plot, double Plot::*lower, double Plot::*upper) {
  {
    std::lock_guard<std::mutex> lock(plot.m_lock);
    dialog.m_dUpper = plot.*upper;
    dialog.m_dLower = plot.*lower;
  }
  if (dialog.DoModal() == kIdOk) {
    std::lock_guard<std::mutex> lock(plot.m_lock);
    plot.*upper = dialog.m_dUpper;
    plot.*lower = dialog.m_dLower;
  }
  plot.Invalidate();
}

// Whether the screen point lies on the panel's window: left and top edges inside, right and
// bottom outside.
bool OnPanel(const CPanel& panel, CPoint screen) {
  return panel.View() && panel.View()->ScreenRect().Contains(screen);
}

}  // namespace

void CQuorvaneDlg::MapPlotCommands() {
  AttachPanel(IDC_SUMMARY_PLOT, m_plotSummary);
  AttachPanel(IDC_ITERATION_PLOT, m_plotIteration);
  OnEvent(IDC_CLEAR_CURVES, ControlEvent::Clicked, [this] { OnClearCurves(); });
  OnEvent(ID_ITER_X_RANGE, ControlEvent::MenuCommand, [this] { OnSetIterationXRange(); });
  OnEvent(ID_ITER_Y_RANGE, ControlEvent::MenuCommand, [this] { OnSetIterationYRange(); });
  OnEvent(ID_SUMMARY_X_RANGE, ControlEvent::MenuCommand, [this] { OnSetSummaryMultiplier(); });
  OnEvent(ID_SUMMARY_Y_RANGE, ControlEvent::MenuCommand, [this] { OnSetSummaryYRange(); });
}

void CQuorvaneDlg::OnRButtonDown(CPoint client) {
  const CPoint screen = ClientToScreen(client);
  if (OnPanel(m_plotIteration, screen))
    TrackPopupMenu(MenuTemplate(IDR_ITERATION_MENU), screen);
  else if (OnPanel(m_plotSummary, screen))
    TrackPopupMenu(MenuTemplate(IDR_SUMMARY_MENU), screen);
  CDialog::OnRButtonDown(client);
}

void CQuorvaneDlg::OnClearCurves() {
  m_plotIteration.Clear();
  m_plotSummary.Clear();
  m_plotIteration.Invalidate();
  m_plotSummary.Invalidate();
}

void CQuorvaneDlg::OnSetIterationXRange() {
  EditRange(m_dlgIterXRange, m_plotIteration, &CIterationPlot::m_dXLower,
            &CIterationPlot::m_dXUpper);
}

void CQuorvaneDlg::OnSetIterationYRange() {
  EditRange(m_dlgIterYRange, m_plotIteration, &CIterationPlot::m_dYLower,
            &CIterationPlot::m_dYUpper);
}

void CQuorvaneDlg::OnSetSummaryYRange() {
  EditRange(m_dlgSummaryYRange, m_plotSummary, &CSummaryPlot::m_dYLower, &CSummaryPlot::m_dYUpper);
}

void CQuorvaneDlg::OnSetSummaryMultiplier() {
  {
    std::lock_guard<std::mutex> lock(m_plotSummary.m_lock);
    m_dlgMultiplier.m_nMultiplier = m_plotSummary.m_nXMultiplier;
  }
  if (m_dlgMultiplier.DoModal() == kIdOk) {
    std::lock_guard<std::mutex> lock(m_plotSummary.m_lock);
    m_plotSummary.m_nXMultiplier = m_dlgMultiplier.m_nMultiplier;
  }
  m_plotSummary.Invalidate();
}
