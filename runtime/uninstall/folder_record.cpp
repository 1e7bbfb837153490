// The directories that CreateDirectoryPath creates go into directoryList.
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "uninstall/uninstall_log.h"

static void RecordCreatedDirectory(const char* fullPath) {
    AddLogEntry(g_Setup.Uninstall.directoryList, fullPath);
}

// The pending entries are owned ByteStrings, so each is deleted once its path is logged, in array
// order. Clearing the array afterwards keeps a repeated call from logging a folder twice.
void TakeOverCreatedFolders() {
    PtrArray& pending = CreatedFolders();
    for (int32_t i = 0; i < pending.Count; i++) {
        ByteString* p = (ByteString*)pending.At(i);
        AddLogEntry(g_Setup.Uninstall.directoryList, p->CStr());
        delete p;
    }
    pending.Clear();
    SetFolderRecorder(&RecordCreatedDirectory);
}
