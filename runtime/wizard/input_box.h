// The input box of the wizard actions: dialog 154 of the executable's
// resources (resources/setup.rc): a prompt (static 1097), an edit field
// (1066), the default button OK (1) and a hidden Cancel (2) that the Escape
// key still reaches.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Shows the modal box owned by `owner` (null: none) with `caption` and
// `prompt`. OK is enabled exactly while the edit field holds at least one
// character; the Return key does nothing while it is disabled. Returns the
// ID that closed the box: 1 (OK; `answer` then holds the text entered) or
// 2 (Escape); 0 or -1 when the dialog could not be created (`answer` is
// untouched in every case but OK).
int32_t ShowInputBox(void* owner, const char* caption, const char* prompt, ByteString& answer);
