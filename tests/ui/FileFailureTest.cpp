// Files that cannot serve, through the headless host: paths that do not lead to a readable
// file (a FIFO among them, which must not make a reader wait), empty files and files of one
// very long line, for each of the four readers; results in a folder that cannot hold files; a
// results file deleted while the run goes on, and one on a full disk. Every case ends with the
// reader's own message and the state its command names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/MainWindowSession.h"
#include "support/SocketFile.h"

namespace quorvane {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line of count values "1 2 3 ..." (cycling through 1 to 9) without any line end.
std::string LongLine(std::size_t count) {
  std::string line;
  line.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    line += static_cast<char>('1' + i % 9);
    line += ' ';
  }
  return line;
}

// While it lives, a reader that blocks opening the FIFO past the limit is let go: the guard
// opens the FIFO's writing end and notes it, so the test fails instead of hanging.
class CFifoGuard {
 public:
  CFifoGuard(const std::string& fifo, std::chrono::seconds limit)
      : m_thread([this, fifo, limit] {
          std::unique_lock<std::mutex> lock(m_lock);
          if (m_done.wait_for(lock, limit, [this] { return m_bDone; })) return;
          m_bBlocked = true;
          // Opening the writing end without waiting succeeds only once a reader waits in open.
          while (
              !m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_bDone; })) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          }
        }) {}
  ~CFifoGuard() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_bDone = true;
    }
    m_done.notify_one();
    m_thread.join();
  }
  bool Blocked() const { return m_bBlocked; }

 private:
  std::mutex m_lock;
  std::condition_variable m_done;
  bool m_bDone = false;
  std::atomic<bool> m_bBlocked{false};
  std::thread m_thread;
};

class FileFailure : public CMainWindowSession {
 public:
  void SetUp() override {
    CMainWindowSession::SetUp();
    std::vector<CLocalTime> times;
    for (int i = 0; i < 600; ++i) times.push_back(CLocalTime{2012, 5, 6, 7, i / 60, i % 60});
    host.SetLocalTimes(times);
    Restore();
  }
  // A loaded data set and a drawn network of two units for a gradient method, as every case
  // starts from; a failed load or the online box's algorithm change are undone here.
  void Restore() {
    Load(xor4);
    Select(0);
    host.ExpectDialog(IDD_INITIALIZATION, [](CHeadlessWindow& w) {
      w.Click(IDC_INIT_MANUAL);  // the dialog keeps a Load From File of the case before
      w.Type(IDC_INIT_UNITS, "2");
      w.Click(kIdOk);
    });
    ASSERT_TRUE(window->Click(IDC_INITIALIZATION));
    ASSERT_EQ(dlg.m_bInitialized, 1);
    inputs = Values(dlg.m_pInputs);
    centers = Values(dlg.m_pCenters);
    host.ClearMessages();
  }

