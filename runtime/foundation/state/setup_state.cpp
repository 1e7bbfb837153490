/*
 * Defines the global state and its message lookup, which falls back for out-of-range or empty
 * entries.
 */
#include "foundation/state/setup_state.h"

SetupState g_Setup;

const char* SetupState::Message(int n, const char* fallback) {
    if (n < 0 || n >= kMessageCount || MessageTable[n].Length == 0) return fallback;
    return MessageTable[n].CStr();
}
