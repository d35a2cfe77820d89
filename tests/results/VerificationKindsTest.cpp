// The table of verification kinds: the window's four kinds are its first rows, in the
// order of m_nVerifyMode, and every row is one the window can offer: its own radio in the main
// window's template, its own --verify name, and for a grid its dialog with one axis and three
// edits per input it needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "resources/ControlIds.h"
#include "resources/Templates.h"
#include "results/GridDialogs.h"
#include "results/VerificationKinds.h"

namespace quorvane {

namespace {

TEST(VerificationKinds, TheDescribedKindsAreTheFirstRowsInModeOrder) {
  const struct {
    int mode;
    int radio;
    const char* label;
    const char* scriptName;
    VerifySample sample;
    std::uint32_t inputs;
    const char* wrongInputs;
    int dialog;
  } described[] = {
      {kVerifyTraining, 1056, "Training Patterns", "training", VerifySample::TrainingPatterns, 0,
       nullptr, 0},
      {kVerifyTesting, 1057, "Testing Patterns", "testing", VerifySample::TestingFile, 0, nullptr,
       0},
      {kVerify1D, 1059, "Create 1-D Patterns", "1d", VerifySample::Grid, 1,
       "This Testing is only for 1-D inputs", 138},
      {kVerify2D, 1058, "Create 2-D Patterns", "2d", VerifySample::Grid, 2,
       "This Testing is only for 2-D inputs", 139},
  };
  CGridDialogs dialogs;
  for (const auto& d : described) {
    SCOPED_TRACE(d.scriptName);
    ASSERT_TRUE(IsVerificationKind(d.mode));
    const CVerificationKind& kind = VerificationKindAt(d.mode);
    EXPECT_EQ(kind.radio, d.radio);
    EXPECT_EQ(MainDialogTemplate().Find(kind.radio)->text, d.label);
    EXPECT_EQ(std::string(kind.scriptName), d.scriptName);
    EXPECT_EQ(kind.sample, d.sample);
    if (d.sample != VerifySample::Grid) continue;
    EXPECT_EQ(kind.grid.inputs, d.inputs);
    EXPECT_EQ(std::string(kind.grid.wrongInputs), d.wrongInputs);
    EXPECT_EQ(kind.grid.dialog(dialogs).Template().id, d.dialog);
  }
  EXPECT_EQ(&VerificationKindAt(kVerify1D).grid.dialog(dialogs), &dialogs.m_dlgTest1D);
  EXPECT_EQ(&VerificationKindAt(kVerify2D).grid.dialog(dialogs), &dialogs.m_dlgTest2D);
  EXPECT_EQ(&VerificationKindAt(-1), &VerificationKindAt(kVerifyTraining));
  EXPECT_FALSE(IsVerificationKind(static_cast<int>(VerificationKinds().size())));
}

TEST(VerificationKinds, EveryRowHasItsOwnRadioAndNameAndAGridItsDialog) {
  CGridDialogs dialogs;
  std::set<int> radios;
  std::set<std::string> names;
  std::set<const CGridDlg*> gridDialogs;
  for (const CVerificationKind& kind : VerificationKinds()) {
    SCOPED_TRACE(kind.scriptName);
    const CControlTemplate* radio = MainDialogTemplate().Find(kind.radio);
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->kind, ControlKind::RadioButton);
    EXPECT_TRUE(radios.insert(kind.radio).second);
    EXPECT_TRUE(names.insert(kind.scriptName).second);
    if (kind.sample != VerifySample::Grid) continue;
    ASSERT_NE(kind.grid.dialog, nullptr);
    const CGridDlg& dialog = kind.grid.dialog(dialogs);
    EXPECT_TRUE(gridDialogs.insert(&dialog).second) << "a dialog of its own";
    EXPECT_GT(kind.grid.inputs, 0u);
    EXPECT_NE(std::string(kind.grid.wrongInputs), "");
    // Minimum, maximum and number of points for every input, in --verify's colon-separated
    // fields as in the dialog's edits.
    ASSERT_EQ(dialog.Edits().size(), 3 * kind.grid.inputs);
    for (int edit : dialog.Edits()) {
      ASSERT_NE(dialog.Template().Find(edit), nullptr) << edit;
      EXPECT_EQ(dialog.Template().Find(edit)->kind, ControlKind::Edit) << edit;
    }
    const std::string fields = kind.grid.fields;
    EXPECT_EQ(static_cast<std::size_t>(std::count(fields.begin(), fields.end(), ':')),
              dialog.Edits().size() - 1);
    EXPECT_EQ(dialog.Grid().m_axes.size(), kind.grid.inputs);
  }
}

}  // namespace

}  // namespace quorvane
