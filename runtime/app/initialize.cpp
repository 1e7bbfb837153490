// The portable rules of start-up's folders and names.
#include "app/initialize.h"

ByteString FileSafeName(const ByteString& name) {
    ByteString safe = name;
    for (const char* p = ":/\\|*?\"<>"; *p; p++) safe.ReplaceByte((uint8_t)*p, '_', 0, 0);
    return safe;
}

ByteString FirstFreeTempFolder(const ByteString& temp, uint32_t n, bool (*exists)(const char* path)) {
    ByteString base = temp;
    for (;; n++) {
        ByteString candidate;
        // The mask keeps the number from going negative once n passes 0x7FFFFFFF: 0x80000000 gives
        // "inst0", not a name with a minus sign.
        candidate.Format("%sinst%d", base.CStr(), (int32_t)(n & 0x7FFFFFFFu));
        if (!exists(candidate.CStr())) return candidate;
    }
}

ByteString AutorunCommandLine(const ByteString& value) {
    ByteString command = value;
    // The quotes enclose the whole value: C:\My App\run.exe becomes "C:\My App\run.exe".
    if (command.At(0) != '"') {
        command.InsertByte('"', 0);
        command.AppendByte('"');
    }
    return command;
}

ByteString FolderOf(const ByteString& path) {
    uint32_t slash = path.FindLast("\\", 0, true);
    // "C:\a\b.exe" gives "C:\a"; a path that ends in a backslash loses just that.
    return slash == kNotFound ? ByteString() : ByteString(path.Mid(0, slash));
}
