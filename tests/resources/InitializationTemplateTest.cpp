/*
 * Checks two dialog templates as plain data, with no window opened. Each test fetches its template
 * by dialog id, compares the title, looks its controls up by their ids, and ends with the shared
 * rectangle check over the whole control list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Host.h"
#include "resources/ControlIds.h"
#include "resources/Templates.h"

namespace quorvane {

namespace {

// A control may touch the right or bottom edge but not cross it: with t.cx at 200, x = 150 and cx
// = 50 pass, cx = 51 fails. The checks don't stop the loop, so one run names every control that
// sticks out.
void ExpectInsideClientArea(const CDialogTemplate& t) {
  for (const CControlTemplate& c : t.controls) {
    EXPECT_GE(c.rect.x, 0) << c.text;
    EXPECT_GE(c.rect.y, 0) << c.text;
    EXPECT_LE(c.rect.x + c.rect.cx, t.cx) << c.text;
    EXPECT_LE(c.rect.y + c.rect.cy, t.cy) << c.text;
  }
}

TEST(InitializationTemplate, HoldsEveryControlWithItsTitleAndGroups) {
  const CDialogTemplate& t = DialogTemplate(IDD_INITIALIZATION);
  EXPECT_EQ(t.title, "Initialization");
  for (int id : {IDC_INIT_LEARNING_CONST, IDC_INIT_MOMENTUM, IDC_INIT_FROM_FILE, IDC_INIT_MANUAL,
                 IDC_INIT_INW_LOW, IDC_INIT_INW_HIGH, IDC_INIT_INW_FIXED, IDC_INIT_OUTW_LOW,
                 IDC_INIT_OUTW_HIGH, IDC_INIT_OUTW_FIXED, IDC_INIT_WIDTH_LOW, IDC_INIT_WIDTH_HIGH,
                 IDC_INIT_WIDTH_FIXED, IDC_INIT_UNITS, kIdOk, kIdCancel})
    EXPECT_NE(t.Find(id), nullptr) << id;
  // The groups are asked for through different members, here the last, below the first and the
  // middle one. The answer must be the whole group in template order whichever member is given.
  EXPECT_EQ(t.RadioGroupOf(IDC_INIT_INW_FIXED_MODE),
            (std::vector<int>{IDC_INIT_INW_RANDOM, IDC_INIT_INW_FIXED_MODE}));
  EXPECT_EQ(t.RadioGroupOf(IDC_INIT_OUTW_RANDOM),
            (std::vector<int>{IDC_INIT_OUTW_RANDOM, IDC_INIT_OUTW_FIXED_MODE}));
  EXPECT_EQ(t.RadioGroupOf(IDC_INIT_WIDTH_RANDOM),
            (std::vector<int>{IDC_INIT_WIDTH_RANDOM, IDC_INIT_WIDTH_FIXED_MODE}));
  EXPECT_EQ(
      t.RadioGroupOf(IDC_INIT_CENTER_REPEAT),
      (std::vector<int>{IDC_INIT_CENTER_RANGE, IDC_INIT_CENTER_REPEAT, IDC_INIT_CENTER_UNIQUE}));
  // The dialog checks these two itself; the platform must leave them alone.
  for (int id : {IDC_INIT_FROM_FILE, IDC_INIT_MANUAL}) {
    // The next lines dereference the result, so a missing control has to end the test here.
    ASSERT_NE(t.Find(id), nullptr);
    EXPECT_EQ(t.Find(id)->kind, ControlKind::RadioButton);
    EXPECT_FALSE(t.Find(id)->style & kStyleAuto);
  }
  // Texts are compared exactly, so a change of wording in the template needs the same change here.
  EXPECT_EQ(t.Find(IDC_INIT_MANUAL)->text, "Manually Selection");
  EXPECT_EQ(t.Find(IDC_INIT_FROM_FILE)->text, "Load From File");
  EXPECT_EQ(t.Find(IDC_INIT_CENTER_REPEAT)->text,
            "Randomly Selected From Inputs (Allow Repeatition)");
  int groups = 0;
  for (const CControlTemplate& c : t.controls)
    if (c.kind == ControlKind::GroupBox) {
      ++groups;
      EXPECT_TRUE(c.text == "Algorithm Initialization [ First Order Gradient Methods ONLY]" ||
                  c.text == "Network Initialization")
          << c.text;
    }
  EXPECT_EQ(groups, 2);
  ExpectInsideClientArea(t);
}

TEST(ErrCorInitTemplate, HoldsTheUnitBudgetAndItsButtons) {
  const CDialogTemplate& t = DialogTemplate(IDD_ERRCOR_INIT);
  EXPECT_EQ(t.title, "Error Correction Algorithm -- Initialization");
  for (int id : {IDC_ERRCOR_MAX_UNITS, kIdOk, kIdCancel}) EXPECT_NE(t.Find(id), nullptr) << id;
  ExpectInsideClientArea(t);
}

}  // namespace

}  // namespace quorvane
