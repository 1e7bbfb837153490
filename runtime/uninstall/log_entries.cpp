// Recording: backup lines and the portable plug-in services (slots 0 to 2).
#include <cstring>

#include "foundation/state/setup_state.h"
#include "uninstall/log_services.h"
#include "uninstall/uninstall_log.h"

// The separator goes in front of a line and only when text is already there, so "a" then "b" gives
// "a", CR LF, "b" with no empty line at either end.
void AddBackupLine(const char* line) {
    ByteString& lines = g_Setup.Uninstall.backupLines;
    if (lines.Length) lines.Append("\r\n");
    lines.Append(line);
}

void FormatBackupLine(ByteString& out, const char* backupPath, const char* targetPath,
                      uint32_t versionMS, uint32_t versionLS, uint32_t timeHigh, uint32_t timeLow) {
    out.Clear();
    out.Append(backupPath);
    out.AppendByte('\t');
    out.Append(targetPath);
    // The four words are written as signed decimals, so one with its top bit set comes out
    // negative: 0xFFFFFFFF becomes -1.
    out.Format("\t%d\t%d\t%d\t%d", (int32_t)versionMS, (int32_t)versionLS, (int32_t)timeHigh,
               (int32_t)timeLow);
}

static bool IsRootKey(uint32_t root) { return root >= 0x80000000u && root <= 0x80000003u; }

void FormatRegistryKeyEntry(ByteString& out, uint32_t root, const char* subkey) {
    out.Clear();
    out.Format("%d\\%s", (int32_t)root, subkey);
}

void FormatRegistryValueEntry(ByteString& out, uint32_t root, const char* subkey,
                              const char* valueName) {
    out.Clear();
    size_t n = std::strlen(subkey);
    bool endsWithSlash = n && subkey[n - 1] == '\\';
    // Key and value name are always parted by two backslashes: both "A\B" and "A\B\" with value
    // "V" end as "A\B\\V". An empty value name leaves the entry ending in the two backslashes.
    out.Format(endsWithSlash ? "%d\\%s\\%s" : "%d\\%s\\\\%s", (int32_t)root, subkey, valueName);
}

int32_t LOG_SERVICE AddUninstallFile(const char* path) {
    if (!path || !path[0]) return -1;
    return AddLogEntry(g_Setup.Uninstall.fileList, path);
}

int32_t LOG_SERVICE AddUninstallRegistryKey(uint32_t root, const char* subkey) {
    if (!IsRootKey(root) || !subkey || !subkey[0]) return -1;
    ByteString entry;
    FormatRegistryKeyEntry(entry, root, subkey);
    return AddLogEntry(g_Setup.Uninstall.registryKeyList, entry.CStr());
}

int32_t LOG_SERVICE AddUninstallRegistryValue(uint32_t root, const char* subkey, const char* valueName) {
    // An empty value name is accepted, since it names the key's default value; only null is
    // refused.
    if (!IsRootKey(root) || !subkey || !subkey[0] || !valueName) return -1;
    ByteString entry;
    FormatRegistryValueEntry(entry, root, subkey, valueName);
    return AddLogEntry(g_Setup.Uninstall.registryValueList, entry.CStr());
}

bool HasNewLogEntries() {
    // Folders still waiting in the pending array are not yet in directoryList, so without this
    // step a run that had only created folders would count as having nothing new.
    TakeOverCreatedFolders();
    const UninstallLog& u = g_Setup.Uninstall;
    return !u.fileList.IsEmpty() || !u.directoryList.IsEmpty() || !u.registryKeyList.IsEmpty() ||
           !u.registryValueList.IsEmpty() || !u.sharedList.IsEmpty() || u.backupLines.Length != 0;
}
