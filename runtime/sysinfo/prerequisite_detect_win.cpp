// The prerequisite readers: folders, registry values, a file version.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "sysinfo/prerequisite_detect.h"
#include "sysinfo/versions.h"

namespace {

// Reads the text value `name` of the open key into `out` (at most
// `capacity` - 1 bytes); false when it cannot be read.
bool ReadText(HKEY key, const char* name, char* out, DWORD capacity) {
    // Every byte is cleared first and the query may fill at most capacity - 1 of them, so a value
    // stored without its own NUL still ends inside the buffer. The registry's size counts a stored
    // NUL: with a 51-byte buffer, a terminated text may have 49 characters. A longer one makes the
    // query fail and is reported as unreadable, not cut short.
    ZeroMemory(out, capacity);
    DWORD type = 0, size = capacity - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)out, &size) != ERROR_SUCCESS) return false;
    out[capacity - 1] = 0;
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Tells a two-part Java version from a complete one: "1.4" gives 1 and still needs its micro
// version, "1.4.2" gives 2 and is used as it stands.
uint32_t CountDots(const char* s) {
    uint32_t n = 0;
    for (; *s; s++) n += *s == '.';
    return n;
}

}  // namespace

void DetectDotNetFramework(const char* windowsDir, ByteString& out) {
    out.Clear();
    ByteString base(windowsDir);
    // The length test comes first because an empty folder text has no last byte to look at.
    if (base.Length && base.Data[base.Length - 1] != '\\') base.AppendByte('\\');
    base.Append("Microsoft.NET\\Framework\\");
    ByteString pattern(base);
    pattern.Append("*.*");
    char best[MAX_PATH] = {};
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.CStr(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // Plain files are passed over, and so are "." and "..", which the listing returns as
        // folders.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.') continue;
        ByteString dll(base);
        dll.Append(found.cFileName);
        dll.Append("\\system.dll");
        DWORD a = GetFileAttributesA(dll.CStr());
        if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // Compares by number, so "v4.0.30319" replaces "v2.0.50727" whatever order the folders are
        // listed in. With no candidate `best` stays empty, and so does `out`.
        KeepHighestFramework(found.cFileName, best, sizeof(best));
    } while (FindNextFileA(find, &found));
    FindClose(find);
    out.Assign(best);
}

void DetectJavaVersion(ByteString& out) {
    out.Clear();
    HKEY runtime = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\JavaSoft\\Java Runtime Environment", 0, KEY_READ, &runtime) !=
        ERROR_SUCCESS)
        return;
    char current[51], micro[51], home[261] = {};
    if (ReadText(runtime, "CurrentVersion", current, sizeof(current))) {
        out.Assign(current);
        HKEY version = nullptr;
        // With "1.4" the subkey "1.4" is opened, and a MicroVersion of "2" makes the result
        // "1.4.2". If the subkey cannot be opened, the result stays "1.4".
        if (CountDots(current) < 2 && RegOpenKeyExA(runtime, current, 0, KEY_READ, &version) == ERROR_SUCCESS) {
            if (ReadText(version, "MicroVersion", micro, sizeof(micro))) {
                out.AppendByte('.');
                out.Append(micro);
            }
            ReadText(version, "JavaHome", home, sizeof(home));
            RegCloseKey(version);
            // The Windows 95 family: the micro version of the first version
            // key installed in the same folder, when it is above 0.
            if (g_Setup.OsVersion.PlatformId == VER_PLATFORM_WIN32_WINDOWS) {
                char name[256];
                for (DWORD i = 0; RegEnumKeyA(runtime, i, name, sizeof name) == ERROR_SUCCESS; i++) {
                    HKEY other = nullptr;
                    if (RegOpenKeyExA(runtime, name, 0, KEY_READ, &other) != ERROR_SUCCESS) continue;
                    char otherHome[261], otherMicro[51];
                    // The order matters: both texts are compared only after both reads succeeded.
                    // Comparing with "0" rejects a micro version of "0" as well as one without
                    // digits.
                    bool match = ReadText(other, "JavaHome", otherHome, sizeof(otherHome)) &&
                                 ReadText(other, "MicroVersion", otherMicro, sizeof(otherMicro)) &&
                                 lstrcmpiA(otherHome, home) == 0 && CompareVersions(otherMicro, "0") > 0;
                    RegCloseKey(other);
                    if (match) {
                        out.Assign(current);
                        out.AppendByte('.');
                        out.Append(otherMicro);
                        break;
                    }
                }
            }
        }
    }
    RegCloseKey(runtime);
}

void DetectDataAccessVersion(ByteString& out) {
    out.Clear();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DataAccess", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char text[51];
    if (ReadText(key, "FullInstallVer", text, sizeof(text))) out.Assign(text);
    RegCloseKey(key);
}

uint64_t DetectHtmlHelpVersion() {
    char dir[MAX_PATH] = {};
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small. Leaving here
    // also ensures that the path has a last byte to test below.
    if (n == 0 || n >= MAX_PATH) return 0;
    ByteString path(dir);
    if (path.Data[path.Length - 1] != '\\') path.AppendByte('\\');
    path.Append("hhctrl.ocx");
    uint32_t most = 0, least = 0;
    if (GetFileVersion(path.CStr(), &most, &least) != 1) return 0;
    // Major and minor fill the high half, build and revision the low one, the layout
    // FileVersionText takes apart: 4.74 gives a high half of 0x0004004A.
    return (uint64_t(most) << 32) | least;
}
