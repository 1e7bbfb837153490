// The target path check shared by the builder and the file phase
// (target_path.h).
#include "fsutil/target_path.h"

namespace {

// Checks target paths purely as text and rewrites them in one normal form. Normalise does the main
// work: it splits the text into parts, resolves the dot parts, has CheckPart judge the others and
// joins them again. The public checks first deal with their own kind of start (none, a placeholder
// or a drive) and hand it the remainder. The first problem ends a check, and `out` may then hold a
// partial path, so it is to be used only after kTargetOk.
bool IsSeparator(uint8_t c) { return c == '\\' || c == '/'; }

// ASCII letters only, whatever the locale: bytes from 128 up have to match exactly.
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? (uint8_t)(c - 32) : c; }

// The characters no file or folder name may hold (the ':' of a stream is
// reported on its own).
bool IsForbiddenCharacter(uint8_t c, bool allowPlaceholders) {
    // The byte is unsigned, so values from 128 up do not count as control characters.
    if (c < 32) return true;
    switch (c) {
        case '"': case '|': case '?': case '*': return true;
        case '<': case '>': return !allowPlaceholders;
        default: return false;
    }
}

struct DeviceName {
    const char* name;
    bool numbered;  // followed by one digit 1 to 9
};
// Upper case is required here, since IsDeviceName raises only the input's letters.
const DeviceName kDeviceNames[] = {
    {"CON", false}, {"PRN", false}, {"AUX", false}, {"NUL", false},
    {"CONIN$", false}, {"CONOUT$", false}, {"COM", true}, {"LPT", true},
};

// Checks one part (not empty, not "." or "..") of a relative path.
int32_t CheckPart(const uint8_t* p, uint32_t n, bool allowPlaceholders) {
    if (n > kTargetMaxName) return kTargetTooLong;
    for (uint32_t i = 0; i < n; i++) {
        // The leftmost problem wins: "a?b:c" gives kTargetBadCharacter, "a:b?c" gives
        // kTargetStream.
        if (p[i] == ':') return kTargetStream;
        if (IsForbiddenCharacter(p[i], allowPlaceholders)) return kTargetBadCharacter;
    }
    // Needs n of at least 1, which Normalise ensures. Also refuses "...", as only one or two dots
    // are handled before.
    if (p[n - 1] == '.' || p[n - 1] == ' ') return kTargetBadName;  // the system drops them: "a." is "a"
    if (IsDeviceName((const char*)p, n)) return kTargetDeviceName;
    return kTargetOk;
}

// Example: "a/./b\..\c" gives "a", skips ".", grows to "a\b", is cut back to "a" and ends as
// "a\c".
int32_t Normalise(const char* rest, uint32_t length, bool allowPlaceholders, ByteString& out) {
    out.Clear();
    const uint8_t* s = (const uint8_t*)rest;
    for (uint32_t i = 0; i < length;) {
        uint32_t start = i;
        while (i < length && !IsSeparator(s[i])) i++;
        uint32_t n = i - start;
        if (i < length) i++;  // the separator
        if (n == 0) continue;  // doubled, leading or trailing separator
        const uint8_t* part = s + start;
        if (n == 1 && part[0] == '.') continue;
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            // Tested at each "..", so "a\..\..\b" is refused although a later part goes down
            // again.
            if (out.Length == 0) return kTargetClimbs;
            uint32_t cut = out.Length;
            while (cut > 0 && out.Data[cut - 1] != '\\') cut--;
            // Removes the last part with its backslash: for "a\bc" cut stops at 2 and 1 byte
            // stays; a single part leaves nothing.
            out.Resize(cut > 0 ? cut - 1 : 0);
            continue;
        }
        // Runs before a later ".." can remove the part, so "a?\.." is still refused.
        int32_t r = CheckPart(part, n, allowPlaceholders);
        if (r != kTargetOk) return r;
        if (out.Length) out.AppendByte('\\');
        out.AppendBytes(part, n);
    }
    return kTargetOk;
}

}  // namespace