  // Starts training and waits for the run's results file to appear; its path in `results`.
  void StartUntilResultsFile(std::string& results) {
    ASSERT_TRUE(window->Click(IDC_START_TRAINING));
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().string().find("_result.txt") != std::string::npos)
          results = entry.path().string();
      return !results.empty();
    }));
  }

  // The four readers, each given the path through its own command. ok tells whether the state
  // that the command must keep was kept.
  struct Reader {
    const char* name;
    std::function<void(FileFailure&, const std::string&)> read;
    std::function<bool(FileFailure&)> ok;
  };
  static std::vector<Reader> Readers() {
    return {
        {"data file",
         [](FileFailure& t, const std::string& path) {
           t.host.AnswerFileChoice(path);
           t.host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) { w.Click(kIdOk); });
           t.window->Click(IDC_LOAD_DATA);
         },
         [](FileFailure& t) { return t.dlg.m_bDataLoaded == 0; }},
        {"parameter file",
         [](FileFailure& t, const std::string& path) {
           t.host.AnswerFileChoice(path);
           t.host.ExpectDialog(IDD_INITIALIZATION, [](CHeadlessWindow& w) {
             w.Click(IDC_INIT_FROM_FILE);
             w.Click(kIdOk);
           });
           t.window->Click(IDC_INITIALIZATION);
         },
         [](FileFailure& t) {
           return t.dlg.m_nUnits == 2 && Values(t.dlg.m_pCenters) == t.centers;
         }},
        {"testing file",
         [](FileFailure& t, const std::string& path) {
           t.window->Click(IDC_VERIFY_TESTING);
           t.dlg.EnableItem(IDC_VERIFICATION, true);
           t.host.AnswerFileChoice(path);
           t.window->Click(IDC_VERIFICATION);
         },
         [](FileFailure& t) { return ReadAll(t.folder.Path() + "/output.txt").empty(); }},
        {"new data file",
         [](FileFailure& t, const std::string& path) {
           t.Select(2);
           t.dlg.EnableItem(IDC_ONLINE, true);
           t.host.ExpectDialog(IDD_ONLINE_TRAINING, [&t, path](CHeadlessWindow& w) {
             w.Type(IDC_ONLINE_EXTRA_UNITS, "1");
             t.host.AnswerFileChoice(path);
             w.Click(IDC_ONLINE_BROWSE);
             w.Click(kIdOk);
           });
           t.window->Click(IDC_ONLINE);
         },
         [](FileFailure& t) {
           return t.dlg.m_bOnline == 0 && t.window->GetCheck(IDC_ONLINE) == 0 &&
                  Values(t.dlg.m_pInputs) == t.inputs;
         }},
    };
  }

  std::vector<double> inputs;
  std::vector<double> centers;
};

TEST_F(FileFailure, PathsThatLeadToNoReadableFileAreAnsweredAsCannotOpen) {
  const std::string plain = folder.Write("plain.txt", xor4);
  std::filesystem::create_directory(folder.Path() + "/folder.txt");
  std::filesystem::create_symlink(folder.Path() + "/gone.txt", folder.Path() + "/dangling.txt");
  const std::vector<std::string> paths = {folder.Path() + "/folder.txt",
                                          folder.Path() + "/dangling.txt",
                                          folder.Path() + "/missing.txt", plain + "/inside.txt"};
  const std::vector<CMessageRecord> answers = {{"Sorry, Cannot Open File!", "Error", 16},
                                               {"Sorry, Cannot Open File!", "Error", 16},
                                               {"Data file opening failed", "Error", 48},
                                               {"New Data File Open Failed!", "Error", 16}};
  const std::vector<Reader> readers = Readers();
  for (std::size_t r = 0; r < readers.size(); ++r) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(std::string(readers[r].name) + " at " + path);
      Restore();
      ASSERT_FALSE(HasFatalFailure());
      readers[r].read(*this, path);
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, answers[r].text);
      EXPECT_EQ(host.Messages()[0].style, answers[r].style);
      EXPECT_TRUE(host.UnscriptedDialogs().empty());
      EXPECT_TRUE(readers[r].ok(*this));
      EXPECT_EQ(Values(dlg.m_pInputs), inputs) << "the data set's arrays stay";
    }
  }
}

// A FIFO, a socket and devices are no files of text: each reader refuses them at once, with
// its cannot-open message, and never waits for a FIFO's writer.
TEST_F(FileFailure, FifosSocketsAndDevicesAreRefusedWithoutWaiting) {
  const std::string fifo = folder.Path() + "/fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket = folder.Path() + "/socket.txt";
  ASSERT_TRUE(MakeSocketFile(socket));
  const std::vector<std::string> paths = {fifo, socket, "/dev/null", "/dev/zero"};
  const std::vector<CMessageRecord> answers = {{"Sorry, Cannot Open File!", "Error", 16},
                                               {"Sorry, Cannot Open File!", "Error", 16},
                                               {"Data file opening failed", "Error", 48},
                                               {"New Data File Open Failed!", "Error", 16}};
  const std::vector<Reader> readers = Readers();
  for (std::size_t r = 0; r < readers.size(); ++r) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(std::string(readers[r].name) + " at " + path);
      Restore();
      ASSERT_FALSE(HasFatalFailure());
      {
        CFifoGuard guard(fifo, std::chrono::seconds(10));
        readers[r].read(*this, path);
        EXPECT_FALSE(guard.Blocked()) << "the reader waited for a writer";
      }
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].text, answers[r].text);
      EXPECT_EQ(host.Messages()[0].style, answers[r].style);
      EXPECT_TRUE(readers[r].ok(*this));
      EXPECT_EQ(Values(dlg.m_pInputs), inputs) << "the data set's arrays stay";
    }
  }
}

