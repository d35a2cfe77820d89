#include "resources/Templates.h"

#include <cstdio>
#include <cstdlib>

#include "resources/ControlIds.h"

const CDialogTemplate& DialogTemplate(int id) {
  switch (id) {
    case IDD_QUORVANE_DIALOG:
      return MainDialogTemplate();
    case IDD_DATASET_INFO:
      return DataSetInfoTemplate();
    case IDD_INITIALIZATION:
      return InitializationTemplate();
    case IDD_ERRCOR_INIT:
      return ErrCorInitTemplate();
    default:
      std::fprintf(stderr, "Quorvane: no dialog template %d\n", id);
      std::abort();
  }
}
