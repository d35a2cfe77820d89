/*
 * Routes a dialog id to the function that owns its template, so callers need only the id. A
 * template function reached this way is not run until its dialog is first asked for.
 */
#include "resources/Templates.h"

#include <cstdio>
#include <cstdlib>

#include "resources/ControlIds.h"

namespace quorvane {

const CDialogTemplate& DialogTemplate(int id) {
  switch (id) {
    case IDD_ABOUTBOX:
      return AboutTemplate();
    case IDD_QUORVANE_DIALOG:
      return MainDialogTemplate();
    case IDD_DATASET_INFO:
      return DataSetInfoTemplate();
    case IDD_INITIALIZATION:
      return InitializationTemplate();
    case IDD_ERRCOR_INIT:
      return ErrCorInitTemplate();
    // These three pass the id on, because RangeTemplate switches on it again; a new range dialog
    // needs a case in both places, or one of the two aborts.
    case IDD_ITER_X_RANGE:
    case IDD_ITER_Y_RANGE:
    case IDD_SUMMARY_Y_RANGE:
      return RangeTemplate(id);
    case IDD_MULTIPLIER:
      return MultiplierTemplate();
    case IDD_TEST_1D:
      return Test1DTemplate();
    case IDD_TEST_2D:
      return Test2DTemplate();
    case IDD_ONLINE_TRAINING:
      return OnlineTrainingTemplate();
    default:
      std::fprintf(stderr, "Quorvane: no dialog template %d\n", id);
      std::abort();
  }
}

}  // namespace quorvane
