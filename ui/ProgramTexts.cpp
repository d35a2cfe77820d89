/*
 * Defines the greeting texts; including the header gives these const arrays external linkage, and
 * fewer than eight initializers would leave null pointers at the end of kWelcomeLines.
 */
#include "ui/ProgramTexts.h"

namespace quorvane {

const char* const kAboutSecondLine = "An RBF network designer";

const char* const kWelcomeLines[8] = {
    "--------------------------------------------------------------------------------------",
    "--Welcome to Quorvane",
    "--Current Version: 1.0",
    "--Recently Updated: 03/17/2011",
    "--Detailed Introduction is in file: intro.doc",
    "--Radial basis function network designer",
    "--Gaussian units trained by five algorithms",
    "--Load data, initialize, train and verify",
};

}  // namespace quorvane
