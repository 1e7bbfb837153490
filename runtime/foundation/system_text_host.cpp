/*
 * Builds the platform services on the C library: strerror texts and no owner window.
 */
#include <cstring>

#include "foundation/system_text.h"

bool SystemErrorText(uint32_t code, ByteString& out) {
    if (code == 0) return false;
    out.Assign(std::strerror((int)code));
    return true;
}

WindowHandle ActivePromptOwner() { return nullptr; }
