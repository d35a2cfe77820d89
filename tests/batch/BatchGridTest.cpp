// quorvane-batch --grid --task --summary: a row of a settings table runs as the same options
// typed on the command line would, and its line in the summary names the row's settings and the
// run's outcome; tables, rows and summaries that cannot be used are refused, and every task
// whose table and summary are usable adds its line, refused or failed ones too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/CsvTable.h"
#include "batch/PicturePainter.h"
#include "support/TempFolder.h"
#include "tests/batch/BatchSupport.h"

namespace quorvane {

namespace {

// Closing columns of a summary header, after "task" and one column per grid column. A grid whose
// only column is "seed" therefore expects task,seed, followed by this text, which is what the
// refusal of another grid's summary quotes.
const std::string kHeaderEnd =
    "status,final_error,validation_error,final_units,total_iterations,files";

// Reads a summary back through the program's own CSV parser, so quoted cells come out plain. Row 0
// is the header and the lines that tasks added start at row 1. A parse error marks the test as
// failed but still returns whatever records were filled in, so callers check the row count before
// they index.
std::vector<std::vector<std::string>> SummaryRows(const std::string& path) {
  std::vector<CCsvRecord> records;
  EXPECT_EQ(ParseCsv(ReadWhole(path), records), std::nullopt);
  std::vector<std::vector<std::string>> rows;
  for (const CCsvRecord& record : records) rows.push_back(record.cells);
  return rows;
}

// Takes the first list by value and appends to that copy, so a fixture's constant lists can be
// passed again and again. The order is kept: everything in first comes before everything in
// second.
std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own two folders
// and no summary. Runs within one test share the summary, and that is how the tests see lines
// being added one after another.
class BatchGrid : public ::testing::Test {
 protected:
  // The two folders must stay declared above data, summary and quick, whose initialisers call
  // them: members are initialised in the order of declaration. Input files have a folder apart
  // from the output, so a test can check that the output folder stayed empty.
  CTempFolder inputs;
  CTempFolder output;
  const std::string data = inputs.Write("two-class.txt", TwoClassPatterns(12));
  // Only a path at this point. The file appears when a task writes its line, so its absence after
  // a refusal shows that nothing was recorded.
  const std::string summary = output.Path() + "/summary.csv";
  // One trial of two iterations, quick for any row.
  const std::vector<std::string> quick = {"--trials",        "1", "--iterations",    "2",
                                          "--desired-error", "0", "--output-folder", output.Path()};

  // Runs one row of a grid against the two-class data, adding to the fixture's summary. The
  // arguments in more come last, after quick, and stand for what a user would type beside the
  // grid's options.
  CBatchOutcome RunTask(const std::string& grid, int task,
                        const std::vector<std::string>& more = {}) {
    return RunBatchInProcess(
        Joined({data, "--grid", grid, "--task", std::to_string(task), "--summary", summary},
               Joined(quick, more)));
  }
};

TEST_F(BatchGrid, ARowRunsAsItsOptionsWouldAndItsLineNamesThemAndTheOutcome) {
  // The comma in the file name makes quoting necessary: the cell is quoted in the grid below, and
  // the summary must hand it back as one cell too.
  const std::string network = output.Path() + "/net,a.txt";
  const std::string grid =
      inputs.Write("grid.csv", "units,--seed,save-network,save-results\r\n2,11,\"" + network +
                                   "\",yes\r\n,12,,no\r\n");
  const CBatchOutcome first = RunTask(grid, 1);
  ASSERT_EQ(first.exit, 0) << first.err;
  // The same settings typed by hand form the yardstick for row 1. The network goes to another file
  // name, so that both files exist afterwards and can be compared byte for byte. Results are not
  // saved here, so only the first output line is compared.
  const CBatchOutcome typed = RunBatchInProcess(
      Joined({data, "--units", "2", "--seed", "11", "--save-network", network + ".typed"}, quick));
  ASSERT_EQ(typed.exit, 0) << typed.err;
  const std::vector<std::string> out = Lines(first.out);
  // Row 1 prints its final error, then the results file, then the network file. The summary is
  // expected to repeat the first as final_error and to join the other two with a semicolon.
  ASSERT_EQ(out.size(), 3u) << first.out;
  EXPECT_EQ(out[0], Lines(typed.out).at(0)) << "the row's settings are the run's";
  EXPECT_TRUE(out[1].ends_with("_result.txt"));
  EXPECT_EQ(out[2], network);
  EXPECT_EQ(ReadWhole(network), ReadWhole(network + ".typed"));

  const CBatchOutcome second = RunTask(grid, 2);
  ASSERT_EQ(second.exit, 0) << second.err;
  const auto rows = SummaryRows(summary);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"task", "units", "--seed", "save-network", "save-results",
                                      "status", "final_error", "validation_error", "final_units",
                                      "total_iterations", "files"}));
  // After the row's four cells come status 0, the error as printed, no validation error, 2 units
  // and 2 iterations in total, which is one trial of two iterations.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "2", "11", network, "yes", "0", out[0], "", "2",
                                               "2", out[1] + ";" + network}));
  // An empty cell leaves its option out: one unit, the program's default.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "", "12", "", "no", "0",
                                               Lines(second.out).at(0), "", "1", "2", ""}));
  // Checked on the raw text because parsed cells no longer show their line ends. The last line
  // closes with 2 iterations and an empty files cell, hence ",2," before the line end.
  EXPECT_TRUE(ReadWhole(summary).starts_with("task,units,--seed,") &&
              ReadWhole(summary).ends_with(",2,\r\n"))
      << "CR LF line ends";
}

