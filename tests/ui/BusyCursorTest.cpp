// The busy pointer around the commands that work on the window's thread: on for the work, the
// ordinary one again afterwards, and the windows repainted once the command's dialog or file
// chooser has closed and between chunks of a long load.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "model/DataFileParser.h"
#include "support/MainWindowSession.h"

namespace quorvane {

namespace {

class BusyCursor : public CMainWindowSession {
 public:
  // The events since mark.
  std::vector<BusyEvent> Since(std::size_t mark) const {
    const std::vector<BusyEvent>& all = host.BusyEvents();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }
  // The script's dialog notes where the trace stood while the user worked in it.
  std::function<void(CHeadlessWindow&)> Noting(std::function<void(CHeadlessWindow&)> script) {
    return [this, script](CHeadlessWindow& w) {
      inDialog = host.BusyEvents().size();
      script(w);
    };
  }
  std::size_t inDialog = 0;
};

TEST_F(BusyCursor, EachCommandIsBusyToItsEndAndRepaintsAfterItsDialog) {
  struct Case {
    const char* name;
    std::function<void(BusyCursor&)> command;
  };
  const Case cases[] = {
      {"Load Data",
       [](BusyCursor& t) {
         t.host.AnswerFileChoice(t.folder.Write("set.txt", "0 0\r\n1 1\r\n"));
         t.host.ExpectDialog(IDD_DATASET_INFO,
                             t.Noting([](CHeadlessWindow& w) { w.Click(kIdOk); }));
         ASSERT_TRUE(t.window->Click(IDC_LOAD_DATA));
       }},
      {"Initialization",
       [](BusyCursor& t) {
         t.host.ExpectDialog(IDD_INITIALIZATION, t.Noting([](CHeadlessWindow& w) {
           w.Type(IDC_INIT_UNITS, "2");
           w.Click(kIdOk);
         }));
         ASSERT_TRUE(t.window->Click(IDC_INITIALIZATION));
       }},
      {"Load From File",
       [](BusyCursor& t) {
         t.host.ExpectDialog(IDD_INITIALIZATION, [](CHeadlessWindow& w) {
           w.Click(IDC_INIT_FROM_FILE);
           w.Click(kIdOk);
         });
         t.host.AnswerFileChoice(t.folder.Write("net.ini", "1\r\n0 1\r\n0\r\n1\r\n"));
         t.inDialog = t.host.BusyEvents().size();
         ASSERT_TRUE(t.window->Click(IDC_INITIALIZATION));
       }},
      {"Verification",
       [](BusyCursor& t) {
         t.dlg.EnableItem(IDC_VERIFICATION, true);
         ASSERT_TRUE(t.window->Click(IDC_VERIFY_1D));
         t.host.ExpectDialog(IDD_TEST_1D, t.Noting([](CHeadlessWindow& w) {
           w.Type(IDC_TEST1D_MIN, "0");
           w.Type(IDC_TEST1D_MAX, "1");
           w.Type(IDC_TEST1D_POINTS, "3");
           w.Click(kIdOk);
         }));
         ASSERT_TRUE(t.window->Click(IDC_VERIFICATION));
       }},
  };
  for (const Case& c : cases) {
    const std::size_t mark = host.BusyEvents().size();
    inDialog = mark;
    c.command(*this);
    ASSERT_FALSE(HasFatalFailure()) << c.name;
    EXPECT_TRUE(host.Messages().empty()) << c.name;
    EXPECT_EQ(host.WaitCursorDepth(), 0) << c.name;
    const std::vector<BusyEvent> events = Since(mark);
    ASSERT_GE(events.size(), 3u) << c.name;
    EXPECT_EQ(events.front(), BusyEvent::WaitCursorOn) << c.name;
    EXPECT_EQ(events.back(), BusyEvent::WaitCursorOff) << c.name;
    EXPECT_EQ(std::count(events.begin(), events.end(), BusyEvent::WaitCursorOn), 1) << c.name;
    // A repaint comes after the dialog (or the chooser) has closed, before the pointer returns.
    const std::vector<BusyEvent> after = Since(std::max(inDialog, mark));
    EXPECT_NE(std::find(after.begin(), after.end(), BusyEvent::Repaint), after.end()) << c.name;
  }
  EXPECT_EQ(dlg.m_nUnits, 1u);  // the network read from the file
}

TEST_F(BusyCursor, ALongLoadRepaintsBetweenChunks) {
  std::string text;
  while (text.size() < 3 * kDataFileChunkBytes) text += "0.125 0.25 1\r\n";
  Load(text);
  const std::vector<BusyEvent> events = Since(0);
  // The chooser's area, the dialog's area, then one repaint per chunk of the values.
  EXPECT_GE(std::count(events.begin(), events.end(), BusyEvent::Repaint), 2 + 3);
  EXPECT_EQ(events.back(), BusyEvent::WaitCursorOff);
  EXPECT_EQ(host.WaitCursorDepth(), 0);
}

}  // namespace

}  // namespace quorvane
