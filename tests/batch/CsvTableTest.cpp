// Settings tables as spreadsheets and scripts write them: line ends of every kind, quoted
// cells holding commas, quotes and line ends, blanks, a byte order mark; and the cells that a
// lenient reader would misread, refused with the line they start on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/CsvTable.h"

namespace quorvane {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers, so that a whole table can be compared with one literal and the lines
// checked apart from it.
Rows CellsOf(const std::vector<CCsvRecord>& records) {
  Rows rows;
  for (const CCsvRecord& record : records) rows.push_back(record.cells);
  return rows;
}

TEST(CsvTable, ReadsWhatSpreadsheetsWrite) {
  const struct {
    const char* name;
    std::string text;
    // A blank line yields a row of one empty cell only when a row follows it; a lone pair of
    // quotes yields that same row even at the end.
    Rows rows;
    std::vector<std::size_t> lines;
  } cases[] = {
      {"CR LF",
       "units,seed\r\n2,7\r\n3,8\r\n",
       {{"units", "seed"}, {"2", "7"}, {"3", "8"}},
       {1, 2, 3}},
      {"LF, no end on the last line", "units,seed\n2,7", {{"units", "seed"}, {"2", "7"}}, {1, 2}},
      {"CR alone", "a\r1\r", {{"a"}, {"1"}}, {1, 2}},
      {"a byte order mark", "\xEF\xBB\xBFunits\r\n4\r\n", {{"units"}, {"4"}}, {1, 2}},
      {"empty cells",
       "a,b,c\r\n,,\r\n1,,\r\n",
       {{"a", "b", "c"}, {"", "", ""}, {"1", "", ""}},
       {1, 2, 3}},
      {"blanks around unquoted cells", " a ,\tb\r\n 1 , 2\t\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"quoted: commas, doubled quotes, blanks kept",
       "params,seed\r\n\"/d/net,1.txt\", 3\r\n\" say \"\"hi\"\" \",4\r\n",
       {{"params", "seed"}, {"/d/net,1.txt", "3"}, {" say \"hi\" ", "4"}},
       {1, 2, 3}},
      {"quoted line ends count as lines",
       "a,b\r\n\"x\r\ny\",1\r\n2,3\r\n",
       {{"a", "b"}, {"x\r\ny", "1"}, {"2", "3"}},
       {1, 2, 4}},
      {"a quoted empty cell is a row", "a\r\n\"\"\r\n", {{"a"}, {""}}, {1, 2}},
      {"blank lines at the end are no rows", "a\r\n1\r\n\r\n\r\n", {{"a"}, {"1"}}, {1, 2}},
      {"a blank line between rows is one", "a\r\n\r\n1\r\n", {{"a"}, {""}, {"1"}}, {1, 2, 3}},
      {"nothing", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CCsvRecord> records;
    ASSERT_EQ(ParseCsv(c.text, records), std::nullopt);
    EXPECT_EQ(CellsOf(records), c.rows);
    std::vector<std::size_t> lines;
    for (const CCsvRecord& record : records) lines.push_back(record.line);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(CsvTable, RefusesCellsALenientReaderWouldGuess) {
  const struct {
    const char* name;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"a quote inside an unquoted cell", "a\r\n5\"\r\n",
       "line 2: a quote inside an unquoted cell (quote the whole cell, doubling the quote)"},
      {"text after the closing quote", "a,b\r\n1,\"2\"x\r\n",
       "line 2: text after the closing quote of a cell"},
      {"a quote left open", "a\r\n\"1\r\n2\r\n", "line 2: a quoted cell is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CCsvRecord> records;
    // A text that is accepted gives nullopt, which equals no message, so it fails here too.
    EXPECT_EQ(ParseCsv(c.text, records), c.refusal);
  }
}

TEST(CsvTable, WrittenCellsReadBackAsThemselves) {
  const std::vector<std::string> cells = {"plain", "",        "a,b",          "say \"hi\"",
                                          " lead", "trail\t", "two\r\nlines", "/d/x;y.txt"};
  std::string line;
  // An empty line marks the first cell, which works because "plain" comes first. Had a cell
  // written as nothing led the list, the comma after it would be lost.
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + CsvCell(cell);
  EXPECT_EQ(CsvCell("plain"), "plain") << "only what needs quotes is quoted";
  std::vector<CCsvRecord> records;
  ASSERT_EQ(ParseCsv(line + "\r\n", records), std::nullopt);
  // The line end within "two\r\nlines" must not split the row. Stopping here also keeps records[0]
  // from being read when there is none.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].cells, cells);
}

}  // namespace

}  // namespace quorvane