// Both tasks get the same command line, and only the row decides whether --patience has the
// validation it needs. This holds only if options are checked after the row and the command line
// are put together.
TEST_F(BatchGrid, OptionsThatGoTogetherMayComeFromTheRowAndTheCommandLine) {
  // Row 2 is a lone comma: two empty cells, so both options are left out. The lines end in a bare
  // LF here, unlike the CR LF tables of most other tests, and must be read just as well.
  const std::string grid = inputs.Write("grid.csv", "validation-fraction,keep\n0.25,last\n,\n");
  const CBatchOutcome held = RunTask(grid, 1, {"--patience", "1", "--seed", "3"});
  EXPECT_EQ(held.exit, 0) << held.err;
  const CBatchOutcome without = RunTask(grid, 2, {"--patience", "1", "--seed", "3"});
  EXPECT_EQ(without.exit, 2);
  EXPECT_EQ(Lines(without.err).at(0), "quorvane-batch: --grid " + grid +
                                          ", task 2: --patience: needs --validation or "
                                          "--validation-fraction");
  const auto rows = SummaryRows(summary);
  ASSERT_EQ(rows.size(), 3u);
  // With two grid columns the status stands at index 3, after the task and both settings, and the
  // validation error at index 5.
  EXPECT_EQ(rows[1].at(3), "0");
  EXPECT_FALSE(rows[1].at(5).empty()) << "a validation error";
  // A refused row still fills its line to full width: status 2, no errors or units, 0 iterations
  // and no files.
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "", "", "2", "", "", "", "0", ""}));
}

