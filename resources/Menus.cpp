/*
 * Maps a menu id to one of three fixed popup menus and hands out a reference instead of a copy.
 * Each menu carries its own command id for the shared save item, so the command alone tells which
 * plot asked for a picture.
 */
#include "resources/Menus.h"

#include <cstdio>
#include <cstdlib>

#include "resources/ControlIds.h"

namespace quorvane {

const CMenuTemplate& MenuTemplate(int id) {
  // The templates are static because the function returns references to them; a plain local would
  // be gone before the caller could read it.
  static const CMenuTemplate iteration{IDR_ITERATION_MENU,
                                       "Operations",
                                       {{"Set X Range", ID_ITER_X_RANGE},
                                        {"Set Y Range", ID_ITER_Y_RANGE},
                                        {kSavePictureItem, ID_ITER_SAVE_PICTURE}}};
  static const CMenuTemplate summary{IDR_SUMMARY_MENU,
                                     "Operation",
                                     {{"Set X Range", ID_SUMMARY_X_RANGE},
                                      {"Set Y Range", ID_SUMMARY_Y_RANGE},
                                      {kSavePictureItem, ID_SUMMARY_SAVE_PICTURE}}};
  static const CMenuTemplate map{IDR_MAP_MENU, "Map", {{kSavePictureItem, ID_MAP_SAVE_PICTURE}}};
  switch (id) {
    case IDR_ITERATION_MENU:
      return iteration;
    case IDR_SUMMARY_MENU:
      return summary;
    case IDR_MAP_MENU:
      return map;
    default:
      // abort does not return, so no return statement is needed after the switch.
      std::fprintf(stderr, "Quorvane: no menu %d\n", id);
      std::abort();
  }
}

}  // namespace quorvane
