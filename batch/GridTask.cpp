/*
 * Turns one row of a settings table into command-line arguments. ReadGridTask checks the table and
 * fills a CGridTask, in which columns, options and cells share one index; ColumnGivenTwice then
 * compares the options with the command line, and RowArguments pairs them with the cells. All
 * three return nullopt for success and otherwise the text of the refusal.
 */
#include "batch/GridTask.h"

#include <algorithm>

#include "batch/CsvTable.h"
#include "model/TextFile.h"

namespace quorvane {

namespace {

// The sweep's own options and the ones that run nothing are no setting of a row.
constexpr const char* kNoColumns[] = {"--grid", "--task", "--summary", "--help", "--version"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Cells(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// Appends to columns and options in step, the name as written and the option with its dashes.
// Because the comparison uses the dashed form, a header "units,--units" is refused: column 2 names
// --units as column 1 does.
std::optional<std::string> ReadHeader(const CCsvRecord& header, CGridTask& grid) {
  for (std::size_t c = 0; c < header.cells.size(); ++c) {
    const std::string& name = header.cells[c];
    const std::string column = "column " + std::to_string(c + 1);
    if (name.empty()) return column + " of the header has no name";
    const std::string option = name.starts_with("--") ? name : "--" + name;
    // Tested before the option's form, so these names get this refusal whatever BatchOptionForm
    // says of them.
    if (std::find(std::begin(kNoColumns), std::end(kNoColumns), option) != std::end(kNoColumns))
      return Quoted(name) + " (" + column + ") belongs on the command line, not in a row";
    if (BatchOptionForm(option) == OptionForm::Unknown)
      return Quoted(name) + " (" + column + ") is not an option of quorvane-batch";
    const auto earlier = std::find(grid.options.begin(), grid.options.end(), option);
    if (earlier != grid.options.end())
      return Quoted(name) + " (" + column + ") names " + option + " as column " +
             std::to_string(earlier - grid.options.begin() + 1) + " does";
    grid.columns.push_back(name);
    grid.options.push_back(option);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadGridTask(const std::string& path, std::uint32_t task,
                                        CGridTask& grid) {
  // Clears what an earlier call left, so that after a refusal rows is 0 and cells is none, though
  // columns accepted before a bad one remain.
  grid = CGridTask{};
  std::string text;
  if (!ReadTextFile(path, text)) return path + " cannot be read";
  std::vector<CCsvRecord> records;
  if (const auto refusal = ParseCsv(text, records)) return path + ": " + *refusal;
  if (records.empty()) return path + " holds no header line";
  if (const auto refusal = ReadHeader(records[0], grid)) return path + ": " + *refusal;
  for (std::size_t r = 1; r < records.size(); ++r)
    if (records[r].cells.size() != grid.columns.size())
      return path + ": line " + std::to_string(records[r].line) + " has " +
             Cells(records[r].cells.size()) + " where the header names " +
             Cells(grid.columns.size());
  grid.rows = records.size() - 1;
  if (grid.rows == 0) return path + " holds no row under its header";
  // The header is records[0], so a task's number is its index: four records are three rows, tasks
  // 1 to 3. Task 0 would pick the header. A number out of range is no refusal here; cells stays
  // none and the caller has to test it.
  if (task >= 1 && task <= grid.rows) grid.cells = std::move(records[task].cells);
  return std::nullopt;
}

std::optional<std::string> ColumnGivenTwice(const CGridTask& grid, const CBatchOptions& options) {
  for (std::size_t c = 0; c < grid.options.size(); ++c)
    if (options.Given(grid.options[c]))
      return grid.options[c] + ": given on the command line and by the grid's column " +
             Quoted(grid.columns[c]) + "; give it in one place";
  return std::nullopt;
}

// Needs grid.cells to be set and as long as options, which ReadGridTask ensures for an existing
// row. After a refusal args holds the columns before the bad one.
std::optional<std::string> RowArguments(const CGridTask& grid, std::vector<std::string>& args) {
  args.clear();
  for (std::size_t c = 0; c < grid.options.size(); ++c) {
    const std::string& option = grid.options[c];
    const std::string& cell = grid.cells->at(c);
    if (cell.empty()) continue;
    // The option and its cell go in as two separate arguments, so a cell with blanks inside stays
    // whole. For a flag the match is exact: "Yes" is refused.
    if (BatchOptionForm(option) == OptionForm::WithValue) {
      args.insert(args.end(), {option, cell});
    } else if (cell == "yes") {
      args.push_back(option);
    } else if (cell != "no") {
      return option + ": " + Quoted(cell) + " is neither yes nor no (nor empty)";
    }
  }
  return std::nullopt;
}

}  // namespace quorvane
