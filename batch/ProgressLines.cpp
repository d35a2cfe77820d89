/*
 * Writes progress to one stream, where a live line is rewritten in place and the lasting lines
 * follow each other. m_nLiveWidth ties the two together: Live sets it to the characters on screen,
 * and the other methods call EndLive, which blanks that many and resets it, before they write.
 */
#include "batch/ProgressLines.h"

namespace quorvane {

namespace {
constexpr auto kLiveInterval = std::chrono::milliseconds(100);
}  // namespace

void CProgressLines::Live(const std::string& iteration, const std::string& error) {
  if (!m_bLive) return;
  const auto now = std::chrono::steady_clock::now();
  // A width of 0 lets the first live line after a wipe through at once, however recent the last
  // one was.
  if (m_nLiveWidth != 0 && now - m_lastLive < kLiveInterval) return;
  m_lastLive = now;
  std::string line = "iteration " + iteration + ", error " + error;
  const std::size_t width = line.size();
  // A carriage return erases nothing, so a shorter line is padded over the longer one: 24
  // characters after 26 get two blanks, and the width stays 26.
  if (width < m_nLiveWidth) line.append(m_nLiveWidth - width, ' ');
  m_err << '\r' << line << std::flush;
  m_nLiveWidth = width > m_nLiveWidth ? width : m_nLiveWidth;
}

void CProgressLines::Finished(const std::string& label, const std::string& iterations,
                              const std::string& error, const std::string& validation, bool stalled,
                              const std::string& time) {
  EndLive();
  m_err << label << ": iterations " << iterations << ", error " << error;
  if (!validation.empty()) m_err << ", validation " << validation;
  if (stalled) m_err << ", ended: singular matrix or no finite error also with more damping";
  m_err << ", time " << time << '\n' << std::flush;
}

void CProgressLines::Dropped(const std::string& label, const std::string& iterations,
                             const std::string& time) {
  EndLive();
  m_err << label << ": dropped, iterations " << iterations
        << ", singular matrix also with more damping, time " << time << '\n'
        << std::flush;
}

void CProgressLines::Kept(const std::string& where, const std::string& error,
                          const std::string& validation) {
  EndLive();
  m_err << "kept " << where << ": error " << error;
  if (!validation.empty()) m_err << ", validation " << validation;
  m_err << '\n' << std::flush;
}

void CProgressLines::EndLive() {
  // Without a live line nothing is written, so output with live off holds no carriage returns.
  if (m_nLiveWidth == 0) return;
  m_err << '\r' << std::string(m_nLiveWidth, ' ') << '\r' << std::flush;
  m_nLiveWidth = 0;
}

}  // namespace quorvane
