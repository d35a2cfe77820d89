/*
 * Reads a testing file into a pattern set, and writes a verification's lines to two files in step.
 * WriteVerification gathers lines into blocks and hands each to COutputFiles::Append, which needs
 * a successful Open first. The caller then ends with Publish, which renames the draft into place,
 * or with Discard, which unlinks it.
 */
#include "results/Verification.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <utility>
#include <vector>

#include "model/NumberText.h"
#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "resources/MessageTexts.h"
#include "results/FileWriting.h"

namespace quorvane {

namespace {

// The text of each refusal. The user reads one text for them all but a value that is not
// finite, whose line is named; naming every reason keeps a new one from going unmapped.
std::string RefusalText(PatternFileRefusal refusal, std::string_view text,
                        const std::string& path) {
  switch (refusal) {
    case PatternFileRefusal::NoPattern:
    case PatternFileRefusal::FirstLineMismatch:
    case PatternFileRefusal::LineMismatch:
      break;
    case PatternFileRefusal::NotFinite:
      return ValueNotFiniteText("testing file", path, FirstNotFiniteLine(text));
  }
  return kMsgTestingDataMismatch;
}

// Lines are gathered and written in blocks of about this size, so that a grid of millions of
// points does not cost two system calls per line.
constexpr std::size_t kWriteBlock = 1 << 16;

}  // namespace

bool ReadTestingFile(const std::string& path, std::uint32_t inputs, std::uint32_t outputs,
                     CPatternSet& set) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    ShowError(kMsgTestingFileOpenFailed, kMsgIconExclamation);
    return false;
  }
  std::size_t count = 0;
  if (const auto refusal = ParsePatternCount(text, std::size_t{inputs} + outputs, count)) {
    ShowError(RefusalText(*refusal, text, path));
    return false;
  }
  // Everything is read into a local set that is moved out only at the end, so a refusal halfway
  // cannot touch the caller's data.
  CPatternSet read;
  std::size_t inputCount = 0;
  std::size_t targetCount = 0;
  // The sizes follow from the file's own count: 100 patterns of 2 inputs and 1 output need 200 and
  // 100 values. An overflowing product or a failed allocation ends here, before a value is parsed.
  if (!COwnedArray::Product(count, inputs, inputCount) ||
      !COwnedArray::Product(count, outputs, targetCount) || !read.m_pInputs.Allocate(inputCount) ||
      !read.m_pTargets.Allocate(targetCount)) {
    ShowError(kMsgDataFileTooLarge);
    return false;
  }
  if (const auto refusal = ParsePatternValues(
          text, inputs, outputs, std::span(read.m_pInputs.Data(), read.m_pInputs.Size()),
          std::span(read.m_pTargets.Data(), read.m_pTargets.Size()))) {
    ShowError(RefusalText(*refusal, text, path));
    return false;
  }
  read.m_nCount = count;
  set = std::move(read);
  return true;
}

COutputFiles::~COutputFiles() {
  if (!m_bDone) Discard();
}

// Descriptors of an earlier Open are closed first so that they do not leak. If the draft fails,
// the stamped file is closed again, so afterwards either both are open or neither is.
COutputFiles::Opened COutputFiles::Open() {
  Close();
  m_stamped = OpenToAppend(m_paths.stamped, m_paths.stampedFile);
  if (m_stamped < 0) return Opened::StampedFailed;
  m_draft = OpenToAppend(m_paths.draft, m_paths.draftFile);
  if (m_draft < 0) {
    Close();
    return Opened::LatestFailed;
  }
  return Opened::Both;
}

bool COutputFiles::Append(const std::string& text) {
  if (m_stamped < 0 || m_draft < 0) {
    m_failure = {m_paths.stamped, EBADF};
    return false;
  }
  // The length before the write is the point to cut back to: if it is 4096 and the draft's write
  // fails, the stamped file returns to 4096 bytes.
  const off_t stampedBefore = ::lseek(m_stamped, 0, SEEK_END);
  if (stampedBefore < 0) {
    m_failure = {m_paths.stamped, errno};
    return false;
  }
  if (const int error = AppendWhole(m_stamped, text)) {
    m_failure = {m_paths.stamped, error};
    return false;
  }
  if (const int error = AppendWhole(m_draft, text)) {
    // The stamped file gives back these lines too, so both hold the same whole lines.
    [[maybe_unused]] const int cut = ::ftruncate(m_stamped, stampedBefore);
    m_failure = {m_paths.latest, error};
    return false;
  }
  return true;
}

// A write error may surface only at close, so Publish calls this before its rename and gives up on
// failure. Each descriptor becomes -1 even then, because its number may be reused and must not be
// closed twice.
bool COutputFiles::Close() {
  bool closed = true;
  const std::pair<int*, const std::string*> files[] = {{&m_stamped, &m_paths.stamped},
                                                       {&m_draft, &m_paths.latest}};
  for (const auto& [fd, path] : files) {
    if (*fd >= 0 && ::close(*fd) != 0) {
      // The first failure is the one to report.
      if (m_failure.error == 0) m_failure = {*path, errno};
      closed = false;
    }
    *fd = -1;
  }
  return closed;
}

bool COutputFiles::Publish() {
  // Set before anything can fail: the failure paths below unlink the draft themselves, which
  // leaves the destructor nothing to do.
  m_bDone = true;
  if (!Close()) {
    ::unlink(m_paths.draft.c_str());
    return false;
  }
  if (::rename(m_paths.draft.c_str(), m_paths.latest.c_str()) != 0) {
    m_failure = {m_paths.latest, errno};
    ::unlink(m_paths.draft.c_str());
    return false;
  }
  return true;
}

void COutputFiles::Discard() {
  m_bDone = true;
  Close();
  ::unlink(m_paths.draft.c_str());
}

bool WriteVerification(COutputFiles& files, std::uint32_t n, std::size_t count,
                       const SamplePattern& pattern, const NetworkOutputFn& output,
                       const std::function<void()>& betweenBlocks) {
  std::vector<double> inputs(n);
  std::string block;
  for (std::size_t i = 0; i < count; ++i) {
    // The target gets its own statement because pattern must fill inputs before output reads them,
    // and the order in which function arguments are evaluated is unspecified.
    const double target = pattern(i, inputs.data());
    block += OutputLine(inputs.data(), n, target, output(inputs.data()));
    // Tested after a whole line is added, so a block may pass the limit by less than one line and
    // no line is split between two appends.
    if (block.size() >= kWriteBlock) {
      if (!files.Append(block)) return false;
      block.clear();
      if (betweenBlocks) betweenBlocks();
    }
  }
  // Writes what is left, which is empty when count is 0 or the last line completed a block.
  return files.Append(block);
}

}  // namespace quorvane
