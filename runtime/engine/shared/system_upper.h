// Upper-casing by the system's rules for the active code page (CharUpperBuffA
// on Windows; the host build, which has no code page, changes a..z only).
#pragma once

#include <cstdint>

void UpperCaseSystem(char* text, uint32_t length);
