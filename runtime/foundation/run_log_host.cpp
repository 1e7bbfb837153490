/*
 * Copies the C library's strerror text, cut to size - 1 bytes; size must not be 0.
 */
#include <cstring>

#include "foundation/run_log.h"

void RunLogSystemText(uint32_t code, char* out, uint32_t size) {
    std::strncpy(out, std::strerror((int)code), size - 1);
    out[size - 1] = 0;
}
