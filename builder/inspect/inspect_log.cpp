/*
 * Prints the log an uninstaller carries, as text. ReadUninstallLog does the parsing and fills one
 * UninstallLogData; InspectUninstallLog sorts its result into no log, damaged or readable, and
 * then prints the parts in turn: summary, four entry sections, registry trees. PrintKey walks each
 * tree recursively. Nothing goes to `out` until the log has been read successfully, so a caller
 * that gets kNoLogHere can try the file as something else.
 */
#include "inspect/inspect_log.h"

#include "format/uninstall_log.h"
#include "inspect/inspect_text.h"
#include "uninstall/log_reader.h"

namespace {

// The flags of a logged key or value (format/uninstall_log.h).
const BitName kLogFlagBits[] = {
    {ulog::kFlagRemove, "Remove"},
    {ulog::kFlagRecorded, "Recorded"},
    {ulog::kFlagRemoveTree, "RemoveTree"},
    {ulog::kFlagCode3, "Code3"},
};
std::string LogFlags(uint32_t flags) { return BitNames(flags, kLogFlagBits, sizeof(kLogFlagBits) / sizeof(kLogFlagBits[0]), "+"); }

// Indexed like d.sections, so the order must match the order of the sections in the log.
const char* const kSectionNames[4] = {"Shared", "Backups", "Files", "Directories"};

// Prints a key's values before its subkeys, two spaces per depth. The "%*s" with an empty string
// produces the indentation: the first call passes depth 2, giving four spaces, which puts the
// lines beneath the root name at two.
void PrintKey(FILE* out, const LoggedKey& key, int depth) {
    for (int32_t i = 0; i < key.values.Count; i++) {
        const LoggedValue* v = (const LoggedValue*)key.values.At(i);
        std::fprintf(out, "%*svalue \"%s\" flags %s\n", depth * 2, "", ByteString(v->name).CStr(), LogFlags(v->flags).c_str());
    }
    for (int32_t i = 0; i < key.subkeys.Count; i++) {
        const LoggedKey* k = (const LoggedKey*)key.subkeys.At(i);
        std::fprintf(out, "%*skey \"%s\" flags %s\n", depth * 2, "", ByteString(k->name).CStr(), LogFlags(k->flags).c_str());
        PrintKey(out, *k, depth + 1);
    }
}

}  // namespace

InspectLogResult InspectUninstallLog(const char* path, FILE* out) {
    UninstallLogData d;
    int32_t r = ReadUninstallLog(path, d);
    if (r == kLogCannotOpen || r == kLogNoSizeWord || r == kLogOuterSeal) return kNoLogHere;
    if (r != kLogRead) {
        std::fprintf(stderr, "zelvan-build: %s: uninstall log: %s\n", path, LogReadResultText(r));
        return kLogDamaged;
    }
    std::fprintf(out, "uninstaller: executable %u bytes, log body %u bytes\n", d.executableSize, d.body.Length);
    std::fprintf(out, "  product         %s\n", d.productName.CStr());
    std::fprintf(out, "  version         %s\n", d.version.CStr());
    std::fprintf(out, "  uninstall root  %s\n", d.uninstallRoot.Length ? d.uninstallRoot.CStr() : "(none: rollback log)");
    if (d.pageBlock.Length)
        std::fprintf(out, "  page block      %u bytes, language 0x%X, template %u bytes, %d images\n",
                     d.pageBlock.Length, d.page.languageId, d.page.pageTemplate.Length, d.page.images.Count);
    else
        std::fprintf(out, "  page block      none\n");
    for (int s = 0; s < 4; s++) {
        std::fprintf(out, "%s: %d\n", kSectionNames[s], d.sections[s].EntryCount());
        // The loop ends at the first null entry, not at EntryCount().
        for (int32_t i = 0; const char* e = d.sections[s].Entry(i); i++) std::fprintf(out, "  %s\n", e);
    }
    if (!d.registryPart.Length) {
        std::fprintf(out, "Registry: none\n");
        return kLogShown;
    }
    std::fprintf(out, "Registry: %u bytes\n", d.registryPart.Length);
    for (int i = 0; i < 4; i++) {
        // A root without values and subkeys is skipped, so its name does not appear.
        if (!d.roots[i].values.Count && !d.roots[i].subkeys.Count) continue;
        std::fprintf(out, "  %s\n", kRootNames[i]);
        PrintKey(out, d.roots[i], 2);
    }
    return kLogShown;
}
