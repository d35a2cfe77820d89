#pragma once
// The dialog templates of the program, by template id.

#include "platform/DialogTemplate.h"

namespace quorvane {

// The template with this id; the program has one for every id it uses, so an unknown id is a
// programming error and aborts.
const CDialogTemplate& DialogTemplate(int id);

const CDialogTemplate& AboutTemplate();
const CDialogTemplate& MainDialogTemplate();
const CDialogTemplate& DataSetInfoTemplate();
const CDialogTemplate& InitializationTemplate();
const CDialogTemplate& ErrCorInitTemplate();
// The three range dialogs share one layout under their own ids and titles.
const CDialogTemplate& RangeTemplate(int id);
const CDialogTemplate& MultiplierTemplate();
const CDialogTemplate& Test1DTemplate();
const CDialogTemplate& Test2DTemplate();
const CDialogTemplate& OnlineTrainingTemplate();

}  // namespace quorvane