// Files that open but hold nothing usable: empty, text without a number character, text cut
// at a leading NUL byte, and one line of a million values without a line end (the short form
// of a huge file without newlines: it must be read in one linear pass and refused or taken).
TEST_F(FileFailure, EmptyAndOneLineFilesGetTheReadersMessages) {
  struct Content {
    const char* name;
    std::string bytes;
  };
  const Content contents[] = {{"empty", ""},
                              {"no number character", "ok\r\n\r\nabc xyz\r\n"},
                              {"a NUL first", std::string("\0 1 2 3\r\n", 9)},
                              {"one line of a million values", LongLine(1000000)}};
  const char* const answers[] = {"Data file is incompleted!", "Number of RBF units does not match!",
                                 "Training Data does not match the testing data!",
                                 "New Data Does Not Match Old Data!"};
  const std::vector<Reader> readers = Readers();
  for (const Content& c : contents) {
    const std::string path = folder.Write("content.txt", c.bytes);
    for (std::size_t r = 0; r < readers.size(); ++r) {
      SCOPED_TRACE(std::string(readers[r].name) + ", " + c.name);
      const bool longLine = c.bytes.size() > 1000;
      if (longLine && r == 0) continue;  // a long data line is a valid set: see the next test
      Restore();
      ASSERT_FALSE(HasFatalFailure());
      readers[r].read(*this, path);
      ASSERT_FALSE(host.Messages().empty());
      EXPECT_EQ(host.Messages().back().text, answers[r]);
      EXPECT_TRUE(readers[r].ok(*this));
    }
  }
}

// One pattern line of a million numbers is one pattern of 999999 inputs; one number of four
// million digits is read as the value it overflows to. Neither may take more than a pass.
TEST_F(FileFailure, ALongDataLineIsOnePattern) {
  Load(LongLine(1000000));
  EXPECT_EQ(dlg.m_nPatterns, 1u);
  EXPECT_EQ(dlg.m_nInputs, 999999u);
  EXPECT_EQ(dlg.m_pTargets[0], 1.0 + 999999 % 9);
  EXPECT_TRUE(host.Messages().empty());

  // A token of four million digits is read whole; its value overflows, so the load is refused
  // with the arrays describing the file, as an incomplete one leaves them.
  const std::string path = folder.Write("set.txt", std::string(4000000, '7') + " 0.5");
  host.AnswerFileChoice(path);
  host.ExpectDialog(IDD_DATASET_INFO, [](CHeadlessWindow& w) { w.Click(kIdOk); });
  ASSERT_TRUE(window->Click(IDC_LOAD_DATA));
  EXPECT_EQ(dlg.m_bDataLoaded, 0);
  EXPECT_EQ(dlg.m_nInputs, 1u);
  EXPECT_EQ(dlg.m_pInputs[0], HUGE_VAL);
  EXPECT_EQ(dlg.m_pTargets[0], 0.5);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "The data file holds a value that is not a finite number on line 1: " + path});
}

