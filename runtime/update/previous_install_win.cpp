// The start-up checks of installed copies and update targets, on the
// registry; the removal through the installed uninstaller.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "text/source_readers.h"
#include "text/variables.h"
#include "uninstall/uninstaller_run.h"
#include "update/previous_install.h"

namespace {

// The product key opened for reading, or null.
HKEY OpenProductKey() {
    HKEY key = nullptr;
    ByteString subkey = g_Setup.Toc.ProductSubkey;
    // A missing key and a refused one both end as null, so callers treat either as no
    // installation. A key that is returned must be closed by the caller.
    if (RegOpenKeyExA((HKEY)(uintptr_t)g_Setup.Toc.ProductRoot, subkey.CStr(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Reads the version value into `out` (at most 259 bytes of text).
bool ReadVersionValue(HKEY key, ByteString& out) {
    char buffer[260] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored data
    // has no terminator. Longer data makes the query fail, and the value then counts as
    // unreadable.
    DWORD size = sizeof(buffer) - 1, type = 0;
    ByteString name = g_Setup.Toc.VersionValueName;
    if (RegQueryValueExA(key, name.CStr(), nullptr, &type, (BYTE*)buffer, &size) != ERROR_SUCCESS) return false;
    out.Assign(buffer);
    return true;
}

bool FileExists(const char* path) { return path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool RemovePreviousInstallation(bool silent, const char* path) {
    // A silent setup overrides the caller's choice, so no question is asked even when false was
    // passed.
    if (g_Setup.Silent) silent = true;
    ByteString product = g_Setup.Toc.AppName;
    if (!silent) {
        ByteString text;
        const char* format = MessageFromVariable("<__Internal_AlreadyInstalled__>", kMsgAlreadyInstalled, 2);
        ByteString question(format);
        // The line-break markers are replaced before the product name goes in, so a name is never
        // altered by the replacement.
        question.Replace("<\\n>", "\n", 0, question.Length, true);
        text.Format(question.CStr(), product.CStr(), product.CStr());
        int32_t answer = ShowMessage(nullptr, text.CStr(), nullptr, kMbYesNoCancel);
        if (answer == kIdCancel) {
            g_Setup.EndReason = kEndCancelled;
            return false;
        }
        // No keeps the installed copy and carries on with the setup; only Cancel ends it here.
        if (answer == kIdNo) return true;
    }
    char uninstaller[260] = {};
    // A given path takes precedence over the search, and is cut to 259 characters to fit the
    // buffer with its terminator.
    if (path && path[0]) lstrcpynA(uninstaller, path, sizeof(uninstaller));
    else FindInstalledUninstaller(uninstaller);
    if (!FileExists(uninstaller)) {
        if (!silent) ShowMessage(nullptr, kMsgUninstallerNotFound, nullptr, kMbOk | kMbIconHand);
        // Failing to find or start the uninstaller does not stop the setup; the new copy is then
        // installed over the old one.
        return true;
    }
    int32_t code = RunUninstaller(uninstaller, silent ? "/SILENT /NOREMOVE" : "", CREATE_DEFAULT_ERROR_MODE);
    if (code == -1) {
        if (!silent) ShowMessage(nullptr, kMsgUninstallerNotStarted, nullptr, kMbOk | kMbIconHand);
        return true;
    }
    if (code == -2) return false;  // the application is ending
    // Exit code 0 is taken to mean that the old copy is still there, so an interactive run asks
    // once more; other codes go straight on.
    if (silent || code != 0) return true;
    ByteString text;
    text.Format(MessageFromVariable("<__Internal_InstallationNotRemoved__>", kMsgNotRemoved, 1), product.CStr());
    // No is the default button, so pressing Enter without reading ends the setup rather than
    // installing over the old copy.
    return ShowMessage(nullptr, text.CStr(), nullptr, kMbYesNo | 0x100 /* MB_DEFBUTTON2 */) == kIdYes;
}

bool CheckPreviousInstallation() {
    const Toc& t = g_Setup.Toc;
    // With neither a key nor a value name there is nothing to look for. This comes before the
    // update test, so such update packages pass unchecked too.
    if (!t.ProductSubkey.Length && !t.VersionValueName.Length) return true;
    if (t.PackageKind & kKindUpdate) return CheckUpdateTarget();
    HKEY key = OpenProductKey();
    if (!key) {
        SetAsideUninstaller();
        return true;
    }
    // When a value name is set, the key alone does not prove an installation: the value must be
    // readable as well. Its text is not compared here.
    if (t.VersionValueName.Length) {
        ByteString version;
        if (!ReadVersionValue(key, version)) {
            RegCloseKey(key);
            SetAsideUninstaller();
            return true;
        }
    }
    RegCloseKey(key);
    return RemovePreviousInstallation(false, nullptr);
}

bool CheckUpdateTarget() {
    Toc& t = g_Setup.Toc;
    ByteString product = t.AppName, missing;
    missing.Format(kMsgUpdateTargetMissing, product.CStr());
    if (HKEY key = OpenProductKey()) {
        // Without a value name or supported versions, the existence of the key is all that is
        // required.
        if (!t.VersionValueName.Length && !t.SupportedVersions.Length) {
            RegCloseKey(key);
            return true;
        }
        ByteString installed;
        // With an empty value name this reads the key's default value. A failed read falls through
        // to the same handling as a missing key.
        bool read = ReadVersionValue(key, installed);
        RegCloseKey(key);
        if (read) {
            if (!t.SupportedVersions.Length) return true;
            return (g_Setup.Options & kOptVersionRange) ? CheckVersionRange(installed) : CheckVersionList(installed);
        }
    }
    if (t.UpdateFallback) {
        // The kind bit and the variable change together, so that code and package texts agree.
        // ConfirmInstallation tests the same bit and would then speak of installing, not updating.
        t.PackageKind &= ~kKindUpdate;
        SetVariableNumber("<IsUpdate>", 0);
        SetAsideUninstaller();
        return true;
    }
    ShowMessage(nullptr, missing.CStr(), nullptr, kMbOk | kMbIconHand);
    return false;
}

int32_t ReadDestinationFromRegistry() {
    if (!(g_Setup.Options & kOptDestinationFromRegistry)) return 1;
    Toc& t = g_Setup.Toc;
    // Expanded in place, so the settings hold the final names from here on.
    ExpandVariables(t.DestinationSubkey);
    ExpandVariables(t.DestinationValue);
    ByteString data;
    if (ReadRegistryValue(t.DestinationRoot, t.DestinationSubkey.CStr(), t.DestinationValue.CStr(), &data) == 1) {
        ByteString dir;
        dir.Assign((const char*)data.CStr());  // the text up to its terminator
        // InstallDir gets a closing backslash: "C:\App" becomes "C:\App\", while "C:\" stays as it
        // is. The length test keeps the index valid for an empty text.
        if (dir.Length && dir.Data[dir.Length - 1] != '\\') dir.AppendByte('\\');
        g_Setup.InstallDir = dir;
        return 1;
    }
    // A directory already set serves as the default when the registry has none.
    if (g_Setup.InstallDir.Length) return 1;
    ShowMessage(nullptr, MessageFromVariable("<__Internal_DirNotFound__>", kMsgDirNotFound, 0), nullptr,
                kMbOk | kMbIconHand);
    return -20;
}
