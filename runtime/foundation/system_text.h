// The two platform services the codec and the volume reader need.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/errors.h"

// The system's message text for an error code (no trailing line break);
// false when the system has none.
bool SystemErrorText(uint32_t code, ByteString& out);
// The window that owns the codec's prompt: the active window.
WindowHandle ActivePromptOwner();
