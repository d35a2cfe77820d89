#include "session/CheckpointSettings.h"

#include <cstdio>

namespace quorvane {

std::string ExactText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string DrawRowText(const CDrawRowSetup& row) {
  return row.mode == 1 ? ExactText(row.fixed) : ExactText(row.low) + ":" + ExactText(row.high);
}

}  // namespace quorvane
