/*
 * Expands a copy of a slide's stored name, then deletes that file if it is the setup's own.
 */
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "graphics/slide_files.h"
#include "text/variables.h"

void DeleteOwnSlideFile(const ByteString& name) {
    if (name.Length == 0) return;
    ByteString path(name);
    ExpandStandard(path);
    if (IsSetupTemporaryFile(path, g_Setup.TempFolder)) DeleteFileA(path.CStr());
}
