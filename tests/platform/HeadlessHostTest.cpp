/*
 * Drives dialogs, menus, choosers, seeds and panels through a host that has no screen. A test
 * creates a CHeadlessHost, which Host() then returns, and queues answers or a dialog script before
 * the code that asks for them runs. Windows are reached either through such a script inside
 * DoModal or directly through Open; input goes in with calls such as Type and Click, and results
 * are read from the dialog's members and the host's records. Posted tasks wait until PumpPosted is
 * called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/Dialog.h"
#include "platform/headless/HeadlessHost.h"

namespace quorvane {

namespace {

constexpr int kTemplateId = 900;
constexpr int kUnits = 10, kRate = 11, kName = 12, kFlag = 13, kLow = 14, kHigh = 15, kManual = 16,
              kButton = 17;
constexpr int kMenuFirst = 32001, kMenuSecond = 32002;

// A small dialog with one field of each kind and an auto radio pair beside a manual radio.
const CDialogTemplate& TestTemplate() {
  using K = ControlKind;
  // The order of the controls counts: kStyleGroup on kLow opens the automatic pair, and the same
  // style on kManual closes it after kHigh.
  static const CDialogTemplate t{
      kTemplateId,
      "Test",
      100,
      80,
      "MS Sans Serif",
      8,
      {
          {kUnits, K::Edit, "", {1, 1, 20, 12}, kStyleNone},
          {kRate, K::Edit, "", {1, 15, 20, 12}, kStyleNone},
          {kName, K::Edit, "", {1, 30, 20, 12}, kStyleNone},
          {kFlag, K::CheckBox, "Flag", {1, 45, 20, 10}, kStyleAuto},
          {kLow, K::RadioButton, "Low", {30, 1, 20, 10}, kStyleAuto | kStyleGroup},
          {kHigh, K::RadioButton, "High", {30, 12, 20, 10}, kStyleAuto},
          {kManual, K::RadioButton, "Manual", {30, 24, 20, 10}, kStyleGroup},
          {kButton, K::PushButton, "Go", {30, 40, 20, 10}, kStyleGroup},
          {kIdOk, K::PushButton, "OK", {60, 60, 30, 14}, kStyleDefault},
      }};
  return t;
}

// Its members start with values that differ from an empty form, and DoDataExchange copies them to
// the controls or back. Button clicks are counted and menu commands listed separately, so a
// command sent to the wrong handler is noticed.
class CTestDialog : public CDialog {
 public:
  CTestDialog() : CDialog(TestTemplate()) {
    OnEvent(kButton, ControlEvent::Clicked, [this] { ++clicks; });
    OnEvent(kMenuFirst, ControlEvent::MenuCommand, [this] { commands.push_back(kMenuFirst); });
    OnEvent(kMenuSecond, ControlEvent::MenuCommand, [this] { commands.push_back(kMenuSecond); });
  }
  // The point arrives in client coordinates and the menu wants screen ones; the chosen command
  // comes back through the MenuCommand handlers above.
  void OnRButtonDown(CPoint client) override {
    static const CMenuTemplate menu{901, "Pop", {{"First", kMenuFirst}, {"Second", kMenuSecond}}};
    TrackPopupMenu(menu, ClientToScreen(client));
  }
  std::uint32_t units = 5;
  double rate = 0.25;
  std::string name = "net";
  int flag = 1;
  int level = 1;
  int clicks = 0;
  std::vector<int> commands;

 protected:
  // One list serves both directions, and its order matters when taking values: a refused field
  // ends the exchange, so earlier members are already changed and later ones are not. Radio stores
  // the position in the list, 0 for kLow and 1 for kHigh.
  void DoDataExchange(CDataExchange& dx) override {
    dx.Text(kUnits, units);
    dx.Text(kRate, rate);
    dx.Text(kName, name);
    dx.Check(kFlag, flag);
    dx.Radio({kLow, kHigh}, level);
  }
};

TEST(HeadlessHost, FieldsShownOnOpeningAndTakenOnOk) {
  CHeadlessHost host;
  CTestDialog dlg;
  host.ExpectDialog(kTemplateId, [](CHeadlessWindow& w) {
    EXPECT_EQ(w.GetText(kUnits), "5");
    EXPECT_EQ(w.GetText(kRate), "0.25");
    EXPECT_EQ(w.GetText(kName), "net");
    EXPECT_EQ(w.GetCheck(kFlag), 1);
    EXPECT_EQ(w.GetCheck(kHigh), 1);
    w.Type(kUnits, "12");
    w.Type(kRate, "1e-3");
    w.Type(kName, "other");
    // flag starts at 1, so one click on the automatic check box clears it.
    w.Click(kFlag);
    w.Click(kLow);
    w.PressEnter();  // the default button
  });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(dlg.units, 12u);
  EXPECT_EQ(dlg.rate, 1e-3);
  EXPECT_EQ(dlg.name, "other");
  EXPECT_EQ(dlg.flag, 0);
  EXPECT_EQ(dlg.level, 0);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(dlg.Window(), nullptr) << "the modal window is gone";
}

TEST(HeadlessHost, ABadFieldStopsTheExchangeThere) {
  CHeadlessHost host;
  CTestDialog dlg;
  host.ExpectDialog(kTemplateId, [](CHeadlessWindow& w) {
    w.Type(kUnits, "3");
    w.Type(kRate, "fast");
    w.Type(kName, "changed");
    w.Click(kIdOk);
    // OK with a refused field keeps the dialog open, which is why the script needs Escape to end
    // it.
    EXPECT_FALSE(w.Ended());
    EXPECT_EQ(w.FocusId(), kRate);
    w.PressEscape();
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  // units comes before rate in the exchange, so it was stored already, and cancelling does not
  // take it back.
  EXPECT_EQ(dlg.units, 3u);
  EXPECT_EQ(dlg.rate, 0.25);
  EXPECT_EQ(dlg.name, "net");
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].text, kMsgNotNumber);
  EXPECT_EQ(host.Messages()[0].style, kMsgIconExclamation);
}

// A host that notes what the refused field shows while its message is open.
class CWatchingHost : public CHeadlessHost {
 public:
  // The field is read before the base class handles the message, since the stored value is put
  // back once this call returns. watched has to be set before a message can open.
  int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
    shownDuringMessage = watched->GetItemText(field);
    return CHeadlessHost::MessageBox(text, caption, style);
  }
  const CDialog* watched = nullptr;
  int field = 0;
  std::string shownDuringMessage;
};

// The refused text is in view while its message explains it; once the message is closed the
// field shows its stored value in the field's own form, the later fields keep what was typed,
// and the focus is on the refused field.
TEST(HeadlessHost, ARefusedFieldShowsItsStoredValueOnceTheMessageIsClosed) {
  struct Case {
    const char* name;
    int field;
    std::string typed;
    std::string stored;  // as the field shows it
  };
  // 4294967296 is 2 to the power 32, one more than a 32-bit count can hold, and 1e999 is beyond
  // the range of a double. The stored rate of one third shows with 15 significant digits.
  const Case cases[] = {
      {"count: letters", kUnits, "abc", "5"},
      {"count: negative", kUnits, "-1", "5"},
      {"count: too large", kUnits, "4294967296", "5"},
      {"count: empty", kUnits, "", "5"},
      {"rate: letters", kRate, "fast", "0.333333333333333"},
      {"rate: overflow", kRate, "1e999", "0.333333333333333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWatchingHost host;
    CTestDialog dlg;
    dlg.rate = 1.0 / 3.0;
    host.watched = &dlg;
    host.field = c.field;
    CHeadlessWindow& w = host.Open(dlg);
    w.Type(kName, "changed");
    w.Type(c.field, c.typed);
    if (c.field == kRate) w.Type(kUnits, "12");  // before the refused field: taken
    EXPECT_FALSE(dlg.UpdateData(true));
    EXPECT_EQ(host.shownDuringMessage, c.typed);
    EXPECT_EQ(w.GetText(c.field), c.stored);
    EXPECT_EQ(w.FocusId(), c.field);
    EXPECT_EQ(w.GetText(kName), "changed") << "a later field keeps its text";
    EXPECT_EQ(dlg.name, "net");
    EXPECT_EQ(dlg.units, c.field == kRate ? 12u : 5u);
    // The member keeps its full precision; it is not read back from the 15 digits now in the
    // field.
    EXPECT_EQ(dlg.rate, 1.0 / 3.0);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, c.field == kUnits ? kMsgNotUnsigned : kMsgNotNumber);
    EXPECT_EQ(host.Messages()[0].caption, "Quorvane");
  }
}

TEST(HeadlessHost, RadioGroupsManualRadiosAndDisabledControls) {
  CHeadlessHost host;
  CTestDialog dlg;
  CHeadlessWindow& w = host.Open(dlg);
  w.Click(kLow);
  EXPECT_EQ(w.GetCheck(kLow), 1);
  EXPECT_EQ(w.GetCheck(kHigh), 0);
  w.Click(kManual);
  EXPECT_EQ(w.GetCheck(kManual), 0) << "a manual radio is set by its dialog only";
  EXPECT_EQ(w.GetCheck(kLow), 1) << "and it is outside the auto group";
  w.Enable(kButton, false);
  // A refused click returns false and reaches no handler, so clicks ends at 1 below.
  EXPECT_FALSE(w.Click(kButton));
  w.Enable(kButton, true);
  EXPECT_TRUE(w.Click(kButton));
  EXPECT_EQ(dlg.clicks, 1);
  EXPECT_FALSE(w.Type(kUnits + 1000, "x"));
}

TEST(HeadlessHost, TheTitleIsTheTemplatesUntilTheDialogSetsAnother) {
  CHeadlessHost host;
  CTestDialog dlg;
  EXPECT_EQ(dlg.GetWindowText(), "") << "no window yet";
  // Without a window the text is dropped, not kept for later: the window opens with the template's
  // title.
  dlg.SetWindowText("ignored");
  CHeadlessWindow& w = host.Open(dlg);
  EXPECT_EQ(dlg.GetWindowText(), "Test");
  dlg.SetWindowText("Test - busy");
  EXPECT_EQ(w.GetTitle(), "Test - busy");
  dlg.SetWindowText("Test");
  EXPECT_EQ(dlg.GetWindowText(), "Test");
}

TEST(HeadlessHost, UnscriptedDialogsAreCancelledAndRecorded) {
  CHeadlessHost host;
  CTestDialog dlg;
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_EQ(host.UnscriptedDialogs(), std::vector<int>{kTemplateId});
}

TEST(HeadlessHost, PostedTasksRunInOrderOnlyWhenPumped) {
  CHeadlessHost host;
  std::vector<int> order;
  std::thread worker([&host, &order] {
    for (int i = 0; i < 100; ++i) host.Post([&order, i] { order.push_back(i); });
  });
  worker.join();
  // After the join all 100 tasks are queued, and none may have run on the worker thread.
  EXPECT_TRUE(order.empty());
  host.Post([&host, &order] { host.Post([&order] { order.push_back(1000); }); });
  // The pump also runs what a task posts meanwhile: 100 numbered tasks, the outer one and the
  // inner one make 102. The outer one adds nothing to order, hence 101 entries.
  EXPECT_EQ(host.PumpPosted(), 102u);
  ASSERT_EQ(order.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(order.back(), 1000);
}

TEST(HeadlessHost, PopupMenusDeliverTheChosenCommandOnly) {
  CHeadlessHost host;
  CTestDialog dlg;
  CHeadlessWindow& w = host.Open(dlg);
  host.AnswerPopupMenu(kMenuSecond);
  host.AnswerPopupMenu(0);
  host.AnswerPopupMenu(kButton);  // not on the menu: the user cannot pick it
  // Each menu takes the next answer in turn: a command, a dismissal, an id the menu lacks, and for
  // the fourth no answer at all. Only the first reaches the dialog.
  for (int i = 0; i < 4; ++i) w.RightClick(CPoint{7 + i, 9});
  EXPECT_EQ(dlg.commands, std::vector<int>{kMenuSecond});
  EXPECT_EQ(dlg.clicks, 0) << "a menu command is not a button click";
  ASSERT_EQ(host.PopupMenus().size(), 4u);
  EXPECT_EQ(host.PopupMenus()[0].menu.id, 901);
  EXPECT_EQ(host.PopupMenus()[0].screen, (CPoint{7, 9})) << "client origin at the screen origin";
  EXPECT_EQ(host.PopupMenus()[3].screen, (CPoint{10, 9}));
  EXPECT_FALSE(w.Ended()) << "menu commands have no OK or Cancel default";
}

TEST(HeadlessHost, ScriptedServices) {
  CHeadlessHost host;
  host.SetTickCount(4294967295u);
  host.SetLocalTime(CLocalTime{2011, 3, 17, 9, 5, 7});
  host.SetExecutableFolder("/opt/q");
  EXPECT_EQ(Host().TickCount(), 4294967295u);
  EXPECT_EQ(Host().LocalTime().month, 3);
  EXPECT_EQ(Host().ExecutableFolder(), "/opt/q");
  host.SetViewerAvailable(false);
  EXPECT_FALSE(Host().OpenInViewer("/opt/q/out.txt"));
  EXPECT_EQ(host.OpenedInViewer(), std::vector<std::string>{"/opt/q/out.txt"});
}

TEST(HeadlessHost, TheSaveChooserIsScriptedAndRecordedApartFromTheOpenChooser) {
  CHeadlessHost host;
  host.AnswerFileChoice("/data/in.txt");
  host.AnswerSaveChoice("/data/out.png");
  host.AnswerSaveChoice(std::nullopt);
  const CFileRequest request{"png", "plot.png", "PNG images (*.png)|*.png||"};
  std::string path;
  ASSERT_TRUE(Host().ChooseSaveFile(request, path));
  EXPECT_EQ(path, "/data/out.png");
  // Cleared so that the two refusals can be seen to leave path untouched.
  path.clear();
  EXPECT_FALSE(Host().ChooseSaveFile(request, path)) << "the user cancels";
  EXPECT_FALSE(Host().ChooseSaveFile(request, path)) << "no answer cancels too";
  EXPECT_EQ(path, "");
  // The unanswered request is recorded like the others.
  ASSERT_EQ(host.SaveRequests().size(), 3u);
  EXPECT_EQ(host.SaveRequests()[0].initialName, "plot.png");
  EXPECT_TRUE(host.FileRequests().empty());
  ASSERT_TRUE(Host().ChooseOpenFile(CFileRequest{}, path));
  EXPECT_EQ(path, "/data/in.txt") << "the open chooser's answers are its own";
}

TEST(HeadlessHost, TheOutputFolderFollowsTheExecutablesUnlessOneIsSet) {
  CHeadlessHost host;
  // The temporary folder exists and can normally be written, the condition for the output folder
  // to follow the executable's.
  const std::string executable = std::filesystem::temp_directory_path().string();
  host.SetExecutableFolder(executable);
  EXPECT_EQ(Host().OutputFolder(), executable) << "a folder that can be written keeps the files";
  host.SetOutputFolder("/data/runs");
  EXPECT_EQ(Host().OutputFolder(), "/data/runs");
  EXPECT_EQ(Host().ExecutableFolder(), executable);
}

// The generator's seed follows the clock until a seed is set; then it comes from the seed and a
// count of the draws, while the clock goes on measuring.
TEST(HeadlessHost, AGeneratorSeedCountsDrawsWithoutStoppingTheClock) {
  CHeadlessHost host;
  host.SetTickCount(500);
  EXPECT_EQ(Host().GeneratorSeed(), 500u) << "the window's seed is the tick count";
  host.SetGeneratorSeed(4294967295u);
  // Braced initializers are evaluated from left to right, so the array holds the draws in order.
  const std::uint32_t draws[] = {Host().GeneratorSeed(), Host().GeneratorSeed(),
                                 Host().GeneratorSeed()};
  EXPECT_EQ(draws[0], 4294967295u) << "the first draw takes the seed itself";
  EXPECT_EQ(std::set<std::uint32_t>(std::begin(draws), std::end(draws)).size(), 3u);
  EXPECT_EQ(Host().TickCount(), 500u) << "the clock is not the seed";
  host.SetGeneratorSeed(4294967295u);
  EXPECT_EQ(Host().GeneratorSeed(), draws[0]) << "the count starts again with the seed";
  EXPECT_EQ(Host().GeneratorSeed(), draws[1]);
  // If the second seed were simply the seed plus one, runs seeded 0 and 1 would have a seed in
  // common; the draw after 0 must therefore not be 1.
  host.SetGeneratorSeed(0);
  Host().GeneratorSeed();
  EXPECT_NE(Host().GeneratorSeed(), 1u) << "the next seed's first draw is not this one's second";
}

constexpr int kPanelTemplateId = 902, kPanelId = 20;

// A panel that counts its paints and draws one pixel a paint more than the paint before.
class CCountingPanel : public CPanel {
 public:
  void OnPaint(CCanvas& canvas) override {
    ++paints;
    // Paint number n makes n calls, so the size of a record tells which paint it came from.
    for (int i = 0; i < paints; ++i) canvas.SetPixel(i, 0, Rgb(1, 2, 3));
  }
  int paints = 0;
};

class CPanelDialog : public CDialog {
 public:
  // The panel is attached in the constructor's body, once the member exists; the base class is
  // built before it.
  CPanelDialog() : CDialog(Template()) { AttachPanel(kPanelId, panel); }
  // Static, because the base class needs the template before any member of the dialog exists.
  static const CDialogTemplate& Template() {
    static const CDialogTemplate t{
        kPanelTemplateId,
        "Panel",
        100,
        80,
        "MS Sans Serif",
        8,
        {{kPanelId, ControlKind::Panel, "", {0, 0, 40, 40}, kStyleNone}}};
    return t;
  }
  CCountingPanel panel;
};

TEST(HeadlessHost, EachPanelPaintModeDrawsKeepsOrSkipsWhatItSays) {
  const struct {
    PanelPaint paint;
    int paints;            // OnPaint calls for the opening paint and two requests
    std::size_t recorded;  // drawing calls kept afterwards; 0: no record at all
  } cases[] = {{PanelPaint::Discard, 3, 0}, {PanelPaint::Record, 3, 3}, {PanelPaint::Skip, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.paint));
    CHeadlessHost host;
    // Set before Open, as the opening paint already counts.
    host.SetPanelPaint(c.paint);
    CPanelDialog dlg;
    CHeadlessWindow& w = host.Open(dlg);
    dlg.panel.Invalidate();
    dlg.panel.Invalidate();
    host.PumpPosted();
    const CHeadlessPanelView* view = w.PanelView(kPanelId);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RepaintCount(), 3) << "every request is counted";
    EXPECT_EQ(dlg.panel.paints, c.paints);
    if (c.recorded == 0) {
      EXPECT_EQ(view->LastPaint(), nullptr);
    } else {
      ASSERT_NE(view->LastPaint(), nullptr);
      // The third paint makes 3 calls; a record that kept earlier paints would hold 1 + 2 + 3 = 6.
      EXPECT_EQ(view->LastPaint()->Calls().size(), c.recorded) << "the last paint's calls only";
    }
  }
}

TEST(HeadlessHost, APanelsPictureIsItsClientAreaRasterised) {
  CHeadlessHost host;
  CPanelDialog dlg;
  host.Open(dlg);
  CPicture picture;
  ASSERT_TRUE(Host().PanelPicture(dlg.panel, picture));
  const CSize size = dlg.panel.View()->ClientSize();
  EXPECT_EQ(picture.width, size.cx);
  EXPECT_EQ(picture.height, size.cy);
  ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(size.cx) * size.cy);
  // The picture is a paint of its own: the second paint draws two pixels.
  EXPECT_EQ(picture.At(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(picture.At(1, 0), Rgb(1, 2, 3));
  // Pixels that the paint leaves alone come out black.
  EXPECT_EQ(picture.At(2, 0), Rgb(0, 0, 0));
  EXPECT_EQ(picture.At(0, 1), Rgb(0, 0, 0));

  // Never attached to a dialog, so it has no window whose client area could be drawn.
  CCountingPanel detached;
  EXPECT_FALSE(Host().PanelPicture(detached, picture)) << "a panel without a window";
}

}  // namespace

}  // namespace quorvane
