// The registry step of the removal and RunRemoval, which orders the steps.
#include <windows.h>

#include "format/uninstall_log.h"
#include "uninstaller/removal.h"
#include "uninstaller/uninstall_texts.h"

namespace {

const REGSAM kKeyAccess = KEY_READ | KEY_WRITE | DELETE;

const char* RootName(uint32_t handle) {
    switch (handle) {
        case 0x80000000u: return "HKEY_CLASSES_ROOT";
        case 0x80000001u: return "HKEY_CURRENT_USER";
        case 0x80000002u: return "HKEY_LOCAL_MACHINE";
        default: return "HKEY_USERS";
    }
}

// Deletes `name` under `parent` with everything beneath it (RegDeleteKey
// removes only keys without subkeys on the NT family). True when it is gone.
bool DeleteTree(HKEY parent, const char* name, uint32_t depth) {
    HKEY key;
    LONG r = RegOpenKeyExA(parent, name, 0, kKeyAccess, &key);
    if (r == ERROR_FILE_NOT_FOUND) return true;
    if (r != ERROR_SUCCESS) return false;
    if (depth < 512) {
        char child[256];
        // Always the first subkey: each deletion shifts the others down. A
        // subkey that cannot be deleted is stepped over.
        for (DWORD index = 0;;) {
            DWORD n = sizeof(child);
            if (RegEnumKeyExA(key, index, child, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (!DeleteTree(key, child, depth + 1)) index++;
        }
    }
    RegCloseKey(key);
    return RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

bool IsEmptyKey(HKEY key) {
    DWORD subkeys = 0, values = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return subkeys == 0 && values == 0;
}

struct RegistryWalk {
    RemovalReport& report;
    ByteString path;  // of the key being handled, for the report
    uint32_t root;         // the root's handle value
    uint32_t rootLength;   // the length of the root's name at the start of `path`

    // True when the key at `path` may be deleted (IsRemovableLogKey).
    bool MayDelete() {
        ByteString under = ByteString::FromBytes(path.Data + rootLength, path.Length - rootLength);
        return IsRemovableLogKey(root, under.CStr());
    }

    // Handles the values and subkeys recorded under `node`, open as `key`.
    void Children(HKEY key, const LoggedKey& node, uint32_t depth) {
        for (int32_t i = 0; i < node.values.Count; i++) {
            const LoggedValue& v = *(const LoggedValue*)node.values.At(i);
            if (!ValueIsRemoved(v.flags)) continue;
            LONG r = RegDeleteValueA(key, ((ByteString&)v.name).CStr());
            if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) {
                ByteString what(path);
                what.Append(" value ");
                what.Append(v.name.Length ? v.name : ByteString("(default)"));
                report.Add("Registry: ", what.CStr());
            }
        }
        for (int32_t i = 0; i < node.subkeys.Count; i++) Subkey(key, *(const LoggedKey*)node.subkeys.At(i), depth + 1);
    }

    void Subkey(HKEY parent, const LoggedKey& node, uint32_t depth) {
        if (!node.name.Length || depth > 512) return;
        uint32_t mark = path.Length;
        path.AppendByte('\\');
        path.Append(node.name);
        const char* name = ((ByteString&)node.name).CStr();
        KeyAction action = KeyActionFor(node.flags);
        // A root or a shared key is never deleted: a tree is handled as a
        // key that stays (its recorded children by their own flags), and
        // the refusal is reported.
        bool refused = action != kKeyKeep && !MayDelete();
        if (refused && action == kKeyRemoveTree) action = kKeyRemoveWhenEmpty;
        if (action == kKeyRemoveTree) {
            if (!DeleteTree(parent, name, depth)) report.Add("Registry: ", path.CStr());
        } else {
            HKEY key;
            LONG r = RegOpenKeyExA(parent, name, 0, kKeyAccess, &key);
            if (r == ERROR_SUCCESS) {
                Children(key, node, depth);
                bool empty = IsEmptyKey(key);
                RegCloseKey(key);
                if (refused)
                    report.Refused("Registry (a shared key, kept): ", path.CStr());
                else if (action == kKeyRemoveWhenEmpty && empty && RegDeleteKeyA(parent, name) != ERROR_SUCCESS)
                    report.Add("Registry: ", path.CStr());
            } else if (r != ERROR_FILE_NOT_FOUND) {
                report.Add("Registry: ", path.CStr());
            }
        }
        path.Resize(mark);
    }
};

}  // namespace

void RemoveRegistry(const LoggedKey* roots, RemovalReport& report) {
    for (uint32_t i = 0; i < ulog::kRootCount; i++) {
        ByteString name(RootName(ulog::kRootHandles[i]));
        RegistryWalk walk{report, name, ulog::kRootHandles[i], name.Length};
        walk.Children((HKEY)(uintptr_t)ulog::kRootHandles[i], roots[i], 0);
    }
}

void RunRemoval(const UninstallLogData& log, const OwnFile& own, RemovalProgress progress, RemovalReport& report) {
    PathSet handled;
    struct Step {
        int32_t text;
        uint32_t percent;
    };
    static const Step kSteps[] = {{kTextShared, 0}, {kTextFiles, 20}, {kTextRegistry, 60}, {kTextFolders, 85}};
    if (progress) progress(kSteps[0].text, kSteps[0].percent);
    RemoveSharedFiles(log.sections[kLoggedShared], handled, report);
    RestoreBackups(log.sections[kLoggedBackups], handled, report);
    if (progress) progress(kSteps[1].text, kSteps[1].percent);
    RemoveFiles(log.sections[kLoggedFiles], handled, own, report);
    if (progress) progress(kSteps[2].text, kSteps[2].percent);
    RemoveRegistry(log.roots, report);
    if (progress) progress(kSteps[3].text, kSteps[3].percent);
    RemoveDirectories(log.sections[kLoggedDirectories], own, report);
    if (progress) progress(kSteps[3].text, 100);
}
