/*
 * Edits pending-operation data held in memory, without any system call. One part copies the pairs
 * of a multi-string value that do not match into a new buffer, the other cuts a single line out of
 * an ini text in place. Both compare without regard to letter case.
 */
#include "uninstall/pending_ops.h"

#include <cstring>

static const char kNtPrefix[] = "\\??\\";

// `s` equals `path` or "\??\" + path, ignoring case.
static bool SamePath(const ByteString& s, const char* path) {
    if (s.Equals(path, false)) return true;
    ByteString prefixed(kNtPrefix);
    prefixed.Append(path);
    return s.Equals(prefixed, false);
}

// The NUL-terminated string at *pos (the rest of the value when no NUL).
static ByteString NextString(const ByteString& value, uint32_t* pos) {
    // Without a NUL the position ends at Length + 1, so callers compare it with < before reading
    // on.
    uint32_t end = value.FindByte(0, *pos);
    if (end == kNotFound) end = value.Length;
    ByteString s = ByteString::FromBytes(value.Data + *pos, end - *pos);
    *pos = end + 1;
    return s;
}

int32_t FilterPendingPairs(const ByteString& value, const char* source, const char* target,
                           ByteString& kept) {
    kept.Clear();
    int32_t removed = 0;
    uint32_t pos = 0;
    while (pos < value.Length) {
        ByteString from = NextString(value, &pos);
        if (!from.Length) break;  // the closing NUL
        ByteString to = pos < value.Length ? NextString(value, &pos) : ByteString();
        // A null target matches only pairs with an empty target, so a pending rename of the same
        // source stays.
        bool match = SamePath(from, source) &&
                     (target ? (to.Length && SamePath(to, target)) : to.Length == 0);
        if (match) {
            removed++;
            continue;
        }
        kept.Append(from);
        kept.AppendByte(0);
        kept.Append(to);
        kept.AppendByte(0);
    }
    // With no pair left this NUL is the whole result, so a length of 1 means an empty list.
    kept.AppendByte(0);
    return removed;
}

bool RemoveFirstLine(ByteString& text, const char* line) {
    uint32_t pos = 0;
    while (pos < text.Length) {
        uint32_t end = text.Find("\r\n", pos, true);
        uint32_t stop = end == kNotFound ? text.Length : end;
        ByteString current = ByteString::FromBytes(text.Data + pos, stop - pos);
        if (current.Equals(line, false)) {
            // A last line without CR LF is erased up to the end of the text.
            text.Erase(pos, (end == kNotFound ? stop : end + 2) - pos);
            return true;
        }
        if (end == kNotFound) break;
        pos = end + 2;
    }
    return false;
}
