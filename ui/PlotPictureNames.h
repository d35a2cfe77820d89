#pragma once
// The names the plots' pictures go by: the files quorvane-batch --plots writes, and the names
// the window's save chooser offers.

namespace quorvane {

constexpr const char* kIterationPictureName = "iterations.png";
constexpr const char* kSummaryPictureName = "summary.png";
constexpr const char* kMapPictureName = "map.png";

}  // namespace quorvane