TEST_F(FileFailure, AResultsFolderThatCannotHoldFilesEndsTheRunAndTheVerification) {
  host.SetOutputFolder(folder.Write("plain.txt", "not a folder"));
  window->Type(IDC_ITERATIONS, "5");
  ASSERT_TRUE(dlg.m_bSaveResults || window->Click(IDC_SAVE_RESULTS));
  RunToTheEnd();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Create Result File Failed!", "Create Result File Failed!"}));
  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  EXPECT_EQ(Text(IDC_CUR_ITERATION), "0") << "no training took place";
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION));
  EXPECT_EQ(Values(dlg.m_pCenters), centers);

  host.ClearMessages();
  dlg.EnableItem(IDC_VERIFICATION, true);
  ASSERT_TRUE(window->Click(IDC_VERIFICATION));
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Create Result File Failed!", "Create File Failed!"}));
  EXPECT_TRUE(host.OpenedInViewer().empty());
}

// The results file goes while the first trial runs, or another user puts a link to a file of
// theirs in its place. The trial's block cannot be written and says so, nothing reaches the
// linked file; the second trial still runs, and the run ends by itself.
TEST_F(FileFailure, AResultsFileDeletedOrReplacedDuringARunIsReportedAndTheRunGoesOn) {
  const auto run = [this](bool replaced) {
    ASSERT_TRUE(dlg.m_bSaveResults || window->Click(IDC_SAVE_RESULTS));
    window->Type(IDC_TRIALS, "2");
    window->Type(IDC_ITERATIONS, "4000000000");
    window->Type(IDC_DESIRED_ERROR, "0");  // not met: the first trial runs until told otherwise
    std::string results;
    ASSERT_NO_FATAL_FAILURE(StartUntilResultsFile(results));
    ASSERT_TRUE(std::filesystem::remove(results));
    const std::string victim = folder.Write("victim.txt", "another user's file");
    if (replaced) std::filesystem::create_symlink(victim, results);
    // The worker rereads the desired error at every iteration; a large one ends each trial.
    window->Type(IDC_DESIRED_ERROR, "1e300");
    ASSERT_TRUE(window->Click(IDC_SHOW_INFO));
    ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
    host.PumpPosted();
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Open Result File Failed!", "Open Result File Failed!"}));
    EXPECT_TRUE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended by itself";
    EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_aX.GetSize(), 2u) << "both trials ran";
    EXPECT_EQ(std::filesystem::exists(results), replaced)
        << "a deleted results file is not made again";
    EXPECT_EQ(ReadAll(victim), "another user's file");
  };
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced by a link" : "deleted");
    Restore();
    run(replaced);
  }
}

// The results file lands on a full disk while the first of three trials runs (a file size
// limit far below one block). Its block cannot be written: one message names the file and the
// reason, and the run ends as a stop does, without the other trials.
TEST_F(FileFailure, AResultsBlockOnAFullDiskIsReportedOnceAndEndsTheRun) {
  ASSERT_TRUE(dlg.m_bSaveResults || window->Click(IDC_SAVE_RESULTS));
  window->Type(IDC_TRIALS, "3");
  window->Type(IDC_ITERATIONS, "4000000000");
  window->Type(IDC_DESIRED_ERROR, "0");
  std::string results;
  ASSERT_NO_FATAL_FAILURE(StartUntilResultsFile(results));
  const CFileSizeLimit full(100);
  ASSERT_TRUE(full.Set());
  window->Type(IDC_DESIRED_ERROR, "1e300");
  ASSERT_TRUE(window->Click(IDC_SHOW_INFO));
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
  host.PumpPosted();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Writing the results file failed: " + results +
                                                     ": File too large"});
  EXPECT_EQ(Text(IDC_START_TRAINING), "Start Training");
  EXPECT_FALSE(window->IsEnabled(IDC_VERIFICATION)) << "the run ended as a stop does";
  EXPECT_TRUE(window->IsEnabled(IDC_LOAD_DATA));
  EXPECT_EQ(dlg.m_plotSummary.Snapshot().m_aX.GetSize(), 1u) << "no trial after the failed block";
}

}  // namespace

}  // namespace quorvane
