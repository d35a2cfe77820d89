#pragma once

namespace quorvane {
// The program's own greeting: the welcome lines of the information log and the About box's
// second line.

// The eight lines written into the log at start, in order.
extern const char* const kWelcomeLines[8];

// The About box's line under "Quorvane Version 1.0".
extern const char* const kAboutSecondLine;

}  // namespace quorvane
