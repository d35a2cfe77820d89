#pragma once
// A plot of the main window: a panel that paints itself from its own state, and that gives a
// painting of that state as it is now which needs no panel, for a picture painted elsewhere
// (quorvane-batch --plots).

#include <functional>

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Panel.h"

namespace quorvane {

class CPlot : public CPanel {
 public:
  // Paints a copy of the state into a client area of the given size.
  using CPainting = std::function<void(CCanvas&, CSize)>;

  // A painting of the state as it is now, copied under the plot's lock. Any thread.
  virtual CPainting SnapshotPainting() const = 0;
};

}  // namespace quorvane
