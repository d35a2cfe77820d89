// quorvane-batch given files that cannot serve or a network too large to train, as a child
// process: each ends with status 1 and its message, once, at once; a path that would block a
// reader (a FIFO) must not hold the program, which a time limit on every child makes a failure
// instead of a hang.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/SocketFile.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"
#include "tests/batch/ChildProcess.h"

namespace quorvane {

namespace {

// Runs the program with the arguments, the output folder given; ten seconds at most.
CChildOutcome RunBatchChild(const CTempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), {QUORVANE_BATCH_PROGRAM, "--output-folder", folder.Path()});
  return RunChild(args, folder.Path(), std::chrono::seconds(10));
}

// The lines of standard error that say the message.
std::size_t Said(const CChildOutcome& run, const std::string& message) {
  const std::vector<std::string> lines = Lines(run.err);
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "Error: " + message));
}

TEST(BatchInputFiles, FifosSocketsDevicesAndFoldersAreRefusedByEveryReaderAtOnce) {
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(12));
  const std::string curve = folder.Write("curve.txt", CurvePatterns(8, 0.0));
  const std::string fifo = folder.Path() + "/fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket = folder.Path() + "/socket.txt";
  ASSERT_TRUE(MakeSocketFile(socket));
  const struct {
    const char* name;
    std::vector<std::string> (*args)(const std::string& data, const std::string& curve,
                                     const std::string& path);
    const char* message;
  } readers[] = {
      {"data file",
       [](const std::string&, const std::string&, const std::string& path) {
         return std::vector<std::string>{path};
       },
       "Sorry, Cannot Open File!"},
      {"parameter file",
       [](const std::string& data, const std::string&, const std::string& path) {
         return std::vector<std::string>{data, "--params", path};
       },
       "Sorry, Cannot Open File!"},
      {"testing file",
       [](const std::string& data, const std::string&, const std::string& path) {
         return std::vector<std::string>{data, "--iterations", "2", "--verify", "testing=" + path};
       },
       "Data file opening failed"},
      {"new data file",
       [](const std::string&, const std::string& curve, const std::string& path) {
         return std::vector<std::string>{curve,
                                         "--type",
                                         "approximation",
                                         "--algorithm",
                                         "errcor",
                                         "--iterations",
                                         "2",
                                         "--online-extra",
                                         "1",
                                         "--online-data",
                                         path};
       },
       "New Data File Open Failed!"},
  };
  for (const auto& reader : readers) {
    for (const std::string& path : {fifo, socket, std::string("/dev/zero"), folder.Path()}) {
      SCOPED_TRACE(std::string(reader.name) + " at " + path);
      const CChildOutcome run = RunBatchChild(folder, reader.args(data, curve, path));
      ASSERT_FALSE(run.timedOut) << "the reader waited";
      EXPECT_EQ(run.exit, 1) << run.err;
      EXPECT_EQ(Said(run, reader.message), 1u) << run.err;
    }
  }
}

// Files the readers refuse, and networks too large to train, which a data file of many inputs
// makes as well as many units: one message each, in full.
TEST(BatchInputFiles, RefusalsSayTheirMessageOnceAndInFull) {
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(12));
  std::string wide;  // one pattern of 999999 inputs
  for (int i = 0; i < 1000000; ++i) wide += "0.5 ";
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"a data file of single values",
       {folder.Write("single.txt", "5\r\n6\r\n7\r\n")},
       "Number of Inputs Should Be Larger Than Zero"},
      {"a parameter file of a run gone to nan",
       {data, "--params", folder.Write("nan.ini", "-nan -nan \r\nnan \r\n-nan -nan \r\nnan \r\n")},
       "The parameter file holds a value that is not a finite number (nan or inf)."},
      {"a parameter file with an infinite width",
       {data, "--params", folder.Write("inf.ini", "1 1\r\n0 1\r\n0 0\r\ninf\r\n")},
       "The parameter file holds a value that is not a finite number (nan or inf)."},
      {"many units",
       {data, "--units", "200000", "--centers", "range"},
       "Not enough memory to train a network of this size. Try fewer RBF units. It has 800001 "
       "parameters (each unit adds some for every input): three 800001 x 800001 matrices of "
       "5120.0 GB each."},
      {"one unit of many inputs",
       {folder.Write("wide.txt", wide), "--units", "1", "--centers", "range"},
       "Not enough memory to train a network of this size. Try fewer RBF units. It has 1000002 "
       "parameters (each unit adds some for every input): three 1000002 x 1000002 matrices of "
       "8000.0 GB each."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CChildOutcome run = RunBatchChild(folder, c.args);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exit, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Said(run, c.message), 1u) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

// A value that overflows a double (1e400 is infinite) in any file of patterns would train or
// verify on infinities: each reader refuses it, naming the file and the line, counted with the
// title line that holds no number.
TEST(BatchInputFiles, EveryReaderOfPatternsRefusesAValueThatIsNotFinite) {
  CTempFolder folder;
  const std::string data = folder.Write("two-class.txt", TwoClassPatterns(12));
  const std::string curve = folder.Write("curve.txt", CurvePatterns(8, 0.0));
  const std::string twoInputs =
      folder.Write("huge2.txt", "x y class\r\n0 0 0\r\n0 1e400 1\r\n1 0 1\r\n1 1 0\r\n");
  const std::string oneInput = folder.Write("huge1.txt", "x y\r\n0 0\r\n-1e400 1\r\n0.5 1\r\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit;
    std::string line;  // of standard error
  } cases[] = {
      {"DATA",
       {twoInputs},
       1,
       "Error: The data file holds a value that is not a finite number on line 3: " + twoInputs},
      {"--validation",
       {data, "--iterations", "2", "--validation", twoInputs},
       2,
       "quorvane-batch: --validation: The validation file holds a value that is not a finite "
       "number on line 3: " +
           twoInputs},
      {"--verify testing=",
       {data, "--iterations", "2", "--verify", "testing=" + twoInputs},
       1,
       "Error: The testing file holds a value that is not a finite number on line 3: " + twoInputs},
      {"--online-data",
       {curve, "--type", "approximation", "--algorithm", "errcor", "--iterations", "2",
        "--online-extra", "1", "--online-data", oneInput},
       1,
       "Error: The new data file holds a value that is not a finite number on line 3: " + oneInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CChildOutcome run = RunBatchChild(folder, c.args);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << run.err;
  }
}

}  // namespace

}  // namespace quorvane
