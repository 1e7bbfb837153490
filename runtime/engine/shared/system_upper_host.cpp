/*
 * Capitalises a..z in place, leaving other bytes alone, without any system call.
 */
#include "engine/shared/system_upper.h"

void UpperCaseSystem(char* text, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}
