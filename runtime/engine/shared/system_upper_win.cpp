/*
 * Capitalises a buffer in place through the Windows call, skipping empty ones.
 */
#include <windows.h>

#include "engine/shared/system_upper.h"

void UpperCaseSystem(char* text, uint32_t length) {
    if (length) CharUpperBuffA(text, length);
}
