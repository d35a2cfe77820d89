/*
 * Drives the main window on a headless host as a user would: right-click a plot, pick a command,
 * fill in a dialog or file chooser, then look at what changed. Answers are queued on the host
 * before the click, because menu and dialogs run to their end inside it. Results are read from two
 * sides: the plot's Snapshot for stored values, and the panel's recorded canvas calls for what was
 * painted. Repaints wait in the host's queue, so the fixture pumps it before it reads a paint or
 * counts them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "resources/ControlIds.h"
#include "support/CanvasCalls.h"
#include "support/PngDecode.h"
#include "support/TempFolder.h"
#include "ui/QuorvaneDlg.h"

namespace quorvane {

namespace {

using Strings = std::vector<std::string>;

// Points of the main window's client area; the headless client origin is the screen origin.
// The iteration plot covers (11, 11) to (426, 289), the trials plot (11, 293) to (426, 570).
constexpr CPoint kOnIterationPlot{200, 100};
constexpr CPoint kOnSummaryPlot{200, 400};
constexpr CPoint kOnClassMap{700, 400};

CDoubleArray Errors(std::vector<double> values) {
  CDoubleArray a;
  for (double v : values) a.Add(v);
  return a;
}

// A user at the main window, right-clicking the plots.
class PlotCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set ahead of Open, so that the start-up paint, which the first test reads without doing
    // anything, already comes as recorded calls.
    host.SetPanelPaint(PanelPaint::Record);
    window = &host.Open(dlg);
  }

  // Pumping first lets repaints still waiting in the host's queue happen, so the result shows the
  // plot's present state and not an earlier one.
  const CRecordingCanvas& LastPaint(int id) {
    host.PumpPosted();
    return *window->PanelView(id)->LastPaint();
  }
  // A running total, so tests take it once before an action and compare afterwards.
  int Repaints(int id) {
    host.PumpPosted();
    return window->PanelView(id)->RepaintCount();
  }
  // Exponents are told from other text by font 7 and the column x = 18, and come back in drawing
  // order, top label first. On the iteration plot the X numbers share that font, so the column is
  // what keeps them apart.
  Strings YExponents(int id) {
    Strings y;
    for (const CCanvasCall& call : TextCallsInFont(LastPaint(id), 7))
      if (call.point.x == 18) y.push_back(call.text);
    return y;
  }
  // Chooses the command in the menu that a right click at the point opens.
  void Choose(int command, CPoint at) {
    // The answer has to be queued before the click, since the menu opens and is answered within
    // RightClick. A dialog that the command opens needs its ExpectDialog even earlier.
    host.AnswerPopupMenu(command);
    window->RightClick(at);
  }

  // Declared before dlg so that it is built first and destroyed last: members are destroyed in
  // reverse order, so the dialog doesn't outlive the host it was opened on.
  CHeadlessHost host;
  CQuorvaneDlg dlg;
  CHeadlessWindow* window = nullptr;
};

TEST_F(PlotCommands, BothCurvePlotsShowEmptyAxesAtStart) {
  EXPECT_EQ(YExponents(IDC_ITERATION_PLOT), (Strings{"1.00", "0.00", "-1.00", "-2.00", "-3.00"}));
  EXPECT_EQ(YExponents(IDC_SUMMARY_PLOT),
            (Strings{"1.00", "0.00", "-1.00", "-2.00", "-3.00", "-4.00"}));
  Strings iterationX;
  for (const CCanvasCall& call : TextCallsInFont(LastPaint(IDC_ITERATION_PLOT), 7))
    if (call.point.x != 18) iterationX.push_back(call.text);
  EXPECT_EQ(iterationX, (Strings{"0.0", "1.0", "2.0", "3.0"}));
  // Font 10 holds the Y bases as well as the X numbers. Dropping the first six works only because
  // the bases are drawn first.
  Strings summaryX = TextsInFont(LastPaint(IDC_SUMMARY_PLOT), 10);
  summaryX.erase(summaryX.begin(), summaryX.begin() + 6);  // the six Y bases
  EXPECT_EQ(summaryX, (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(LastPaint(IDC_SUMMARY_PLOT).CallsOf(CanvasOp::CenteredText)[0].text,
            "Average Sum Square Errors vs. Number of Trials (x1)");
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_rcPlot, (CRect{45, 20, 402, 258}));
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_rcPlot, (CRect{45, 20, 402, 257}));
}

// Panels include their left and top edges but not the right and bottom ones, so x = 425 still hits
// the iteration plot and x = 426 misses it.
TEST_F(PlotCommands, TheMenuThatOpensDependsOnWhereTheClickIs) {
  struct Case {
    CPoint at;
    int menu;  // 0: none
  };
  // The map's menu has the curve plots' last item only.
  const Case cases[] = {
      {{11, 11}, IDR_ITERATION_MENU},  // top-left corner is inside
      {{425, 288}, IDR_ITERATION_MENU},
      {{426, 100}, 0},  // right edge is outside
      {{100, 289}, 0},  // bottom edge is outside
      {{11, 293}, IDR_SUMMARY_MENU},
      {{425, 569}, IDR_SUMMARY_MENU},
      {{10, 400}, 0},
      {{700, 400}, IDR_MAP_MENU},  // the classification map
      {{500, 50}, 0},              // the log
  };
  for (const Case& c : cases) {
    const std::size_t before = host.PopupMenus().size();
    window->RightClick(c.at);
    if (c.menu == 0) {
      EXPECT_EQ(host.PopupMenus().size(), before) << c.at.x << "," << c.at.y;
      continue;
    }
    ASSERT_EQ(host.PopupMenus().size(), before + 1) << c.at.x << "," << c.at.y;
    const CPopupMenuRecord& shown = host.PopupMenus().back();
    EXPECT_EQ(shown.menu.id, c.menu);
    // Client and screen coordinates agree here, so the click point can be compared unconverted.
    EXPECT_EQ(shown.screen, c.at);
    Strings items;
    for (const CMenuItem& item : shown.menu.items) items.push_back(item.text);
    if (c.menu == IDR_MAP_MENU)
      EXPECT_EQ(items, (Strings{"Save as PNG..."}));
    else
      EXPECT_EQ(items, (Strings{"Set X Range", "Set Y Range", "Save as PNG..."}));
  }
  // No answer was queued for these menus, so each one closed without a command.
  EXPECT_TRUE(host.UnscriptedDialogs().empty()) << "dismissing a menu opens nothing";
}

TEST_F(PlotCommands, EachCommandOpensItsDialogWithThePlotsValuesAndCancelKeepsThem) {
  struct Case {
    int command;
    CPoint at;
    int templateId;
    const char* title;
    Strings shown;  // upper and lower, or the multiplier
  };
  const Case cases[] = {
      {ID_ITER_X_RANGE, kOnIterationPlot, IDD_ITER_X_RANGE, "Set X Range", {"3", "0"}},
      {ID_ITER_Y_RANGE, kOnIterationPlot, IDD_ITER_Y_RANGE, "Set Y Range", {"1", "-3"}},
      {ID_SUMMARY_X_RANGE, kOnSummaryPlot, IDD_MULTIPLIER, "Set X Range", {"1"}},
      {ID_SUMMARY_Y_RANGE, kOnSummaryPlot, IDD_SUMMARY_Y_RANGE, "Set Y Range", {"1", "-4"}},
  };
  for (const Case& c : cases) {
    const int plot = c.at.y == kOnIterationPlot.y ? IDC_ITERATION_PLOT : IDC_SUMMARY_PLOT;
    const int paints = Repaints(plot);
    Strings shown;
    std::string title;
    host.ExpectDialog(c.templateId, [&](CHeadlessWindow& w) {
      title = w.Dialog().Template().title;
      // One loop serves both kinds of template, since absent controls are skipped. The id order
      // fixes the order of the texts: upper, lower, multiplier.
      for (int id : {IDC_RANGE_UPPER, IDC_RANGE_LOWER, IDC_MULTIPLIER})
        if (w.Has(id)) {
          // Read before typing, or the 7 would be recorded in place of the opening value.
          shown.push_back(w.GetText(id));
          // 7 differs from every starting value, so a Cancel that stored the fields would show in
          // the snapshots below.
          w.Type(id, "7");
        }
      w.Click(kIdCancel);
    });
    Choose(c.command, c.at);
    EXPECT_EQ(title, c.title) << c.command;
    EXPECT_EQ(shown, c.shown) << c.command;
    EXPECT_EQ(Repaints(plot), paints + 1) << c.command << ": Cancel repaints too";
  }
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dXUpper, 3.0);
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dYLower, -3.0);
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_nXMultiplier, 1u);
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_dYLower, -4.0);
  EXPECT_TRUE(host.UnscriptedDialogs().empty());
}

TEST_F(PlotCommands, OkStoresTheBoundsAndRelabelsTheAxis) {
  const int paints = Repaints(IDC_ITERATION_PLOT);
  host.ExpectDialog(IDD_ITER_Y_RANGE, [](CHeadlessWindow& w) {
    w.Type(IDC_RANGE_UPPER, "0");
    w.Type(IDC_RANGE_LOWER, "-6");
    w.Click(kIdOk);
  });
  Choose(ID_ITER_Y_RANGE, kOnIterationPlot);
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dYUpper, 0.0);
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dYLower, -6.0);
  EXPECT_EQ(Repaints(IDC_ITERATION_PLOT), paints + 1);
  // The labels divide the range into four equal parts whatever its size: 0 to -6 gives steps of
  // 1.5.
  EXPECT_EQ(YExponents(IDC_ITERATION_PLOT), (Strings{"0.00", "-1.50", "-3.00", "-4.50", "-6.00"}));
  EXPECT_EQ(LinesWith(LastPaint(IDC_ITERATION_PLOT), Rgb(210, 210, 210), PenStyle::Dot).size(), 68u)
      << "the grid stays at four decades";

  host.ExpectDialog(IDD_ITER_X_RANGE, [](CHeadlessWindow& w) {
    w.Type(IDC_RANGE_UPPER, "5");
    w.Type(IDC_RANGE_LOWER, "1");
    // Enter accepts the dialog as the OK button does; the labels below show that the values were
    // stored.
    w.PressEnter();
  });
  Choose(ID_ITER_X_RANGE, kOnIterationPlot);
  Strings x;
  for (const CCanvasCall& call : TextCallsInFont(LastPaint(IDC_ITERATION_PLOT), 7))
    if (call.point.x != 18) x.push_back(call.text);
  EXPECT_EQ(x, (Strings{"1.0", "2.3", "3.7", "5.0"}));
}

TEST_F(PlotCommands, DialogsOpenWithWhatTheRunLeftInThePlot) {
  // log10 of 1e-5 moves the lower bound from -3 to -5, while 0.5 fits under the upper bound of 1.
  dlg.m_plotIteration.SetHistory(Errors({0.5, 1e-5}), 0);
  // log10 of 50 is about 1.7, so the upper bound rises from 1 to 2. The 2 passed here is the
  // multiplier.
  dlg.m_plotSummary.SetErrors(Errors(std::vector<double>(12, 50.0)), 2, 0);
  Strings shown;
  auto record = [&shown](CHeadlessWindow& w) {
    for (int id : {IDC_RANGE_UPPER, IDC_RANGE_LOWER, IDC_MULTIPLIER})
      if (w.Has(id)) shown.push_back(w.GetText(id));
    w.PressEscape();
  };
  host.ExpectDialog(IDD_ITER_Y_RANGE, record);
  Choose(ID_ITER_Y_RANGE, kOnIterationPlot);
  host.ExpectDialog(IDD_MULTIPLIER, record);
  Choose(ID_SUMMARY_X_RANGE, kOnSummaryPlot);
  host.ExpectDialog(IDD_SUMMARY_Y_RANGE, record);
  Choose(ID_SUMMARY_Y_RANGE, kOnSummaryPlot);
  EXPECT_EQ(shown, (Strings{"1", "-5", "2", "2", "-4"}));
}

TEST_F(PlotCommands, ARunMayWidenTheBoundsWhileTheDialogIsOpenAndOkOverwritesThem) {
  struct Case {
    int button;
    CAxisBounds after;
  };
  // From (-3, 1) a history down to 1e-5 widens to (-5, 1); from (-2, 0) to (-5, 0).
  for (const Case& c : {Case{kIdOk, {-2, 0}}, Case{kIdCancel, {-5, 0}}}) {
    host.ExpectDialog(IDD_ITER_Y_RANGE, [&](CHeadlessWindow& w) {
      // A trial ends on the worker's thread while the dialog is open.
      std::thread worker([&] { dlg.m_plotIteration.SetHistory(Errors({0.5, 1e-5}), 0); });
      // Joining here makes sure the wider bounds are in the plot before OK or Cancel is clicked,
      // so the outcome doesn't depend on thread timing.
      worker.join();
      w.Type(IDC_RANGE_UPPER, "0");
      w.Type(IDC_RANGE_LOWER, "-2");
      w.Click(c.button);
    });
    // The cases share the plot and must stay in this order: the second starts from the (-2, 0)
    // that the first one's OK left.
    Choose(ID_ITER_Y_RANGE, kOnIterationPlot);
    EXPECT_EQ(dlg.m_plotIteration.YBounds(), c.after) << c.button;
  }
}

TEST_F(PlotCommands, EqualBoundsAndAMultiplierOfZeroAreAcceptedAndDrawTheAxesAlone) {
  dlg.m_plotSummary.SetErrors(Errors({0.1, 0.01}), 1, 0);
  // Two points make one line: a marker for point 0 plus one at each end of the line. This shows
  // there are markers to lose before the multiplier becomes 0.
  ASSERT_EQ(LastPaint(IDC_SUMMARY_PLOT).CallsOf(CanvasOp::Ellipse).size(), 3u);
  host.ExpectDialog(IDD_MULTIPLIER, [](CHeadlessWindow& w) {
    w.Type(IDC_MULTIPLIER, "0");
    w.Click(kIdOk);
  });
  Choose(ID_SUMMARY_X_RANGE, kOnSummaryPlot);
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_nXMultiplier, 0u);
  EXPECT_TRUE(LastPaint(IDC_SUMMARY_PLOT).CallsOf(CanvasOp::Ellipse).empty());
  EXPECT_EQ(LastPaint(IDC_SUMMARY_PLOT).CallsOf(CanvasOp::CenteredText)[0].text,
            "Average Sum Square Errors vs. Number of Trials (x0)");

  dlg.m_plotIteration.SetHistory(Errors({0.5, 0.1}), 0);
  host.ExpectDialog(IDD_ITER_X_RANGE, [](CHeadlessWindow& w) {
    w.Type(IDC_RANGE_UPPER, "2");
    w.Type(IDC_RANGE_LOWER, "2");
    w.Click(kIdOk);
  });
  Choose(ID_ITER_X_RANGE, kOnIterationPlot);
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dXLower, 2.0);
  EXPECT_TRUE(LinesWith(LastPaint(IDC_ITERATION_PLOT), Rgb(0, 0, 255)).empty());
  // The four black lines are the axes, which are drawn even when the bounds leave no room for a
  // curve.
  EXPECT_EQ(LinesWith(LastPaint(IDC_ITERATION_PLOT), Rgb(0, 0, 0)).size(), 4u);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PlotCommands, ClearCurvesEmptiesBothCurvePlotsOnly) {
  dlg.m_plotIteration.SetHistory(Errors({0.5, 1e-5}), 0);
  dlg.m_plotSummary.SetErrors(Errors({0.5, 0.2}), 1, 0);
  dlg.m_plotClassMap.SetPatterns(Errors({1.0}), Errors({2.0}), Errors({1.0}));
  // Taken after the data was set, so repaints from that are already counted and the difference
  // belongs to the click alone.
  const int iterationPaints = Repaints(IDC_ITERATION_PLOT);
  const int summaryPaints = Repaints(IDC_SUMMARY_PLOT);
  const int mapPaints = Repaints(IDC_CLASS_MAP);
  ASSERT_TRUE(window->Click(IDC_CLEAR_CURVES));
  EXPECT_TRUE(dlg.m_plotIteration.Snapshot().m_aX.IsEmpty());
  EXPECT_TRUE(dlg.m_plotIteration.Snapshot().m_aY.IsEmpty());
  EXPECT_TRUE(dlg.m_plotSummary.Snapshot().m_aX.IsEmpty());
  EXPECT_TRUE(dlg.m_plotSummary.Snapshot().m_aY.IsEmpty());
  EXPECT_EQ(Repaints(IDC_ITERATION_PLOT), iterationPaints + 1);
  EXPECT_EQ(Repaints(IDC_SUMMARY_PLOT), summaryPaints + 1);
  EXPECT_EQ(Repaints(IDC_CLASS_MAP), mapPaints);
  // The lower bound had moved to -5 with the 1e-5 point; clearing drops the points and leaves it
  // there instead of returning to -3.
  EXPECT_EQ(dlg.m_plotIteration.Snapshot().m_dYLower, -5.0) << "the ranges stay";
  EXPECT_EQ(dlg.m_plotClassMap.Snapshot().m_aPatX.GetSize(), 1u);
  EXPECT_TRUE(LinesWith(LastPaint(IDC_ITERATION_PLOT), Rgb(0, 0, 255)).empty());
}

TEST_F(PlotCommands, CloseEmptiesTheCurvePlots) {
  dlg.m_plotIteration.SetHistory(Errors({0.5}), 0);
  dlg.m_plotSummary.SetErrors(Errors({0.5}), 1, 0);
  window->CloseBox();
  EXPECT_TRUE(dlg.m_plotIteration.Snapshot().m_aX.IsEmpty());
  EXPECT_TRUE(dlg.m_plotSummary.Snapshot().m_aY.IsEmpty());
}

TEST_F(PlotCommands, EachPlotsSaveItemWritesTheChosenFileWithThePanelsPixels) {
  CTempFolder folder;
  host.SetOutputFolder(folder.Path());
  dlg.m_plotIteration.SetHistory(Errors({0.5, 0.01, 1e-4}), 0);
  dlg.m_plotSummary.SetErrors(Errors({0.5, 0.2}), 1, 0);
  dlg.m_plotClassMap.SetPatterns(Errors({0.0, 1.0}), Errors({0.0, 1.0}), Errors({0.0, 1.0}));
  dlg.m_plotClassMap.ShowMap(1);
  const struct {
    int command;
    CPoint at;
    int panel;
    CPanel* plot;
    const char* offered;
    CColor drawn;  // a colour only that plot's content paints
  } cases[] = {
      {ID_ITER_SAVE_PICTURE, kOnIterationPlot, IDC_ITERATION_PLOT, &dlg.m_plotIteration,
       "iterations.png", Rgb(0, 0, 255)},
      {ID_SUMMARY_SAVE_PICTURE, kOnSummaryPlot, IDC_SUMMARY_PLOT, &dlg.m_plotSummary, "summary.png",
       Rgb(0, 255, 0)},
      {ID_MAP_SAVE_PICTURE, kOnClassMap, IDC_CLASS_MAP, &dlg.m_plotClassMap, "map.png",
       Rgb(255, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    // Differs from the offered name, so finding the picture here shows that the chooser's answer
    // was used.
    const std::string path = folder.Path() + "/saved-" + c.offered;
    host.AnswerSaveChoice(path);
    Choose(c.command, c.at);
    ASSERT_FALSE(host.SaveRequests().empty());
    const CFileRequest& asked = host.SaveRequests().back();
    EXPECT_EQ(asked.initialName, folder.Path() + "/" + c.offered);
    EXPECT_EQ(asked.defaultExtension, "png");
    EXPECT_EQ(asked.filter, "PNG images (*.png)|*.png||");

    const std::optional<CPicture> saved = DecodePng(path);
    ASSERT_TRUE(saved.has_value());
    const CSize panel = window->PanelView(c.panel)->ClientSize();
    EXPECT_EQ(saved->width, panel.cx);
    EXPECT_EQ(saved->height, panel.cy);
    CPicture shown;
    ASSERT_TRUE(Host().PanelPicture(*c.plot, shown));
    EXPECT_TRUE(*saved == shown) << "the file holds the panel's pixels";
    // Guards against two equally blank pictures passing the comparison above.
    EXPECT_NE(std::count(saved->pixels.begin(), saved->pixels.end(), c.drawn), 0);
  }
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PlotCommands, ACancelledChooserWritesNothingAndARefusedWriteSaysWhy) {
  CTempFolder folder;
  host.SetOutputFolder(folder.Path() + "/not-made-yet");
  Choose(ID_MAP_SAVE_PICTURE, kOnClassMap);  // no answer: the user cancels
  ASSERT_EQ(host.SaveRequests().size(), 1u);
  EXPECT_EQ(host.SaveRequests()[0].initialName, "map.png") << "no folder to start in yet";
  EXPECT_TRUE(host.Messages().empty());
  // Looks at the parent, so it covers both a stray picture and an output folder created too soon.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

  // The missing parent directory makes the write fail, and the system's error text ends the
  // message. One failed save gives exactly one message.
  const std::string refused = folder.Path() + "/missing/plot.png";
  host.AnswerSaveChoice(refused);
  Choose(ID_ITER_SAVE_PICTURE, kOnIterationPlot);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text,
            "Saving the picture failed: " + refused + ": No such file or directory");
  EXPECT_EQ(host.Messages()[0].caption, "Error");
  EXPECT_EQ(host.Messages()[0].style, kMsgIconStop);
}

}  // namespace

}  // namespace quorvane
