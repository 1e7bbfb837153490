// Pending file operations: removing a deletion of one file that Windows
// would perform at the next restart (PendingFileRenameOperations on the NT
// family, the "NUL=" lines of wininit.ini on the 95 family).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Removes a deletion of `path` scheduled for the next restart. No result:
// every failure ends the operation silently.
void CancelPendingDelete(const char* path);
// Removes every pending pair whose source is `source` (with or without the
// "\??\" prefix, any letter case) and whose target is empty (target null) or
// equals `target` likewise. The value is rewritten only when a pair matched,
// and deleted when no pair stays.
void RemovePendingOperation(const char* source, const char* target);

// The portable parts, on the bytes of the multi-string value: `kept`
// receives the pairs that stay (source NUL target NUL ..., closing NUL) and
// the result is the number of pairs removed.
int32_t FilterPendingPairs(const ByteString& value, const char* source, const char* target,
                           ByteString& kept);
// Removes the first CR LF-terminated line of `text` equal to `line`
// (ignoring case), with its line end. True when one was removed.
bool RemoveFirstLine(ByteString& text, const char* line);
