// Phase 5: the INI entries of the table of contents.
#include <windows.h>

#include "engine/conditions.h"
#include "engine/entry_texts.h"
#include "engine/install_run.h"
#include "engine/registry_phase.h"
#include "foundation/setup_state.h"
#include "text/variables.h"
#include "uninstall/string_list.h"

// Records and creates an INI file that does not exist yet.
static void CreateMissingFile(ByteString& path) {
    // A path that already exists, file or folder, ends here, so fileList gains only paths absent
    // at this point.
    if (GetFileAttributesA(path.CStr()) != INVALID_FILE_ATTRIBUTES) return;
    AddLogEntry(g_Setup.Uninstall.fileList, path.CStr());
    HANDLE h = CreateFileA(path.CStr(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Entries that pass their condition are expanded in place, so their records keep the expanded
// texts afterwards.
bool WriteIniList(const PtrArray& entries) {
    const int32_t count = entries.Count;
    for (int32_t i = 0; i < count; i++) {
        IniEntry* e = (IniEntry*)entries.At(i);
        if (!EvaluateConditions(e->condition)) continue;
        ExpandFolderPlaceholders(e->file);
        ExpandFolderPlaceholders(e->section);
        ExpandFolderPlaceholders(e->line);
        ByteString key, value;
        // A line without "=" is dropped before CreateMissingFile, so it leaves neither an empty
        // file nor a log entry.
        if (!SplitIniLine(e->line, key, value)) continue;
        CreateMissingFile(e->file);
        WritePrivateProfileStringA(e->section.CStr(), key.CStr(), value.CStr(), e->file.CStr());
        // Progress follows the list position: the second of 4 entries reports 100 * 2 / 4 = 50,
        // while a skipped one reports nothing.
        UpdateProgress((uint32_t)(100 * (i + 1) / count), 0);
    }
    WritePrivateProfileSectionA(nullptr, nullptr, nullptr);  // flush the INI cache
    return true;
}

bool WriteIniEntries() { return WriteIniList(g_Setup.Toc.IniEntries); }
