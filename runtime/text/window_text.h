// Reading a dialog control's text and streaming rich text into a rich-edit
// control (Windows only).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// A new buffer (new[], the caller deletes it) with the control's text; an
// empty control (or a missing one) gives an empty text. Also stored in *out
// when out is given.
char* GetControlText(void* dialog, int32_t control, char** out);
// Streams `text` into the control as RTF; the control's answer to EM_STREAMIN.
intptr_t StreamRichText(void* richEdit, ByteString& text);
