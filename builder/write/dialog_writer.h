// Writing a page description as a dialog template (format/dialog_template.h)
// in its last version, field by field from the format's own field lists.
#pragma once

#include "project/wizard.h"

// The template bytes of `dialog` (version dlg::kLastVersion, whatever
// dialog.header.Version says).
Bytes WriteDialogTemplate(const DialogModel& dialog);
// The bytes a page record carries: the template file's bytes, or the
// description written as a template.
Bytes PageTemplateBytes(const PageModel& page);
