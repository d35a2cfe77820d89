#pragma once
// A popup menu as data: its resource id, the popup's title and its items in order. Hosts show
// only the items; choosing one yields the item's command id, which the window then receives.

#include <string>
#include <vector>

namespace quorvane {

struct CMenuItem {
  std::string text;
  int commandId = 0;
};

struct CMenuTemplate {
  int id = 0;
  std::string title;  // the popup's own title, not shown
  std::vector<CMenuItem> items;
};

}  // namespace quorvane
