#pragma once
// Comma-separated tables as spreadsheets write them: cells separated by commas, records ended
// by LF, CR LF or CR, a cell in double quotes may hold commas, line ends and quotes (doubled).
// Reading is strict where a lenient reader would guess: a quote inside an unquoted cell, text
// after a closing quote or a quote left open is refused, so a sweep never runs settings that
// were read differently from what the file's author saw.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct CCsvRecord {
  std::size_t line = 0;  // where the record starts, from 1
  std::vector<std::string> cells;
};

// The records of text. A UTF-8 byte order mark at the start and blank lines at the end are
// skipped; blanks (spaces and tabs) around an unquoted cell are dropped, a quoted cell keeps
// all it holds. None, or the refusal: where and what is wrong.
std::optional<std::string> ParseCsv(std::string_view text, std::vector<CCsvRecord>& records);

// The cell as ParseCsv reads it back: quoted when it holds a comma, a quote, a line end or
// blanks at either end.
std::string CsvCell(std::string_view text);

}  // namespace quorvane
