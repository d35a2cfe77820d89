#pragma once
// The kinds of sample Verification evaluates the network on, one row each in the order of
// m_nVerifyMode: the training patterns, a testing file and the 1-D and 2-D grids. Everything
// that asks which kind is chosen (the window's radios and its sample, the grid dialog and the
// inputs it needs, the names and forms of quorvane-batch --verify) reads this table, so a grid
// kind is added here, with its dialog (results/GridDialogs.h), its radio in the main window's
// template and its texts.

#include <cstdint>
#include <span>

namespace quorvane {

class CGridDlg;
struct CGridDialogs;

// Where a kind's sample comes from.
enum class VerifySample {
  TrainingPatterns,  // the loaded data set itself
  TestingFile,       // a testing file the user chooses (quorvane-batch: NAME=FILE)
  Grid,              // a grid dialog's evenly spaced points (NAME=FIELDS)
};

// What a grid kind asks for and what it needs.
struct CGridKind {
  std::uint32_t inputs = 0;           // the data set's inputs it is for, one grid axis each
  const char* wrongInputs = nullptr;  // the refusal for a data set of other inputs
  const char* fields = nullptr;       // --verify's fields after "NAME=", as --help shows them
  CGridDlg& (*dialog)(CGridDialogs&) = nullptr;  // the window's dialog that asks for the grid
};

struct CVerificationKind {
  const char* scriptName;  // as quorvane-batch --verify names it
  int radio;               // its radio button in the main window's Generalization Setting
  VerifySample sample;
  CGridKind grid;  // for VerifySample::Grid only
};

// The rows' indices, the values of m_nVerifyMode, for the code that names one kind.
enum VerificationKindIndex : int {
  kVerifyTraining,
  kVerifyTesting,
  kVerify1D,
  kVerify2D,
};

// Every row, in the order of m_nVerifyMode.
std::span<const CVerificationKind> VerificationKinds();
// Whether the index names a row.
bool IsVerificationKind(int index);
// The row of an index; an index outside the table gets the first row.
const CVerificationKind& VerificationKindAt(int index);

}  // namespace quorvane
