// The file operations attached to wizard events.
#include <windows.h>
#include <shellapi.h>

#include "engine/shared/conditions.h"
#include "engine/phases/registrations.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "text/variables.h"
#include "foundation/string_list.h"

namespace {

// No confirmation, no confirm-mkdir, no error UI, allow undo.
const FILEOP_FLAGS kShellFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | FOF_ALLOWUNDO;
static_assert(kShellFlags == 0x650, "the shell operation flags");

// A one-item list closed by two NULs.
ByteString PathList(const ByteString& path) {
    ByteString list(path);
    list.AppendByte(0);
    list.AppendByte(0);
    return list;
}

bool IsFolder(const char* path) {
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// AddFontResource, then WM_FONTCHANGE to the top-level windows. The
// broadcast gives up on a hung window instead of waiting for it forever.
void RegisterFont(const char* path) {
    AddFontResourceA(path);
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
}

// Operations 0 to 3 through the shell. Returns 1 for a copy that created
// its destination.
int32_t ShellOperation(const FileOperation& op) {
    static const UINT kFunctions[] = {FO_COPY, FO_DELETE, FO_MOVE, FO_RENAME};
    ByteString source = PathList(op.source);
    ByteString target = PathList(op.destination);
    ByteString destination(op.destination);
    bool existed = FileExists(destination.CStr());
    SHFILEOPSTRUCTA sh = {};
    sh.hwnd = (HWND)g_Setup.Window;
    sh.wFunc = kFunctions[op.operation];
    sh.pFrom = (const char*)source.Data;
    sh.pTo = op.operation == kFileOpDelete ? nullptr : (const char*)target.Data;
    sh.fFlags = kShellFlags;
    int result = SHFileOperationA(&sh);
    int32_t created = 0;
    if (op.operation == kFileOpCopy && result == 0 && !sh.fAnyOperationsAborted && !existed) {
        created = 1;
        if (FileExists(destination.CStr()) && !IsFolder(destination.CStr()))
            AddLogEntry(g_Setup.Uninstall.fileList, destination.CStr());
    }
    if ((op.operation == kFileOpCopy || op.operation == kFileOpMove) && IsFontDestination(op.destination))
        RegisterFont(destination.CStr());
    return created;
}

}  // namespace

int32_t RunFileOperations(int32_t event) {
    int32_t created = 0;
    PtrArray& ops = g_Setup.Toc.FileOperations;
    for (int32_t i = 0; i < ops.Count; i++) {
        FileOperation* op = (FileOperation*)ops.At(i);
        if (op->event != event || event == -1) continue;
        if (!EvaluateConditions(op->condition)) continue;
        ExpandStandard(op->source);
        ExpandStandard(op->destination);
        op->event = -1;  // runs once
        switch (op->operation) {
            case kFileOpCreateFolder:
                CreateDirectoryPath(op->source.CStr(), true);
                created++;
                break;
            case kFileOpRemoveFolder:
                RemoveDirectoryA(op->source.CStr());
                break;
            case kFileOpCopy:
            case kFileOpDelete:
            case kFileOpMove:
            case kFileOpRename:
                created += ShellOperation(*op);
                break;
            default:
                break;  // an unknown operation does nothing
        }
    }
    return created;
}
