// ReadToc: locate, load, unseal twice, parse into g_Setup.
//
// Parsing order: the four registry trees (HKCR, HKCU, HKLM, HKU), the lists
// of shortcuts, INI entries, text edits, file operations, variables, actions
// and prerequisites, then the settings block. Bytes after the settings block
// are ignored. A count or field that runs past the end stops the reader with
// kTocDamaged (what was read before stays in the lists).
#include "package/toc.h"

#include <new>

#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "package/toc_records.h"
#include "package/toc_settings.h"
#include "text/variables.h"

namespace {

// Reads a list: a count, then that many records appended to `list`.
template <typename R>
void ReadList(TocCursor& c, PtrArray& list, R* (*read)(TocCursor&), uint32_t minBytes) {
    uint32_t n = c.Count(minBytes);
    for (uint32_t i = 0; i < n && !c.Damaged; i++) {
        R* r = read(c);
        if (r) list.Insert(r, -1);
    }
}

// The variable list: each record is prepared (folder placeholders, constant
// values, the <IT_Type> side effect) before it joins the variable table.
void ReadVariables(TocCursor& c) {
    uint32_t n = c.Count(kMinVariable);
    for (uint32_t i = 0; i < n && !c.Damaged; i++) {
        Variable* v = ReadVariableFields(c);
        if (!v) return;
        PrepareVariableRecord(v);
        g_Setup.Variables.Insert(v, -1);
    }
}

// Frees every record of a list by its schema (records.h) and empties it.
template <typename R>
void FreeRecords(PtrArray& list) {
    for (int32_t i = 0; i < list.Count; i++) FreeRecord((R*)list.At(i));
    list.Clear();
}

}  // namespace

int32_t ParseToc(ByteString& plain) {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    s.SelectedInstallType = 2;
    SetVariableText("<IT_Typical>", "1");
    SetVariableText("<IT_Minimal>", "0");
    SetVariableText("<IT_Custom>", "0");
    SetVariableNumber("<IT_Type>", 2);

    TocCursor c(plain);
    for (uint32_t i = 0; i < 4 && !c.Damaged; i++) {
        t.RegistryTrees[i].root = 0x80000000u + i;
        ReadKeyBody(c, t.RegistryTrees[i], s.RegistryItemCounter);
    }
    ReadList(c, t.Shortcuts, ReadShortcutEntry, kMinShortcut);
    ReadList(c, t.IniEntries, ReadIniEntry, kMinIniEntry);
    ReadList(c, t.TextEdits, ReadTextEdit, kMinTextEdit);
    ReadList(c, t.FileOperations, ReadFileOperation, kMinFileOperation);
    ReadVariables(c);
    ReadList(c, t.Actions, ReadActionRecord, kMinAction);
    ReadList(c, t.Prerequisites, ReadPrerequisite, kMinPrerequisite);
    ReadSettings(c, t, SettingHomesOf(s));
    if (c.Damaged) return kTocDamaged;

    t.SystemInfoCollected = 0;
    SetVariableNumber("<IsUpdate>", (t.PackageKind & kKindUpdate) ? 1 : 0);
    if (t.SilentFlag) s.Silent = 1;
    // The plug-in service table takes its copy of Silent when it is built.
    return kTocOk;
}

int32_t ReadTocFrom(const char* path) {
    if (LocatePackageIn(path) != kLocateOk) return kTocNotLocated;
    const ByteString& header = g_Setup.PackageHeader;
    uint32_t offset = header.ReadU32BE(layout::hdr::kTocOffset);
    uint32_t length = header.ReadU32BE(layout::hdr::kTocLength);
    if (offset == 0 || length == 0 || offset == kNotFound || length == kNotFound) return kTocNoTable;
    ByteString block;
    // A range that the file does not hold in full is a failed read too.
    if (block.LoadFileRange(path, offset, length) != 1 || block.Length != length) return kTocLoadFailed;
    if (!block.Unseal() || !block.Unseal()) return kTocChecksum;
    return ParseToc(block);
}

int32_t ReadToc() { return ReadTocFrom(g_Setup.ExePath.CStr()); }

void ClearToc() {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    for (RegistryKey& tree : t.RegistryTrees) FreeKeyContents(tree);
    FreeRecords<ShortcutEntry>(t.Shortcuts);
    FreeRecords<IniEntry>(t.IniEntries);
    FreeRecords<TextEdit>(t.TextEdits);
    FreeRecords<FileOperation>(t.FileOperations);
    FreeRecords<ActionRecord>(t.Actions);
    FreeRecords<Prerequisite>(t.Prerequisites);
    for (int32_t i = 0; i < s.Variables.Count; i++) delete (Variable*)s.Variables.At(i);
    s.Variables.Clear();
    // Back to the state before any read: the settings as constructed.
    t.~Toc();
    new (&t) Toc;
    s.WindowTitle.Clear();
    s.InstallDir.Clear();
    s.ProgramGroup.Clear();
    s.UninstallerName.Clear();
    s.Options = 0;
    s.RegistryItemCounter = 0;
    s.SelectedInstallType = 2;
}
