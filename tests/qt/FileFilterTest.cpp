#include <gtest/gtest.h>

#include "platform/qt/FileFilter.h"

namespace quorvane {

TEST(FileFilter, PairsBecomeQtNameFilters) {
  struct Case {
    const char* pairs;
    const char* expected;
  };
  const Case cases[] = {
      {"Text files (*.txt)|*.txt|Data files (*.dat)|*.dat|All files (*.*)|*.*||",
       "Text files (*.txt);;Data files (*.dat);;All files (*)"},
      // The pair's pattern decides, not the one shown in the name.
      {"Parameter files (*.par)|*.prm||", "Parameter files (*.prm)"},
      {"Data (*.dat;*.txt)|*.dat; *.txt||", "Data (*.dat *.txt)"},
      {"Results|*.res||", "Results (*.res)"},
      // No closing "||", and a name left without its pattern.
      {"Text files (*.txt)|*.txt|Orphan", "Text files (*.txt)"},
      {"", ""},
      {"||", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilter(c.pairs), c.expected) << c.pairs;
}

}  // namespace quorvane
