// Phase 7: the shortcuts of the table of contents.
#include <windows.h>

#include "engine/shared/conditions.h"
#include "engine/phases/entry_texts.h"
#include "engine/phases/run_progress.h"
#include "engine/phases/shortcuts.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "foundation/state/records.h"
#include "text/variables.h"
#include "foundation/string_list.h"
#include "uninstall/uninstall_log.h"

// True when the path names an existing file or folder.
static bool Exists(ByteString& path) { return GetFileAttributesA(path.CStr()) != INVALID_FILE_ATTRIBUTES; }

// One entry whose condition holds. -1 when its link failed, 0 when its target
// is missing (nothing attempted), 1 when the link was saved.
static int32_t MakeShortcut(ShortcutEntry* e) {
    // The texts are expanded in the entry itself, before the icon is split off and the target
    // looked up, since both need the real paths.
    ExpandFolderPlaceholders(e->target);
    ExpandFolderPlaceholders(e->linkPath);
    ExpandFolderPlaceholders(e->arguments);
    ExpandFolderPlaceholders(e->workingFolder);
    ExpandFolderPlaceholders(e->iconLocation);
    ByteString iconPath;
    int32_t iconIndex = 0;
    SplitIconLocation(e->iconLocation, iconPath, iconIndex);
    // Tested before the folder is made, so a skipped entry leaves no empty program folder behind.
    if (!Exists(e->target)) {
        RunLogLine("shortcut", "skipped (its target is missing):", e->linkPath.CStr());
        return 0;
    }
    ByteString folder;
    if (LinkFolder(e->linkPath, folder)) CreateDirectoryPath(folder.CStr(), true);
    if (!CreateShellLink(e->target.CStr(), e->linkPath.CStr(), "", e->workingFolder.CStr(),
                         iconPath.CStr(), iconIndex, e->arguments.CStr())) {
        RunLogLine("shortcut", "failed:", e->linkPath.CStr());
        return -1;
    }
    RunLogLine("shortcut", "created:", e->linkPath.CStr(), e->target.CStr());
    // Logged only after a successful save, so this entry adds nothing to the uninstall log's
    // fileList when its link was not written.
    AddLogEntry(g_Setup.Uninstall.fileList, e->linkPath.CStr());
    return 1;
}

bool CreateShortcutList(const PtrArray& entries) {
    UpdateProgress(0, 0);
    // Must stand before the loop: with no file at the uninstaller's path, a link to it would fail
    // the target test in MakeShortcut and be skipped.
    CreateUninstallerPlaceholder();
    const int32_t count = entries.Count;
    int32_t failures = 0;
    for (int32_t i = 0; i < count; i++) {
        ShortcutEntry* e = (ShortcutEntry*)entries.At(i);
        if (!EvaluateConditions(e->condition)) continue;
        int32_t r = MakeShortcut(e);
        if (r < 0) failures++;
        // i + 1 counts the entries passed over too, so the bar follows the place in the list: the
        // third of 8 gives 300 / 8 = 37. count cannot be 0 inside the loop.
        if (r != 0) UpdateProgress((uint32_t)(100 * (i + 1) / count), 0);
    }
    // Taken away once no further target test can depend on it.
    RemoveUninstallerPlaceholder();
    UpdateProgress(100, 0);
    return failures == 0;
}

bool CreateShortcuts() { return CreateShortcutList(g_Setup.Toc.Shortcuts); }

bool RunShortcutPhase() {
    if (!CreateShortcuts())
        ShowError(g_Setup.ProgressWindow,
                  g_Setup.Message(kMsgShortcutError, "Some shortcuts could not be created."), nullptr);
    return true;
}