// Refusals of a whole table or command line add no line: every task would be refused alike.
// Refusals of one row do, with status 2 and the row's cells.
TEST_F(BatchGrid, UnusableTablesRowsAndSummariesAreRefusedAndSaySo) {
  const struct {
    const char* name;
    std::string table;  // empty: no table file
    int task;
    std::vector<std::string> more;
    // The first line expected on standard error, with G standing for the table's path, which is
    // known only once the temporary folder exists.
    std::string refusal;  // after the path where one is named
    // Whether the refusal concerns this task alone and so leaves a line in the summary, or the
    // whole sweep and leaves no summary file.
    bool line;
  } cases[] = {
      {"a task past the last row",
       "units\r\n1\r\n2\r\n",
       3,
       {},
       "quorvane-batch: --task: 3 is not a row of G, whose rows are tasks 1 to 2",
       true},
      {"task 0: rows count from 1",
       "units\r\n1\r\n2\r\n",
       0,
       {},
       "quorvane-batch: --task: 0 is not a row of G, whose rows are tasks 1 to 2",
       true},
      {"a cell the option refuses",
       "units\r\ntwo\r\n",
       1,
       {},
       "quorvane-batch: --grid G, task 1: --units: \"two\" is not a whole number from 0 to "
       "4294967295",
       true},
      {"a flag's cell that is neither yes nor no",
       "save-results\r\n1\r\n",
       1,
       {},
       "quorvane-batch: --grid G, task 1: --save-results: \"1\" is neither yes nor no (nor "
       "empty)",
       true},
      {"a row's option its algorithm has no field for",
       "algorithm,units\r\nerrcor,3\r\n",
       1,
       {},
       "quorvane-batch: --grid G, task 1: --units: does not apply to --algorithm errcor",
       true},
      {"a column that is no option",
       "units,speed\r\n1,2\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: \"speed\" (column 2) is not an option of quorvane-batch",
       false},
      {"a column of the sweep's own",
       "task,units\r\n1,2\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: \"task\" (column 1) belongs on the command line, not in a row",
       false},
      {"two columns of one option",
       "units,--units\r\n1,2\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: \"--units\" (column 2) names --units as column 1 does",
       false},
      {"a column without a name",
       "units,,seed\r\n1,2,3\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: column 2 of the header has no name",
       false},
      {"a row of another length",
       "units,seed\r\n1,2\r\n3\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: line 3 has 1 cell where the header names 2 cells",
       false},
      {"no row",
       "units,seed\r\n",
       1,
       {},
       "quorvane-batch: --grid: G holds no row under its header",
       false},
      {"not a table",
       "units\r\n\"1\r\n",
       1,
       {},
       "quorvane-batch: --grid: G: line 2: a quoted cell is not closed",
       false},
      {"no table file", "", 1, {}, "quorvane-batch: --grid: G cannot be read", false},
      {"an option on the command line and in a column",
       "seed,units\r\n1,2\r\n",
       1,
       {"--units", "3"},
       "quorvane-batch: --units: given on the command line and by the grid's column \"units\"; "
       "give it in one place",
       false},
      {"a flag on the command line and in a column",
       "save-results\r\nno\r\n",
       1,
       {"--save-results"},
       "quorvane-batch: --save-results: given on the command line and by the grid's column "
       "\"save-results\"; give it in one place",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the last case's summary and table are removed first.
    // Otherwise lines would pile up past the two rows expected, and the case without a table would
    // find an old one.
    std::filesystem::remove(summary);
    const std::string grid = inputs.Path() + "/grid.csv";
    std::filesystem::remove(grid);
    if (!c.table.empty()) inputs.Write("grid.csv", c.table);
    const CBatchOutcome run = RunTask(grid, c.task, c.more);
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.out, "");
    std::string refusal = c.refusal;
    // Replaces the first " G" with the real path. Refusals that quote no path, such as those for
    // an option given twice, contain no " G" and stay as written.
    if (const std::size_t named = refusal.find(" G"); named != std::string::npos)
      refusal.replace(named, 2, " " + grid);
    EXPECT_EQ(Lines(run.err).at(0), refusal);
    if (!c.line) {
      EXPECT_FALSE(std::filesystem::exists(summary));
      continue;
    }
    const auto rows = SummaryRows(summary);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(0), std::to_string(c.task));
    // Seven header cells are not settings: the task and the six closing columns. For
    // "algorithm,units" the header has 9 cells, which leaves 2 settings, so the status is at index
    // 3.
    const std::size_t columns = rows[0].size() - 7;
    EXPECT_EQ(rows[1].at(columns + 1), "2") << "the status";
    // Tasks 0 and 3 have no row in their table to compare with. For task 1 the table's second line
    // is cut to the length of the recorded cell, so "errcor,3" is compared as "errcor".
    if (c.task == 1) {
      EXPECT_EQ(rows[1].at(1), Lines(c.table).at(1).substr(0, rows[1][1].size()));
    }
  }
  // An iterator over an empty folder equals the end iterator. The summary lives in this folder
  // too, so the check relies on the last case being one that leaves no summary; keep such a case
  // last when adding others.
  EXPECT_EQ(std::filesystem::directory_iterator(output.Path()),
            std::filesystem::directory_iterator())
      << "nothing ran";
}

TEST_F(BatchGrid, CommandLinesAndSummariesThatCannotServeASweepAreRefusedBeforeItRuns) {
  const std::string grid = inputs.Write("grid.csv", "seed\r\n1\r\n");
  const std::string other = inputs.Write("other.csv", "units\r\n1\r\n");
  const std::string link = output.Path() + "/link.csv";
  ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
  // Creates the summary with the header of the "units" table, so that the "seed" grid later meets
  // a summary that belongs to another grid. Its text is kept to show that no refused command line
  // changes it.
  ASSERT_TRUE(RunTask(other, 1).exit == 0);
  const std::string earlier = ReadWhole(summary);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string refusal;
  } cases[] = {
      {"a grid without a task", {data, "--grid", grid}, "--grid: needs --task N, the row to run"},
      {"a task without a grid", {data, "--task", "1"}, "--task: needs --grid SETTINGS.csv"},
      {"a summary without a grid",
       {data, "--summary", summary},
       "--summary: needs --grid SETTINGS.csv"},
      {"a task that is no number",
       {data, "--grid", grid, "--task", "first"},
       "--task: \"first\" is not a whole number from 0 to 4294967295"},
      {"another grid's summary",
       {data, "--grid", grid, "--task", "1", "--summary", summary},
       "--summary: " + summary + " begins with another header than this sweep's, task,seed," +
           kHeaderEnd + "; give each grid its own summary"},
      {"a summary through a link",
       {data, "--grid", grid, "--task", "1", "--summary", link},
       "--summary: " + link + " is a symbolic link, which a summary is never written through"},
      {"a summary that is a folder",
       {data, "--grid", grid, "--task", "1", "--summary", inputs.Path()},
       "--summary: " + inputs.Path() + " cannot be opened: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The options in quick are added to each case, so the command lines lack nothing but what the
    // case is about.
    const CBatchOutcome run = RunBatchInProcess(Joined(c.args, quick));
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(Lines(run.err).at(0), "quorvane-batch: " + c.refusal);
  }
  EXPECT_EQ(ReadWhole(summary), earlier);
  // The link points at this table, so its unchanged text shows that nothing was written through
  // the link.
  EXPECT_EQ(ReadWhole(other), "units\r\n1\r\n");
}

