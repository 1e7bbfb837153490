// Phase 5: the INI entries of the table of contents.
#include <windows.h>

#include "engine/shared/conditions.h"
#include "engine/phases/entry_texts.h"
#include "engine/phases/run_progress.h"
#include "engine/phases/registry_phase.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "uninstall/kept_files.h"
#include "foundation/string_list.h"

// The full path of the INI file `file` names. A bare name (no folder, not
// absolute) is in the Windows folder, where the profile functions look for
// it; any other path is made full against the current directory. Both the
// record and the writes use this path, so the file recorded is the file
// written.
static void IniFilePath(const ByteString& file, ByteString& full) {
    ByteString name(file);
    bool bare = name.Length && name.FindByte('\\', 0) == kNotFound && name.FindByte('/', 0) == kNotFound &&
                !(name.Length >= 2 && name.Data[1] == ':');
    if (bare) {
        char windows[MAX_PATH + 1] = {};
        UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
        if (n && n < MAX_PATH) {
            full.Assign(windows);
            if (full.Data[full.Length - 1] != '\\') full.AppendByte('\\');
            full.Append(name);
            return;
        }
    }
    char buffer[MAX_PATH + 1] = {};
    char* part = nullptr;
    DWORD n = name.Length ? GetFullPathNameA(name.CStr(), MAX_PATH, buffer, &part) : 0;
    if (n && n < MAX_PATH) full.Assign(buffer);
    else full.Assign(name);
}

// Records and creates an INI file that does not exist yet.
static void CreateMissingFile(ByteString& path) {
    if (GetFileAttributesA(path.CStr()) != INVALID_FILE_ATTRIBUTES) return;
    AddLogEntry(g_Setup.Uninstall.fileList, path.CStr());
    HANDLE h = CreateFileA(path.CStr(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

bool WriteIniList(const PtrArray& entries) {
    const int32_t count = entries.Count;
    for (int32_t i = 0; i < count; i++) {
        IniEntry* e = (IniEntry*)entries.At(i);
        if (!EvaluateConditions(e->condition)) continue;
        ExpandFolderPlaceholders(e->file);
        ExpandFolderPlaceholders(e->section);
        ExpandFolderPlaceholders(e->line);
        ByteString key, value;
        if (!SplitIniLine(e->line, key, value)) continue;
        ByteString file;
        IniFilePath(e->file, file);
        KeepFileCopy(file.CStr());  // an existing file, before its first change
        CreateMissingFile(file);
        BOOL written = WritePrivateProfileStringA(e->section.CStr(), key.CStr(), value.CStr(), file.CStr());
        if (g_RunLog.File) {
            ByteString where(file);
            where.Append(" [");
            where.Append(e->section);
            where.Append("] ");
            where.Append(key);
            if (written) RunLogLine("ini", "written:", where.CStr());
            else RunLogError("ini", where.CStr(), GetLastError());
        }
        UpdateProgress((uint32_t)(100 * (i + 1) / count), 0);
    }
    WritePrivateProfileSectionA(nullptr, nullptr, nullptr);  // flush the INI cache
    return true;
}

bool WriteIniEntries() { return WriteIniList(g_Setup.Toc.IniEntries); }
