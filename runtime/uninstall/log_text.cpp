// BuildLogText: the log text of format/uninstall_log.h, with the page block,
// sealed twice.
#include "format/uninstall_log.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "uninstall/registry_log.h"
#include "uninstall/uninstaller_page.h"
#include "uninstall/uninstall_log.h"

using namespace ulog;

// The expansion works on g_Setup.Toc.UninstallRoot itself, through the reference, so the stored
// template is replaced by its expanded text and a later call expands that again. With
// omitUninstallRoot set the stored text is left untouched.
ByteString ExpandedUninstallRoot() {
    if (g_Setup.Uninstall.omitUninstallRoot) return ByteString();
    ByteString& t = g_Setup.Toc.UninstallRoot;
    ExpandInstallerPlaceholders(t);
    ExpandVariables(t);
    ExpandFolderPlaceholders(t);
    return t;
}

// The buffer must hold 260 bytes: at most 259 are copied, a longer path is cut, and the NUL always
// fits.
void UninstallerPath(char* buffer260) {
    ByteString u("<UninstallerName>");
    ExpandInstallerPlaceholders(u);  // expands the template in place: pass 2, 1, 3
    uint32_t n = u.Length < 259 ? u.Length : 259;
    for (uint32_t i = 0; i < n; i++) buffer260[i] = (char)u.Data[i];
    buffer260[n] = 0;
}

// The list is emptied once written, so composing the text a second time would give an empty
// section.
static void AppendNewestFirst(ByteString& out, StringList& list) {
    AppendEntriesNewestFirst(out, list, false);
    list.Clear();
}

static bool HasPluginRegistryEntries() {
    return !g_Setup.Uninstall.registryKeyList.IsEmpty() || !g_Setup.Uninstall.registryValueList.IsEmpty();
}

// The registry part: nothing when the registry phase has not started and
// the plug-in recorded nothing.
static void AppendRegistryPart(ByteString& out) {
    UninstallLog& u = g_Setup.Uninstall;
    if (!u.registryRecorded) {
        ClearRegistryTrees();  // the trees describe the package, not the system
        if (!HasPluginRegistryEntries()) return;
    }
    // The plug-in entries must be in the trees before the write, which empties them when it is
    // done.
    InsertPluginRegistryEntries();
    WriteRegistryTrees(out);
}

void ComposeLogText(ByteString& out) {
    TakeOverCreatedFolders();
    UninstallLog& u = g_Setup.Uninstall;
    out.Clear();
    out.Append(g_Setup.Toc.AppName);
    out.AppendByte(0);
    out.Append(kVersion);
    out.AppendByte(0);
    out.Append(ExpandedUninstallRoot());
    out.AppendByte(0);
    out.Append(kLineEnd);

    out.Append(kSharedHeader);
    AppendNewestFirst(out, u.sharedList);
    out.Append(kBackupsHeader);
    // These lines are already joined text, not a list, and the line end follows only when there
    // are any.
    if (u.backupLines.Length) {
        out.Append(u.backupLines);
        out.Append(kLineEnd);
    }
    u.backupLines.Clear();
    out.Append(kFilesHeader);
    AppendNewestFirst(out, u.fileList);
    out.Append(kDirectoriesHeader);
    AppendNewestFirst(out, u.directoryList);
    out.Append(kRegistryHeader);
    AppendRegistryPart(out);
}

// Reading goes the other way: two unsealings, then the page block, then the text. The text is
// composed in a buffer of its own, and both seals cover page block and text together.
int32_t BuildLogText(ByteString& out) {
    ByteString text;
    ComposeLogText(text);
    out.Clear();
    BuildUninstallerPageBlock(out);
    out.Append(text);
    out.Seal();
    out.Seal();
    return 1;
}
