/*
 * Splits CSV text into records of cells, each record with the line it began on, and quotes single
 * cells for writing. Read pulls cells through ReadCell until no comma follows, then steps over the
 * line end; all of them advance one shared position and line count. The first malformed cell stops
 * the parse with a message, and the records completed before it stay in the list.
 */
#include "batch/CsvTable.h"

namespace quorvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsCell(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Reads the records one cell at a time, counting the lines that records and quoted cells span.
class CCsvReader {
 public:
  explicit CCsvReader(std::string_view text) : m_text(text) {}

  std::optional<std::string> Read(std::vector<CCsvRecord>& records) {
    // One flag per record, kept in step with records so both can be popped together.
    std::vector<bool> blank;
    while (m_at < m_text.size()) {
      CCsvRecord record{m_line, {}};
      // Stays true only for a line with one unquoted empty cell; a lone "" or a comma makes it a
      // row. Blank lines between rows are kept: "a", blank, "b", blank gives three records.
      bool onlyAnEmptyCell = true;
      for (;;) {
        std::string cell;
        bool quoted = false;
        if (const auto refusal = ReadCell(cell, quoted)) return refusal;
        onlyAnEmptyCell = onlyAnEmptyCell && !quoted && cell.empty();
        record.cells.push_back(std::move(cell));
        // A comma promises another cell, so "a," yields two, the second empty, even at the end of
        // the text.
        if (m_at < m_text.size() && m_text[m_at] == ',') {
          ++m_at;
          onlyAnEmptyCell = false;
          continue;
        }
        break;
      }
      SkipLineEnd();
      records.push_back(std::move(record));
      blank.push_back(onlyAnEmptyCell);
    }
    // What editors leave after the last row is no row.
    while (!blank.empty() && blank.back()) {
      blank.pop_back();
      records.pop_back();
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> ReadCell(std::string& cell, bool& quoted) {
    SkipBlanks();
    // Taken before the cell is read, so an unclosed quote is reported at the line where it opened.
    const std::string where = "line " + std::to_string(m_line) + ": ";
    if (m_at < m_text.size() && m_text[m_at] == '"') {
      quoted = true;
      ++m_at;
      for (;;) {
        if (m_at >= m_text.size()) return where + "a quoted cell is not closed";
        const char c = m_text[m_at++];
        if (c == '"') {
          // A doubled quote stands for one quote and the cell goes on; any other character after a
          // quote closes it.
          if (m_at >= m_text.size() || m_text[m_at] != '"') break;
          ++m_at;
        } else if (c == '\n' || (c == '\r' && (m_at >= m_text.size() || m_text[m_at] != '\n'))) {
          // A CR before an LF is not counted, so CRLF inside quotes is one line; the cell keeps
          // both characters.
          ++m_line;
        }
        cell += c;
      }
      SkipBlanks();
      if (m_at < m_text.size() && !EndsCell(m_text[m_at]))
        return where + "text after the closing quote of a cell";
      return std::nullopt;
    }
    const std::size_t start = m_at;
    for (; m_at < m_text.size() && !EndsCell(m_text[m_at]); ++m_at)
      if (m_text[m_at] == '"')
        return where + "a quote inside an unquoted cell (quote the whole cell, doubling the quote)";
    std::size_t end = m_at;
    while (end > start && IsBlank(m_text[end - 1])) --end;
    cell.assign(m_text.substr(start, end - start));
    return std::nullopt;
  }

  void SkipBlanks() {
    while (m_at < m_text.size() && IsBlank(m_text[m_at])) ++m_at;
  }

  void SkipLineEnd() {
    if (m_at >= m_text.size()) return;
    // ReadCell stops only at a cell's end and Read takes the commas, so what stands here is a CR
    // or LF. CRLF is passed as one.
    if (m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n') ++m_at;
    ++m_at;
    ++m_line;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
  std::size_t m_line = 1;
};

}  // namespace

std::optional<std::string> ParseCsv(std::string_view text, std::vector<CCsvRecord>& records) {
  records.clear();
  // Left in, the UTF-8 byte order mark would join the first cell, and a quoted first cell would be
  // refused.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return CCsvReader(text).Read(records);
}

std::string CsvCell(std::string_view text) {
  // Blanks at either end need quotes because ReadCell trims unquoted cells.
  const bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos &&
                     (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())));
  if (plain) return std::string(text);
  std::string cell = "\"";
  for (const char c : text) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
  return cell + "\"";
}

}  // namespace quorvane
