/*
 * Checks a typed installation folder and brings an accepted one into its stored form. The check
 * stops at the first rule that fails and reports its message number; drive type and free space
 * come from the caller's callbacks, so the rules themselves make no system calls.
 */
#include "wizard/destination.h"

namespace {

bool Forbidden(uint8_t c) {
    static const char kChars[] = "|*/><?\"";
    for (const char* p = kChars; *p; p++)
        if (c == (uint8_t)*p) return true;
    return false;
}

}  // namespace

DestinationCheck CheckDestination(const ByteString& text, uint64_t requiredSpace, const DestinationQueries& q) {
    DestinationCheck r;
    if (text.Length == 0) {
        r.message = 76;
        return r;
    }
    bool network = text.Length >= 2 && text.Data[0] == '\\' && text.Data[1] == '\\';
    uint32_t first = 0;
    if (network) {
        first = 2;
    } else {
        if (text.Length < 3 || text.Data[1] != ':' || text.Data[2] != '\\') {
            r.message = 77;
            return r;
        }
        r.root[0] = (char)text.Data[0];
        r.root[1] = ':';
        r.root[2] = '\\';
        DriveKind kind = q.driveKind(r.root);
        if (kind == kDriveMissing) {
            r.message = 78;
            return r;
        }
        if (kind != kDriveUsable) {
            r.message = 79;
            return r;
        }
    }
    for (uint32_t i = first; i < text.Length; i++) {
        uint8_t c = text.Data[i];
        // For a network path the loop starts at 2, so a colon anywhere in the tested part is
        // refused.
        if (Forbidden(c) || (c == ':' && i != 1)) {
            r.message = 81;
            return r;
        }
        if (c == '\\' && i > first && text.Data[i - 1] == '\\') {
            r.message = 80;
            return r;
        }
    }
    if (network) return r;
    r.freeSpace = q.freeSpace(r.root);
    // Set even when the space falls short, so the caller can keep the figure along with message
    // 82.
    r.measured = true;
    if (r.freeSpace < requiredSpace) r.message = 82;
    return r;
}

ByteString DestinationFolder(const ByteString& text) {
    ByteString folder(text);
    uint32_t n = folder.Length;
    while (n > 0 && (folder.Data[n - 1] == '\\' || folder.Data[n - 1] == ' ')) n--;
    folder.Resize(n);
    folder.AppendByte('\\');
    return folder;
}
