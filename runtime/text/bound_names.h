// The names that reach installer values instead of table records.
#pragma once

#include "foundation/byte_string.h"
#include "foundation/state/setup_state.h"

struct BoundName {
    const char* name;
    ByteString SetupState::*value;
};

// The installer value bound to `name` (case-sensitive), or null.
ByteString* BoundValue(const char* name);