TEST_F(BatchGrid, AFailedRunAddsItsLineWithItsStatusAndWhatItReported) {
  // The square of 3e154 is 9e308, beyond the largest double of about 1.8e308, so squared errors on
  // these patterns overflow although the values themselves are finite.
  const std::string huge = inputs.Write("huge.txt", "1 3e154\r\n2 3e154\r\n");
  const std::string grid =
      inputs.Write("grid.csv", "algorithm,params,max-units\r\nsogm," + inputs.Path() +
                                   "/missing.ini,\r\nerrcor,,2\r\n");
  // The parameter file named in row 1 is never created, so the run fails with status 1 before any
  // iteration, and its line shows 0 iterations and no files.
  const CBatchOutcome missing = RunTask(grid, 1);
  EXPECT_EQ(missing.exit, 1);
  // Spelled out instead of using RunTask, which would bring the two-class data and two iterations.
  // Row 2 grows to 2 units at 3 iterations each, the 6 in its line, and the results file is listed
  // despite status 3.
  const CBatchOutcome overflow = RunBatchInProcess(
      {huge, "--type", "approximation", "--grid", grid, "--task", "2", "--summary", summary,
       "--iterations", "3", "--output-folder", output.Path(), "--save-results"});
  EXPECT_EQ(overflow.exit, 3) << overflow.err;
  const auto rows = SummaryRows(summary);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "sogm", inputs.Path() + "/missing.ini", "", "1",
                                               "", "", "", "0", ""}));
  const std::vector<std::string> out = Lines(overflow.out);
  ASSERT_EQ(out.size(), 2u) << overflow.out;
  // Both units trained three iterations each; the error is no number from the first on.
  EXPECT_EQ(rows[2],
            (std::vector<std::string>{"2", "errcor", "", "2", "3", out[0], "", "2", "6", out[1]}));
}

// Tasks may start in folders of their own; the summary is read from anywhere.
TEST_F(BatchGrid, TheSummaryNamesTheFilesByAbsolutePaths) {
  const std::string grid = inputs.Write("grid.csv", "seed\r\n5\r\n");
  std::filesystem::create_directory(output.Path() + "/runs");
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back straight after the run,
  // before any assertion can leave the test early and strand later tests in a temporary folder.
  std::filesystem::current_path(output.Path());
  // Read back from the system instead of taken from output.Path(), since the two may spell the
  // same folder differently when a link lies on the way.
  const std::string started = std::filesystem::current_path().string();
  const CBatchOutcome run =
      RunBatchInProcess({data, "--grid", grid, "--task", "1", "--summary", "summary.csv",
                         "--iterations", "1", "--save-results", "--output-folder", "runs"});
  std::filesystem::current_path(before);
  ASSERT_EQ(run.exit, 0) << run.err;
  const std::string listed = Lines(run.out).at(1);
  EXPECT_TRUE(listed.starts_with("runs/")) << "standard output keeps the folder as given";
  // The files cell is the last of the line. It must be the starting folder joined to the relative
  // path that standard output printed.
  EXPECT_EQ(SummaryRows(summary).at(1).back(), started + "/" + listed);
}

TEST_F(BatchGrid, TasksSharingAPlotsFolderGetPicturesOfTheirOwn) {
  if (!PicturesCanBePainted()) GTEST_SKIP() << "a build without Qt paints no pictures";
  const std::string grid = inputs.Write("grid.csv", "seed\r\n1\r\n2\r\n");
  // Both tasks paint into the same folder, and the task number in the file names keeps the second
  // from overwriting the first one's pictures.
  for (int task : {1, 2}) {
    const CBatchOutcome run = RunTask(grid, task, {"--plots", output.Path()});
    ASSERT_EQ(run.exit, 0) << run.err;
    const std::string prefix = output.Path() + "/task-" + std::to_string(task) + "-";
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 4u) << run.out;
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end()),
              (std::vector<std::string>{prefix + "iterations.png", prefix + "summary.png",
                                        prefix + "map.png"}));
    // The newest line is the last row, so this reads the line of the task that just ran. Its files
    // follow the order in which they were printed.
    EXPECT_EQ(SummaryRows(summary).back().back(),
              prefix + "iterations.png;" + prefix + "summary.png;" + prefix + "map.png");
  }
}

}  // namespace

}  // namespace quorvane
