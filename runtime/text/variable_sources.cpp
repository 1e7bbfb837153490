// Sourced variables: the one-time read of an INI key, a registry value or a
// file search, and the Evaluating guard against self-reference.
#include "foundation/state/setup_state.h"
#include "fsutil/dir_list.h"
#include "fsutil/file_search.h"
#include "text/source_readers.h"
#include "text/variables.h"

// EvaluateVariable resolves a sourced record once: it expands the placeholders in the record's
// default text and source fields, lets the reader for its source fill `text` or `number`, then
// derives one from the other and marks the record constant. While variables are being expanded the
// record is marked as evaluating, so a record that refers to itself, directly or through others,
// ends the recursion with its current text.
static const char* const kFindingFileFallback = "Searching for %s...";

// "<\0>" separators of a folder list become NUL bytes.
static void SplitFolderList(ByteString& list) {
    // The replacement is a C string and cannot carry a NUL, so "\r" stands in until the byte
    // replacement below.
    list.Replace("<\\0>", "\r", 0, 0, true);
    list.ReplaceByte('\r', 0, 0, 0);
}

// INI sources. TestExists (kind Number): a key whose value is "0" exists, a
// missing key does not.
static void ReadIniSource(Variable* v) {
    const char* file = v->sourceFile.CStr();
    const char* section = v->sourceLocation.CStr();
    const char* key = v->sourceKey.CStr();
    if (v->kind == kKindNumber && (v->sourceFlags & kVarTestExists)) {
        ByteString got;
        // Two reads with different defaults tell a stored "0" from a missing key. A stored "0"
        // comes back as "0" both times and counts as existing; a missing key returns "0", then
        // "1", and gives 0.
        IniReadText(file, section, key, "0", got);
        if (!got.Equals("0", true)) {
            v->number = 1;
            return;
        }
        IniReadText(file, section, key, "1", got);
        v->number = got.Equals("1", true) ? 0 : 1;
        return;
    }
    if (v->kind == kKindNumber) {
        v->number = IniReadNumber(file, section, key, ParseDecimal(v->defaultText));
        return;
    }
    IniReadText(file, section, key, v->defaultText.CStr(), v->text);
}

// The first four bytes of registry data as a little-endian number, shorter
// data zero-extended.
int32_t RegistryDataNumber(const ByteString& data) {
    uint32_t n = 0;
    // The bytes 10 27 (hex) give 0x10 + 0x2700 = 10000.
    for (uint32_t i = 0; i < 4 && i < data.Length; i++) n |= (uint32_t)data.Data[i] << (8 * i);
    return (int32_t)n;
}

static void ReadRegistrySource(Variable* v) {
    // For registry sources `sourceFile` holds the root handle as decimal text, not a file name.
    uint32_t root = (uint32_t)ParseDecimal(v->sourceFile);
    const char* subkey = v->sourceLocation.CStr();
    if (v->kind == kKindNumber && (v->sourceFlags & (kVarTestExists | kVarTestValueExists))) {
        // When both test flags are set, the key test wins and the value name is ignored.
        if (v->sourceFlags & kVarTestExists) v->number = RegistryKeyExists(root, subkey) ? 1 : 0;
        else v->number = RegistryValueExists(root, subkey, v->sourceKey.CStr()) ? 1 : 0;
        return;
    }
    ByteString data;
    bool ok = ReadRegistryValue(root, subkey, v->sourceKey.CStr(), &data) == 1;
    if (v->kind == kKindNumber) {
        v->number = ok ? RegistryDataNumber(data) : ParseDecimal(v->defaultText);
        return;
    }
    if (!ok) {
        v->text.Assign(v->defaultText);
        return;
    }
    // Text ends at the first NUL, so the stored terminator is dropped and a multi-string value
    // gives just its first entry.
    uint32_t end = data.FindByte(0, 0);
    v->text.AssignBytes(data.Data, end == kNotFound ? data.Length : end);
}

