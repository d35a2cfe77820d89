#pragma once
// The files the program writes land in the host's output folder (the executable's folder while
// it can be written, else Quorvane in the user's documents; the batch program's own folder),
// created with its parents when the first file needs it, under a name that starts with a stamp
// of the local time, "%d%d%d_%d%d%d" of year, month, day, hour, minute and second without
// zero padding. Files are created exclusively, so no earlier file is ever emptied: a name
// already taken (by a run of the same second, in this process or another, or by an older file
// whose unpadded stamp reads the same, or a link someone put there) gets a counter before its
// suffix, from 2 on:
// "2011319_957_2_result.txt". "output.txt" is never written in place: a verification writes a
// draft beside it and renames the draft over it at the end, so a reader only ever sees one
// verification's whole output, and one that did not finish leaves the earlier output whole.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ErrorMessages.h"
#include "platform/Host.h"
#include "results/FileWriting.h"
#include "results/OutputDrafts.h"

namespace quorvane {

// "%d%d%d_%d%d%d" of the time, then "_<copy>" when copy is above 1, then the suffix.
std::string StampedName(const CLocalTime& time, const std::string& suffix, unsigned copy = 1);

// Creates the empty training results file "<stamp>_result.txt" and yields its path; on
// failure reports "Create Result File Failed!" and returns false.
// The file's identity goes to created, when given, for the appends that open it by name.
bool CreateResultFile(std::string& path, const ErrorReporter& report,
                      std::optional<CFileIdentity>* created = nullptr);

// Opens the results file an earlier process of the same run wrote at path, cut back to its
// first `bytes` (the blocks written after that are written again), and yields its identity; on
// failure (no such plain file, or one shorter than that) reports "Create Result File Failed!"
// and returns false.
bool ReopenResultFile(const std::string& path, std::uint64_t bytes, const ErrorReporter& report,
                      std::optional<CFileIdentity>* created = nullptr);

// Where one verification writes.
struct COutputPaths {
  COutputPaths() = default;
  // Files made elsewhere, found by their names alone.
  COutputPaths(std::string stampedPath, std::string latestPath, std::string draftPath)
      : stamped(std::move(stampedPath)),
        latest(std::move(latestPath)),
        draft(std::move(draftPath)) {}

  std::string stamped;  // "<stamp>_output.txt", kept
  std::string latest;   // "output.txt", which holds the latest verification
  std::string draft;    // written in place of "output.txt" and renamed over it at the end
  // The files as CreateOutputFiles made them, so that opening them again by name finds them.
  std::optional<CFileIdentity> stampedFile;
  std::optional<CFileIdentity> draftFile;
  std::shared_ptr<const CHeldDraft> draftLock;  // held while any copy of the paths lives
};

// Creates the empty stamped file and the empty, locked draft of "output.txt" and yields the
// three paths; "output.txt" itself is left as it is. Drafts of writers that are gone are
// removed first (results/OutputDrafts.h); a draft name that is taken gets a counter. On failure
// reports "Create Result File Failed!" (the stamped file) or "Create Result File Failed
// (output.txt)!" (the draft, or an "output.txt" that is not a file, such as a folder) and returns
// false; a stamped file made stays, empty.
bool CreateOutputFiles(COutputPaths& paths, const ErrorReporter& report);

}  // namespace quorvane
