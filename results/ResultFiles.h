#pragma once
// The files the program writes land in the executable's folder under a name that starts with a
// stamp of the local time, "%d%d%d_%d%d%d" of year, month, day, hour, minute and second without
// zero padding. Files are created exclusively, so no earlier file is ever emptied: a name
// already taken (by a run of the same second, in this process or another, or by an older file
// whose unpadded stamp reads the same) gets a counter before its suffix, from 2 on:
// "2011319_957_2_result.txt".

#include <string>

#include "platform/ErrorMessages.h"
#include "platform/Host.h"

namespace quorvane {

// "%d%d%d_%d%d%d" of the time, then "_<copy>" when copy is above 1, then the suffix.
std::string StampedName(const CLocalTime& time, const std::string& suffix, unsigned copy = 1);

// Creates the empty training results file "<stamp>_result.txt" and yields its path; on
// failure reports "Create Result File Failed!" and returns false.
bool CreateResultFile(std::string& path, const ErrorReporter& report);

// Creates the empty "<stamp>_output.txt" and empties or creates "output.txt", which always
// holds the latest verification. On failure reports "Create Result File Failed!" or
// "Create Result File Failed (output.txt)!" and returns false.
bool CreateOutputFiles(std::string& stampedPath, std::string& latestPath,
                       const ErrorReporter& report);

}  // namespace quorvane