// File search over the NUL-separated folder list (ending with an empty
// entry), then, unless ListedFoldersOnly, over the fixed drives.
static void ReadFileSearchSource(Variable* v) {
    void* busy = nullptr;
    if (!g_Setup.Silent) {
        // The wording comes from the variable if it is known, else from message 175.
        const char* format = GetVariableText("<__Internal_FindingFile__>");
        if (!format) format = g_Setup.Message(175, kFindingFileFallback);
        ByteString shown;
        shown.Format(format, v->sourceFile.CStr());
        busy = OpenBusyDialog(shown.CStr());
    }
    ByteString name(v->sourceFile);
    ByteString list(v->sourceLocation);  // copied: handlers may change the record
    ByteString found;
    bool hit = false;
    // Stops at the first hit, an empty entry or the end. For "C:\A", NUL, "D:\B", NUL the entries
    // start at 0 and 5, and `at` then reaches the length, 10. An entry is never empty inside the
    // loop, so its last byte can be read.
    for (uint32_t at = 0; !hit && at < list.Length && list.Data[at];) {
        uint32_t end = list.FindByte(0, at);
        if (end == kNotFound) end = list.Length;
        ByteString folder = ByteString::FromBytes(list.Data + at, end - at);
        if (folder.Data[folder.Length - 1] != (uint8_t)kDirSeparator) folder.AppendByte(kDirSeparator);
        hit = SearchFile(folder.CStr(), name.CStr(), &found) == 1;
        at = end + 1;
    }
    if (!hit && !(v->sourceFlags & kVarListedFoldersOnly))
        hit = SearchFixedDrives(name.CStr(), &found) == 1;
    if (hit) {
        v->number = 1;
        if (v->sourceFlags & kVarDriveOnly) {
            // The placeholder letter is overwritten by the first byte found: "D:\Tools\" gives
            // "D:".
            v->text.Assign("?:");
            v->text.Data[0] = found.At(0);
        } else {
            if (found.Length && found.Data[found.Length - 1] == (uint8_t)kDirSeparator)
                found.Resize(found.Length - 1);
            v->text.Assign(found);
        }
    } else {
        v->number = 0;
        v->text.Assign(v->defaultText);
    }
    if (busy) CloseBusyDialog(busy);
}

void EvaluateVariable(int32_t index) {
    Variable* v = (Variable*)g_Setup.Variables.At(index);
    if (!v || v->source == kSourceConstant) return;

    ExpandFolderPlaceholders(v->defaultText);
    ExpandFolderPlaceholders(v->sourceKey);
    ExpandFolderPlaceholders(v->sourceLocation);
    ExpandFolderPlaceholders(v->sourceFile);
    ExpandInstallerPlaceholders(v->defaultText);
    ExpandInstallerPlaceholders(v->sourceKey);
    ExpandInstallerPlaceholders(v->sourceLocation);
    SplitFolderList(v->sourceLocation);
    // Closes the last folder with a NUL, after the split so that it stays a real byte.
    if (v->source == kSourceFileSearch) v->sourceLocation.AppendByte(0);
    ExpandInstallerPlaceholders(v->sourceFile);

    // Reached through ExpandVariables below when the record's own name turns up while it is being
    // resolved.
    if (v->source == kSourceEvaluating) return;  // a self-reference: keep the current text

    int32_t source = v->source;
    v->source = kSourceEvaluating;
    ExpandVariables(v->defaultText);
    ExpandVariables(v->sourceKey);
    ExpandVariables(v->sourceLocation);
    ExpandVariables(v->sourceFile);
    // The mark covers only the expansion; the reader is chosen from the saved source.
    v->source = source;

    switch (source) {
        case kSourceIniFile: ReadIniSource(v); break;
        case kSourceRegistry: ReadRegistrySource(v); break;
        case kSourceFileSearch: ReadFileSearchSource(v); break;
        default: break;
    }
    v->source = kSourceConstant;
    // The kind decides which side wins: a Number file search ends with text "1" or "0" instead of
    // the path, and a text record gets its number from its text.
    if (v->kind == kKindNumber) v->text = FormatDecimal(v->number);
    else v->number = ParseDecimal(v->text);
}