bool IsDeviceName(const char* name, uint32_t length) {
    // The base ends at the first dot, then loses its trailing blanks: "nul.tar.gz" is compared as
    // "nul", "con .txt" as "con".
    uint32_t base = 0;
    while (base < length && name[base] != '.') base++;
    while (base > 0 && name[base - 1] == ' ') base--;
    for (const DeviceName& d : kDeviceNames) {
        uint32_t n = 0;
        while (d.name[n]) n++;
        // Lengths must agree exactly, so "COM" and "COM10" do not match while "COM1" (3 + 1) does.
        // It also guarantees that name[n] below exists.
        if (base != n + (d.numbered ? 1 : 0)) continue;
        bool same = true;
        for (uint32_t i = 0; i < n && same; i++) same = Upper((uint8_t)name[i]) == (uint8_t)d.name[i];
        if (same && (!d.numbered || (name[n] >= '1' && name[n] <= '9'))) return true;
    }
    return false;
}

int32_t NormaliseRelativePath(const char* rest, uint32_t length, ByteString& out) {
    return Normalise(rest, length, false, out);
}

int32_t CheckTargetTemplate(const char* text, uint32_t length, uint32_t* headLength) {
    if (length < 3 || text[0] != '<') return kTargetNoFolderStart;
    uint32_t close = 1;
    while (close < length && text[close] != '>' && text[close] != '<') close++;
    // Refuses a missing '>', a second '<' before it, and the empty "<>".
    if (close >= length || text[close] != '>' || close == 1) return kTargetNoFolderStart;
    uint32_t head = close + 1;
    if (head >= length || !IsSeparator((uint8_t)text[head])) return kTargetNoFolderStart;
    // Set before the rest is checked, so it is also filled when a later problem is returned.
    // "<InstallDir>\a" gives 12.
    if (headLength) *headLength = head;
    ByteString rest;
    int32_t r = Normalise(text + head, length - head, true, rest);
    if (r != kTargetOk) return r;
    // "<InstallDir>\a\.." passes every part check but leaves nothing, hence kTargetFolderOnly.
    return rest.Length ? kTargetOk : kTargetFolderOnly;
}

// `path` must not point into `out`, which is cleared before `path` is read.
int32_t NormaliseInstallPath(const char* path, uint32_t length, ByteString& out) {
    out.Clear();
    uint8_t drive = length ? Upper((uint8_t)path[0]) : 0;
    // The length test comes first, so path[1] and path[2] are read only when present. "C:a" fails
    // on its third character.
    if (length < 3 || drive < 'A' || drive > 'Z' || path[1] != ':' || !IsSeparator((uint8_t)path[2]))
        return kTargetNotAbsolute;
    ByteString rest;
    int32_t r = Normalise(path + 3, length - 3, false, rest);
    if (r != kTargetOk) return r;
    out.AppendBytes(path, 2);
    out.AppendByte('\\');
    out.Append(rest);
    // Measured on the normal form, so a longer spelling that shrinks to 259 bytes or less passes.
    return out.Length > kTargetMaxPath ? kTargetTooLong : kTargetOk;
}

bool IsBelowFolder(const ByteString& path, const ByteString& folder) {
    if (folder.Length == 0 || path.Length <= folder.Length) return false;
    for (uint32_t i = 0; i < folder.Length; i++)
        if (Upper(path.Data[i]) != Upper(folder.Data[i])) return false;
    // The match must end at a part's edge: "C:\Application" is not below "C:\App", as 'l' follows.
    // A root such as "C:\" brings its own backslash.
    return folder.Data[folder.Length - 1] == '\\' || path.Data[folder.Length] == '\\';
}

const char* TargetPathProblem(int32_t result) {
    switch (result) {
        case kTargetOk: return "is a valid target";
        case kTargetNotAbsolute: return "is not an absolute drive path (relative, network or device paths are refused)";
        case kTargetStream: return "has a ':' in a name (an alternate data stream)";
        case kTargetDeviceName: return "has a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) as a name";
        case kTargetBadCharacter: return "has a character no file name may hold (< > \" | ? * or a control character)";
        case kTargetClimbs: return "climbs with '..' above the folder it starts with";
        case kTargetTooLong: return "has a name over 255 characters or is over 259 characters long";
        case kTargetBadName: return "has a name that ends in a dot or a blank";
        case kTargetNoFolderStart: return "does not start with a folder placeholder and a backslash (\"<InstallDir>\\\\...\")";
        case kTargetFolderOnly: return "names the folder itself, not a file in it";
        default: return "is refused";
    }
}
