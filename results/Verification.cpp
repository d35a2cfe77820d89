#include "results/Verification.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <vector>

#include "model/TextFile.h"
#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "platform/NumberConversion.h"
#include "resources/MessageTexts.h"
#include "results/FileWriting.h"

namespace quorvane {

namespace {

// The text of each refusal. The user reads one text for them all; naming every reason keeps a
// new one from going unmapped.
const char* RefusalText(PatternFileRefusal refusal) {
  switch (refusal) {
    case PatternFileRefusal::NoPattern:
    case PatternFileRefusal::FirstLineMismatch:
    case PatternFileRefusal::LineMismatch:
      break;
  }
  return kMsgTestingDataMismatch;
}

// Lines are gathered and written in blocks of about this size, so that a grid of millions of
// points does not cost two system calls per line.
constexpr std::size_t kWriteBlock = 1 << 16;

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

void AppendField(std::string& line, double value) {
  line += FormatFixed(value, 6);
  line += '\t';
}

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
    ShowError(RefusalText(*refusal));
    return false;
  }
  CPatternSet read;
  std::size_t inputCount = 0;
  std::size_t targetCount = 0;
  if (!COwnedArray::Product(count, inputs, inputCount) ||
      !COwnedArray::Product(count, outputs, targetCount) || !read.m_pInputs.Allocate(inputCount) ||
      !read.m_pTargets.Allocate(targetCount)) {
    ShowError(kMsgDataFileTooLarge);
    return false;
  }
  if (const auto refusal = ParsePatternValues(
          text, inputs, outputs, std::span(read.m_pInputs.Data(), read.m_pInputs.Size()),
          std::span(read.m_pTargets.Data(), read.m_pTargets.Size()))) {
    ShowError(RefusalText(*refusal));
    return false;
  }
  read.m_nCount = count;
  set = std::move(read);
  return true;
}

std::string OutputLine(const double* inputs, std::uint32_t n, double target, double output) {
  std::string line;
  for (std::uint32_t i = 0; i < n; ++i) AppendField(line, inputs[i]);
  AppendField(line, target);
  AppendField(line, output);
  AppendField(line, target - output);
  return line + "\r\n";
}

COutputFiles::~COutputFiles() { Close(); }

COutputFiles::Opened COutputFiles::Open(const std::string& stampedPath,
                                        const std::string& latestPath) {
  Close();
  m_stamped = OpenForAppend(stampedPath);
  if (m_stamped < 0) return Opened::StampedFailed;
  m_latest = OpenForAppend(latestPath);
  if (m_latest < 0) {
    Close();
    return Opened::LatestFailed;
  }
  return Opened::Both;
}

bool COutputFiles::Append(const std::string& text) {
  return m_stamped >= 0 && m_latest >= 0 && WriteAll(m_stamped, text) && WriteAll(m_latest, text);
}

void COutputFiles::Close() {
  for (int* fd : {&m_stamped, &m_latest}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool WriteVerification(COutputFiles& files, std::uint32_t n, std::size_t count,
                       const SamplePattern& pattern, const NetworkOutputFn& output) {
  std::vector<double> inputs(n);
  std::string block;
  for (std::size_t i = 0; i < count; ++i) {
    const double target = pattern(i, inputs.data());
    block += OutputLine(inputs.data(), n, target, output(inputs.data()));
    if (block.size() >= kWriteBlock) {
      if (!files.Append(block)) return false;
      block.clear();
    }
  }
  return files.Append(block);
}

}  // namespace quorvane
