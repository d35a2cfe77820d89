// The main window's plot commands: the plots' context menus with the curve plots' range and
// multiplier dialogs and every plot's picture, and Clear Curves.

#include <filesystem>
#include <optional>

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/PngFile.h"
#include "resources/ControlIds.h"
#include "resources/Menus.h"
#include "resources/MessageTexts.h"
#include "ui/PlotPictureList.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

// Opens the dialog with the plot's bounds and gives the bounds typed, on OK. No lock is held
// while the dialog runs, so a run can go on widening the bounds meanwhile; OK then overwrites
// them.
std::optional<CAxisBounds> AskRange(CRangeDlg& dialog, CAxisBounds bounds) {
  dialog.m_dUpper = bounds.upper;
  dialog.m_dLower = bounds.lower;
  if (dialog.DoModal() != kIdOk) return std::nullopt;
  return CAxisBounds{dialog.m_dLower, dialog.m_dUpper};
}

// Whether the screen point lies on the panel's window: left and top edges inside, right and
// bottom outside.
bool OnPanel(const CPanel& panel, CPoint screen) {
  return panel.View() && panel.View()->ScreenRect().Contains(screen);
}

const char* const kPictureFileFilter = "PNG images (*.png)|*.png||";

// The chooser starts in the folder the program's files go to, once it exists.
std::string SuggestedPicturePath(const char* name) {
  const std::string folder = Host().OutputFolder();
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder + "/" + name : name;
}

}  // namespace

void CQuorvaneDlg::MapPlotCommands() {
  for (const CPlotPicture& picture : PlotPictureList()) {
    CPlot& plot = picture.plot(*this);
    AttachPanel(picture.panelId, plot);
    OnEvent(picture.saveCommand, ControlEvent::MenuCommand,
            [this, &plot, name = picture.fileName] { OnSavePicture(plot, name); });
  }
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
  else if (OnPanel(m_plotClassMap, screen))
    TrackPopupMenu(MenuTemplate(IDR_MAP_MENU), screen);
  CDialog::OnRButtonDown(client);
}

void CQuorvaneDlg::OnSavePicture(CPanel& plot, const char* name) {
  std::string path;
  if (!Host().ChooseSaveFile(CFileRequest{"png", SuggestedPicturePath(name), kPictureFileFilter},
                             path))
    return;
  // The pixels the panel shows now, even while a run goes on changing them.
  CPicture picture;
  if (!Host().PanelPicture(plot, picture)) return;
  std::string reason;
  if (!WritePngFile(path, picture, reason)) ShowError(PictureWriteFailedText(path, reason));
}

void CQuorvaneDlg::OnClearCurves() {
  m_plotIteration.Clear();
  m_plotSummary.Clear();
  m_plotIteration.Invalidate();
  m_plotSummary.Invalidate();
}

void CQuorvaneDlg::OnSetIterationXRange() {
  if (const auto bounds = AskRange(m_dlgIterXRange, m_plotIteration.XBounds()))
    m_plotIteration.SetXBounds(*bounds);
  m_plotIteration.Invalidate();
}

void CQuorvaneDlg::OnSetIterationYRange() {
  if (const auto bounds = AskRange(m_dlgIterYRange, m_plotIteration.YBounds()))
    m_plotIteration.SetYBounds(*bounds);
  m_plotIteration.Invalidate();
}

void CQuorvaneDlg::OnSetSummaryYRange() {
  if (const auto bounds = AskRange(m_dlgSummaryYRange, m_plotSummary.YBounds()))
    m_plotSummary.SetYBounds(*bounds);
  m_plotSummary.Invalidate();
}

void CQuorvaneDlg::OnSetSummaryMultiplier() {
  m_dlgMultiplier.m_nMultiplier = m_plotSummary.Multiplier();
  if (m_dlgMultiplier.DoModal() == kIdOk)
    m_plotSummary.SetMultiplier(m_dlgMultiplier.m_nMultiplier);
  m_plotSummary.Invalidate();
}

}  // namespace quorvane
