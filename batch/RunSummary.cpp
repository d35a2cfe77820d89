/*
 * Builds the lines of a sweep's table and appends them to a file that many processes share.
 * SummaryHeader and SummaryLine must keep the same order of columns, since nothing but position
 * ties a value to its name. AddToSummary does its opening, locking, checking and appending in one
 * call, and the lock lasts as long as its CSummaryFile.
 */
#include "batch/RunSummary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/CsvTable.h"
#include "results/FileWriting.h"

namespace quorvane {

namespace {

// The order in which SummaryLine writes the figures; change both together. Summaries begun with
// other columns are then refused by CheckHeader.
constexpr const char* kFigureColumns =
    "status,final_error,validation_error,final_units,total_iterations,files";
constexpr const char* kLineEnd = "\r\n";

// The summary's descriptor, closed (and so unlocked) at the end of the scope.
class CSummaryFile {
 public:
  // Opened for reading too, because CheckHeader reads the header back. O_NOFOLLOW makes a link at
  // the end of the path fail with ELOOP, which AddToSummary reports by its own message.
  explicit CSummaryFile(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0666)) {}
  ~CSummaryFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CSummaryFile(const CSummaryFile&) = delete;
  CSummaryFile& operator=(const CSummaryFile&) = delete;
  int Descriptor() const { return m_fd; }

 private:
  int m_fd;
};

// Whether the file begins with the header and its line end.
std::optional<std::string> CheckHeader(int fd, const std::string& header) {
  // Two more characters than the header leave room for CR LF.
  std::string start(header.size() + 2, '\0');
  std::size_t have = 0;
  // One pread may deliver less than asked for, so reading goes on until the buffer is full or the
  // file ends.
  while (have < start.size()) {
    const ssize_t n = ::pread(fd, start.data() + have, start.size() - have, have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot be read: " + SystemReason(errno);
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  start.resize(have);
  // A bare LF is accepted as well, so a summary saved again with other line ends still matches.
  // The line end is part of the comparison, or a header with further columns would pass.
  if (start == header + kLineEnd || start.substr(0, header.size() + 1) == header + "\n")
    return std::nullopt;
  return "begins with another header than this sweep's, " + header +
         "; give each grid its own summary";
}

}  // namespace

std::string SummaryHeader(const std::vector<std::string>& columns) {
  std::string header = "task";
  for (const std::string& column : columns) header += "," + CsvCell(column);
  return header + "," + kFigureColumns;
}

std::string SummaryLine(std::uint32_t task, const std::vector<std::string>& cells,
                        std::size_t columns, int status, const CRunFigures& figures) {
  std::string line = std::to_string(task);
  // Missing cells still get their commas, which keeps the figures under their names: task 7
  // without a row, two columns, status 2 and no figures begins "7,,,2,,,,0".
  for (std::size_t c = 0; c < columns; ++c)
    line += "," + (c < cells.size() ? CsvCell(cells[c]) : "");
  std::string files;
  for (const std::string& path : figures.files) files += (files.empty() ? "" : ";") + path;
  line += "," + std::to_string(status) + "," + figures.error + "," + figures.validationError + "," +
          (figures.units ? std::to_string(*figures.units) : "") + "," +
          std::to_string(figures.iterations) + "," + CsvCell(files);
  return line + kLineEnd;
}

std::optional<std::string> AddToSummary(const std::string& path, const std::string& header,
                                        const std::string& line) {
  const CSummaryFile file(path);
  const int fd = file.Descriptor();
  if (fd < 0 && errno == ELOOP)
    return "is a symbolic link, which a summary is never written through";
  if (fd < 0) return "cannot be opened: " + SystemReason(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return "cannot be read: " + SystemReason(errno);
  if (!S_ISREG(status.st_mode)) return "is not a regular file";
  int locked = -1;
  do locked = ::flock(fd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) return "cannot be locked: " + SystemReason(errno);
  // Looked at under the lock: another task may have written the header since the open.
  if (::fstat(fd, &status) != 0) return "cannot be read: " + SystemReason(errno);
  std::string text = line;
  if (status.st_size == 0) {
    // Header and line go out in one append. With an empty line this writes the header alone.
    text = header + kLineEnd + line;
  } else if (const auto problem = CheckHeader(fd, header)) {
    return problem;
  }
  if (text.empty()) return std::nullopt;
  if (const int error = AppendWhole(fd, text)) return "cannot be written: " + SystemReason(error);
  return std::nullopt;
}

}  // namespace quorvane
