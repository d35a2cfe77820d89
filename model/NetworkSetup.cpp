/*
 * Tests a drawn network's settings one rule at a time in a fixed order and stops at the first that
 * fails, so a setup with several faults reports just one.
 */
#include "model/NetworkSetup.h"

#include "resources/MessageTexts.h"

namespace quorvane {

const char* FirstFailedCheck(const CNetworkSetup& setup, std::uint32_t patterns) {
  const CDrawRowSetup& in = setup.rows[0];
  const CDrawRowSetup& out = setup.rows[1];
  const CDrawRowSetup& width = setup.rows[2];
  // Equal bounds pass, and bounds left over in a fixed row are ignored.
  if (in.mode == 0 && in.low > in.high) return kMsgInWeightBounds;
  if (out.mode == 0 && out.low > out.high) return kMsgOutWeightBounds;
  if (width.mode == 0 && width.low > width.high) return kMsgWidthBounds;
  if (width.mode == 0 && width.low <= 0) return kMsgWidthLowNotPositive;
  if (width.mode == 0 && width.high <= 0) return kMsgWidthHighNotPositive;
  if (width.mode == 1 && width.fixed <= 0) return kMsgWidthFixedNotPositive;
  // Without repetition each unit needs its own pattern: 5 units over 5 patterns pass, 6 do not.
  if (setup.centerMode == 2 && setup.units > patterns) return kMsgUnitsAbovePatterns;
  // Without this bound the drawing of unique centers would never end.
  if (setup.centerMode == 2 && setup.units > kMaxUniqueCenters) return kMsgUnitsAboveUniqueCenters;
  return nullptr;
}

}  // namespace quorvane
