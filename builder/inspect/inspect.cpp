// `zelvan-build inspect`: the package header, the settings and every record
// list of a built setup, read back with the runtime's own reader (ReadTocFrom)
// compiled for the host. Texts are printed quoted, with \xNN for bytes
// outside printable ASCII.
#include "inspect/inspect_text.h"
#include "inspect/inspect.h"
#include "inspect/inspect_files.h"

#include <cstring>
#include <string>

#include "pe/build_options.h"
#include "write/executable_resources.h"
#include "pe/pe_resources.h"
#include "inspect/inspect_log.h"
#include "write/package_writer.h"
#include "inspect/inspect_resources.h"

#include "engine/phases/prerequisites.h"
#include "format/package_layout.h"
#include "format/prerequisite_layout.h"
#include "sysinfo/sha256.h"
#include "foundation/state/setup_state.h"
#include "package/language_set.h"
#include "package/locator.h"
#include "package/toc.h"
#include "package/toc_settings.h"

namespace {

struct HeaderField {
    // Byte position within the package header, as ReadU32BE takes it.
    uint32_t offset;
    const char* name;
};

// The header words worth showing, in header order.
const HeaderField kHeaderFields[] = {
    {layout::hdr::kTocOffset, "toc offset"},
    {layout::hdr::kTocLength, "toc length"},
    {layout::hdr::kLanguageCount, "language sets"},
    {layout::hdr::kLanguageOffset, "language offset"},
    {layout::hdr::kUninstallerSize, "uninstaller size"},
    {layout::hdr::kFileCount, "file entries"},
    {layout::hdr::kFileOffset, "file stream offset"},
    {layout::hdr::kSelfOffset, "header offset"},
};


// The folder placeholders that the variable reader substitutes: set to their
// own names, so the stored texts show through unchanged.
struct FolderName {
    const char* name;
    // A pointer to member, so the table can be applied to g_Setup in one loop (see
    // ReadTocForInspect).
    ByteString SetupState::*value;
};
const FolderName kFolderNames[] = {
    {"<ProgramsDir>", &SetupState::ProgramsDir},   {"<ShortProgramsDir>", &SetupState::ShortProgramsDir},
    {"<StartUp>", &SetupState::StartUpDir},        {"<ShortStartUp>", &SetupState::ShortStartUpDir},
    {"<Desktop>", &SetupState::DesktopDir},        {"<ShortDesktop>", &SetupState::ShortDesktopDir},
    {"<FontDir>", &SetupState::FontDir},           {"<StartMenu>", &SetupState::StartMenuDir},
    {"<ShortStartMenu>", &SetupState::ShortStartMenuDir},
    {"<ProgramFiles>", &SetupState::ProgramFilesDir},
    {"<ShortProgramFiles>", &SetupState::ShortProgramFilesDir},
    {"<CommonFiles>", &SetupState::CommonFilesDir},
    {"<ShortCommonFiles>", &SetupState::ShortCommonFilesDir},
    {"<WindowsDir>", &SetupState::WindowsDir},     {"<ShortWindowsDir>", &SetupState::ShortWindowsDir},
    {"<SystemDir>", &SetupState::SystemDir},       {"<ShortSystemDir>", &SetupState::ShortSystemDir},
    {"<TempDir>", &SetupState::TempDir},           {"<ShortTempDir>", &SetupState::ShortTempDir},
    {"<SetupDir>", &SetupState::SourceFolder},     {"<SystemDrive>", &SetupState::SystemDrive},
    {"<Date>", &SetupState::DateText},             {"<StartUpNt>", &SetupState::StartUpDirNt},
    {"<StartMenuNt>", &SetupState::StartMenuDirNt}, {"<ProgramsDirNt>", &SetupState::ProgramsDirNt},
    {"<DesktopNt>", &SetupState::DesktopDirNt},    {"<MyDocuments>", &SetupState::MyDocumentsDir},
};

// Returns a temporary string; Q(x).c_str() stays valid only until the end of the full expression,
// which is enough for a print call but not for a stored pointer.
std::string Q(const ByteString& s) { return QuoteBytes(s); }

// A null set reads "always". Otherwise the flag names come first and the comparisons follow in
// brackets, as in "on A+B [left op right, left op right]"; with no comparisons the brackets are
// left out.
std::string Cond(const ConditionSet* c) {
    if (!c) return "always";
    std::string s = "on " + BitNames(c->conditionFlags, kConditionBits, kConditionBitCount, "+");
    for (uint32_t i = 0; i < c->count; i++) {
        const Condition& k = c->comparisons[i];
        // kOperators is indexed only below 8; a larger code shows as its number, such as "op9".
        std::string op = k.op < 8 ? kOperators[k.op] : "op" + std::to_string(k.op);
        s += (i ? ", " : " [") + Q(k.left) + " " + op + " " + Q(k.right);
    }
    // The opening bracket was added with the first comparison, so the closing one depends on the
    // count as well.
    return c->count ? s + "]" : s;
}

// Prints the contents of a key but not its own name, which the caller has already written. Values
// come before subkeys, and each subkey line is followed at once by that subkey's contents.
// Indentation grows by two spaces per level: 4 at depth 0, 6 at depth 1.
void PrintKey(FILE* out, const RegistryKey& k, int depth) {
    std::string pad(2 * depth + 4, ' ');
    for (int32_t i = 0; i < k.values.Count; i++) {
        const RegistryValue* v = (const RegistryValue*)k.values.At(i);
        std::fprintf(out, "%svalue %s = %s type %u removal %u if %s\n", pad.c_str(), Q(v->name).c_str(),
                     Q(v->data).c_str(), v->type, v->removalCode, Cond(v->condition).c_str());
    }
    for (int32_t i = 0; i < k.subkeys.Count; i++) {
        const RegistryKey* s = (const RegistryKey*)k.subkeys.At(i);
        std::fprintf(out, "%skey %s removal %u if %s\n", pad.c_str(), Q(s->name).c_str(), s->removalCode,
                     Cond(s->condition).c_str());
        PrintKey(out, *s, depth + 1);
    }
}

// The list hands out its elements without a record type, so the caller names R, and it must match
// what the list really holds because the cast is unchecked. The callback receives each record
// after its "#1 " style number and has to end the line itself.
template <typename R, typename F>
void PrintList(FILE* out, const char* title, const PtrArray& list, F line) {
    std::fprintf(out, "%s: %d\n", title, list.Count);
    for (int32_t i = 0; i < list.Count; i++) {
        std::fprintf(out, "  #%d ", i + 1);
        line((const R*)list.At(i));
    }
}

// Why a file holds no package, for a builder user.
const char* LocateResultText(int32_t r) {
    switch (r) {
        case kLocateOpenFailed: return "cannot open the file";
        case kLocateOffsetReadFailed: return "too short to hold a package";
        case kLocateHeaderReadFailed: return "the package header cannot be read (cut short?)";
        case kLocateSizeMismatch: return "its package tail is inconsistent (damaged or cut short)";
        case kLocateNoEndMarkers: return "no package at its end";
    }
    // Also the text for a code not listed above; the caller prints the number beside it, so the
    // cases can still be told apart.
    return "no package found";
}

// Prints each field of a record's schema (foundation/state/records.h) as
// "name value", separated by spaces (a field without a name: the value alone).
struct FieldPrinter {
    FILE* out;
    // Keeps separators between fields only. It is never reset, so each record needs a new printer.
    bool first = true;
    // Every field method calls this before writing its value. An empty name still gets the
    // separator, just no label.
    void Name(const char* name) {
        if (!first) std::fputc(' ', out);
        first = false;
        if (*name) std::fprintf(out, "%s ", name);
    }
    void Text(const ByteString& t, const char* name) { Name(name); std::fputs(Q(t).c_str(), out); }
    void Word(const uint32_t& w, const char* name) { Name(name); std::fprintf(out, "%u", w); }
    void Number(const int32_t& n, const char* name) { Name(name); std::fprintf(out, "%d", n); }
    // The pointer may be null; Cond turns that into "always".
    void Condition(ConditionSet* const& c, const char* name) { Name(name); std::fputs(Cond(c).c_str(), out); }
};

// A list of records with a schema, one line each.
template <typename R>
void PrintRecords(FILE* out, const char* title, const PtrArray& list) {
    // R::Fields walks the record's schema and calls the printer method that fits each field, so a
    // field added to a schema shows up here without a change, as long as its kind has a method in
    // FieldPrinter.
    PrintList<R>(out, title, list, [out](const R* r) {
        FieldPrinter p{out};
        R::Fields(*r, p);
        std::fputc('\n', out);
    });
}

// An unknown code gives "?"; InspectSetup prints the number next to the text.
const char* TocResultText(int32_t r) {
    switch (r) {
        case kTocOk: return "read";
        case kTocNotLocated: return "package not located";
        case kTocNoTable: return "no table of contents (header word 0 or 4 is zero)";
        case kTocLoadFailed: return "cannot load the sealed table of contents";
        case kTocChecksum: return "checksum mismatch";
        case kTocDamaged: return "damaged (a count or field runs past the end)";
    }
    return "?";
}

// The names of the set bits of `word` from the settings that store its flags
// ("DestinationFromRegistry, TwoProgressBars"), "none" when it is 0.
std::string FlagNames(const SettingField (&fields)[kSettingCount], const uint32_t* word) {
    // One slot for each bit of a 32-bit word; the n == 32 test below keeps the array from
    // overflowing.
    BitName names[32];
    uint32_t n = 0;
    for (const SettingField& f : fields) {
        // Compares addresses, not values: a setting belongs to the word when it is stored in that
        // very variable. The caller must therefore pass the same variable that GetSettingFields
        // pointed the fields at, not a copy.
        if (f.kind != kSettingFlag || f.word != word || f.unused || n == 32) continue;
        // Drops the part up to the first dot, so a setting named "X.TwoProgressBars" is listed as
        // "TwoProgressBars"; a name without a dot is used whole.
        const char* dot = std::strchr(f.name, '.');
        names[n++] = BitName{f.bit, dot ? dot + 1 : f.name};
    }
    return BitNames(*word, names, n);
}

// The bits of the settings that are bit words, by name (" = Music, Update").
std::string WordMeaning(const SettingField& f) {
    // The match is on the setting's name, so renaming one of these two settings silently loses its
    // decoded bits. The text begins with a space because PrintToc appends it directly after the
    // hexadecimal value.
    const char* name = f.name;
    if (std::strcmp(name, "PackageKind") == 0)
        return " " + BitNames(*f.word, kPackageKindBits, kPackageKindBitCount);
    if (std::strcmp(name, "UserInfoFields") == 0)
        return " " + BitNames(*f.word, kUserInfoBits, kUserInfoBitCount);
    return "";
}

// Prints from g_Setup and reads nothing from the file, so it is only meaningful after
// ReadTocForInspect returned kTocOk.
void PrintToc(FILE* out) {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    std::fprintf(out, "settings:\n");
    SettingField fields[kSettingCount];
    // The fields point at the variables where the settings live, in the table of contents and in
    // the setup state, so dereferencing them below gives the values just read.
    GetSettingFields(t, SettingHomesOf(s), fields);
    for (const SettingField& f : fields) {
        if (f.unused) {
            // Stored and kept without meaning: shown only when a build set it.
            if (f.kind == kSettingFlag && (*f.word & f.bit))
                std::fprintf(out, "  %3u %s\n", f.number, BitNames(f.bit, nullptr, 0).c_str());
            else if (f.kind == kSettingWord && *f.word)
                std::fprintf(out, "  %3u unused setting %u = %u (0x%X)\n", f.number, f.number, *f.word, *f.word);
        } else if (f.kind == kSettingText) {
            std::fprintf(out, "  %3u %s = %s\n", f.number, f.name, Q(*f.text).c_str());
        } else if (f.kind == kSettingWord) {
            // The value appears in both bases, for example 26 (0x1A), followed by the bit names
            // where WordMeaning knows them.
            std::fprintf(out, "  %3u %s = %u (0x%X)%s\n", f.number, f.name, *f.word, *f.word,
                         WordMeaning(f).c_str());
        } else {
            // Several flags can share one word, so the setting's own bit is masked out and shown
            // as 1 or 0.
            std::fprintf(out, "  %3u %s = %d\n", f.number, f.name, (*f.word & f.bit) ? 1 : 0);
        }
    }
    std::fprintf(out, "  Options = %s\n  BackgroundOptions = %s\n  silent = %d\n",
                 FlagNames(fields, &s.Options).c_str(), FlagNames(fields, &t.BackgroundOptions).c_str(), s.Silent);
    std::fprintf(out, "registry items: %u\n", s.RegistryItemCounter);
    // kRootNames and RegistryTrees are matched by index, so both must keep the same order.
    for (int i = 0; i < 4; i++) {
        std::fprintf(out, "  %s (0x%08X)\n", kRootNames[i], t.RegistryTrees[i].root);
        PrintKey(out, t.RegistryTrees[i], 0);
    }
    PrintRecords<ShortcutEntry>(out, "shortcuts", t.Shortcuts);
    PrintRecords<IniEntry>(out, "ini entries", t.IniEntries);
    PrintRecords<TextEdit>(out, "text edits", t.TextEdits);
    PrintRecords<FileOperation>(out, "file operations", t.FileOperations);
    // Variables are printed by hand instead of through PrintRecords because the text and number
    // follow the schema fields on the same line.
    PrintList<Variable>(out, "variables", s.Variables, [out](const Variable* r) {
        FieldPrinter p{out};
        Variable::Fields(*r, p);
        std::fprintf(out, " text %s number %d\n", Q(r->text).c_str(), r->number);
    });
    PrintRecords<ActionRecord>(out, "actions", t.Actions);
    PrintRecords<Prerequisite>(out, "prerequisites", t.Prerequisites);
    std::fprintf(out, "selected install type: %u\n", s.SelectedInstallType);
}

// The programs the prerequisites carry (format/prerequisite_layout.h), read
// with the runtime's own table readers.
void PrintPrerequisitePrograms(const char* path, FILE* out) {
    const ByteString& h = g_Setup.PackageHeader;
    uint32_t count = h.ReadU32BE(layout::hdr::kPrereqItemCount);
    if (count == 0) return;
    ByteString table;
    // The order of the tests matters: the count is limited before it is multiplied into a byte
    // length, and the table is checked only once it has loaded. A failure at any step marks the
    // table as damaged, and no entry is then read.
    bool sound = count <= layout::prereq::kMaxEntries &&
                 table.LoadFileRange(path, h.ReadU32BE(layout::hdr::kPrereqItemOffset),
                                     layout::prereq::kHeadSize + count * layout::prereq::kEntrySize) >= 0 &&
                 PrereqTableSound(table, count);
    std::fprintf(out, "prerequisite programs: %u%s\n", count, sound ? "" : " (damaged)");
    if (!sound) return;
    uint32_t offset = 0, size = 0;
    PrereqDownloader(table, &offset, &size);
    std::fprintf(out, "  downloader: %u bytes at %u\n", size, offset);
    for (uint32_t i = 0; i < count; i++) {
        PrereqItem item;
        PrereqEntry(table, i, item);
        // Room for the 64 hex digits of a SHA-256 digest and the terminator; "none" stays when the
        // item has no digest.
        char hex[65] = "none";
        if (item.HasDigest) FormatSha256Hex(item.Digest, hex);
        std::fprintf(out, "  #%u installer: %u bytes at %u, download sha256: %s\n", i + 1, item.Size, item.Offset, hex);
    }
}

}  // namespace

// Each language set: its name and id from the stored words, and whether its
// sealed text loads (LoadLanguageSet, the runtime's own reader).
void PrintLanguageSets(const char* path, FILE* out) {
    // A set begins with two words, its size and its name length, then the name and a 4-byte id.
    // With p = 1000 and a name of 7 bytes, the name is at 1008 and the id at 1015.
    const ByteString& h = g_Setup.PackageHeader;
    uint32_t count = h.ReadU32BE(layout::hdr::kLanguageCount);
    uint32_t p = h.ReadU32BE(layout::hdr::kLanguageOffset);
    // LoadLanguageSet is given only an index, so the file is set in g_Setup before the loop. The
    // path remains set afterwards.
    g_Setup.ExePath = path;
    // The cap of 1000 bounds the loop when the stored count is nonsense; the name length below is
    // limited in the same way before it is used for a read.
    for (uint32_t i = 0; i < count && i < 1000; i++) {
        ByteString words;
        // Stops the whole listing instead of skipping one set, since the position of the next set
        // depends on this one's size word.
        if (words.LoadFileRange(path, p, 8) != 1 || words.Length != 8) break;
        uint32_t size = words.ReadU32BE(0), nameLength = words.ReadU32BE(4);
        ByteString name, id;
        if (nameLength > 1000 || name.LoadFileRange(path, p + 8, nameLength) < 0 ||
            id.LoadFileRange(path, p + 8 + nameLength, 4) != 1)
            break;
        bool loads = LoadLanguageSet(i);
        uint32_t messages = 0;
        for (const ByteString& m : g_Setup.MessageTable) messages += m.Length ? 1 : 0;
        // After a failed load the message count is shown as 0, whatever the table holds at that
        // point.
        std::fprintf(out, "  set %u: %s, id 0x%04X, %s, %u messages not empty%s\n", i, Q(name).c_str(),
                     id.ReadU32BE(0), loads ? "loads" : "DAMAGED", loads ? messages : 0,
                     i == h.ReadU32BE(layout::hdr::kLanguageStart) ? ", loaded at start" : "");
        // Emptied after each set so that leftover messages cannot be counted for the next one.
        for (ByteString& m : g_Setup.MessageTable) m.Clear();
        // The size does not include its own 4 bytes: at p = 1000 with size 500, the next set
        // starts at 1504.
        p += 4 + size;
    }
}

namespace {

const BitName kBuildOptionBits[] = {{layout::buildopts::kDeploymentExitCodes, "DeploymentExitCodes"}};
// The table length is passed as a literal 1, so a second option name needs this number raised too.
std::string BuildOptionNames(uint32_t flags) { return BitNames(flags, kBuildOptionBits, 1); }

// The build-options slot of the runtime part (the bytes before the first
// stored part, the table of contents).
void PrintBuildOptions(const char* path, uint32_t runtimeEnd, FILE* out) {
    Bytes image;
    if (!ReadWholeFile(path, image)) return;
    // Cuts off the stored parts so that only the runtime's bytes are searched for the slot. An end
    // beyond the file size leaves the image whole.
    if (runtimeEnd < image.size()) image.resize(runtimeEnd);
    // The 64-bit type keeps a negative "no slot" result distinct from every possible 32-bit flag
    // word.
    int64_t flags = ReadBuildOptions(image);
    if (flags < 0) {
        std::fprintf(out, "build options: none (no slot)\n");
        return;
    }
    std::fprintf(out, "build options: %s\n  deployment exit codes: %s\n", BuildOptionNames((uint32_t)flags).c_str(),
                 (flags & layout::buildopts::kDeploymentExitCodes) ? "yes" : "no");
}

// The executable's own resources: the program icon's group, the version
// strings and the manifest's execution level.
void PrintExecutableResources(const char* path, FILE* out) {
    Bytes image;
    ResTree tree;
    std::string why;
    if (!ReadWholeFile(path, image) || !ReadResources(image, tree, why)) {
        std::fprintf(out, "executable resources: unreadable (%s)\n", why.c_str());
        return;
    }
    std::fprintf(out, "executable resources:\n");
    if (ResLeaf* g = tree.Find(kRtGroupIcon, kProgramIconGroup)) {
        // An icon group starts with a 6-byte header whose last two bytes are the image count, low
        // byte first: 03 00 gives 3. Shorter data counts as no images.
        uint32_t n = g->data.size() >= 6 ? (g->data[4] | g->data[5] << 8) : 0;
        std::fprintf(out, "  icon %u: %u image(s)", kProgramIconGroup, n);
        // Entries are 14 bytes each, and one is read only if it lies wholly inside the data; three
        // images need 6 + 42 = 48 bytes. The count printed above comes from the header, so cut-off
        // data lists fewer sizes than it announces.
        for (uint32_t i = 0; i < n && 6 + 14 * (i + 1) <= g->data.size(); i++) {
            const uint8_t* e = &g->data[6 + 14 * i];
            // Width and height are single bytes in which 0 stands for 256. The bit depth is a
            // low-byte-first word at bytes 6 and 7.
            std::fprintf(out, " %ux%u/%ubpp", e[0] ? e[0] : 256, e[1] ? e[1] : 256, e[6] | e[7] << 8);
        }
        std::fprintf(out, "\n");
    } else {
        std::fprintf(out, "  icon %u: none\n", kProgramIconGroup);
    }
    std::vector<std::pair<std::string, std::string>> strings;
    ResLeaf* v = tree.Find(kRtVersion, kVersionId);
    if (v && ReadVersionStrings(v->data, strings)) {
        for (const auto& s : strings) std::fprintf(out, "  version %s = %s\n", s.first.c_str(), Q(ByteString(s.second.c_str())).c_str());
    } else {
        std::fprintf(out, "  version: none\n");
    }
    ResLeaf* m = tree.Find(kRtManifest, kManifestId);
    // A missing manifest and one without a recognised level both leave the string empty and print
    // as "(none)".
    std::string level = m ? ExecutionLevelOf(std::string(m->data.begin(), m->data.end())) : "";
    std::fprintf(out, "  execution level: %s\n", level.empty() ? "(none)" : level.c_str());
}

}  // namespace

bool LocateSetupForInspect(const char* path) {
    // Silent: the locator's boxes are the end user's words; the builder says
    // what it found in its own.
    uint8_t silent = g_Setup.Silent;
    // The caller's value is put back right after the call, before the result is tested, so both
    // returns leave it unchanged.
    g_Setup.Silent = 1;
    int32_t r = LocatePackageIn(path);
    g_Setup.Silent = silent;
    if (r != kLocateOk) {
        std::fprintf(stderr, "zelvan-build: %s: not a setup made by zelvan-build: %s (locator result %d)\n", path,
                     LocateResultText(r), r);
        return false;
    }
    return true;
}

int32_t ReadTocForInspect(const char* path) {
    // Has to happen before the read, because the placeholders are substituted while the table of
    // contents is being read. The folder fields of g_Setup keep these names afterwards.
    for (const FolderName& f : kFolderNames) (g_Setup.*f.value).Assign(f.name);
    ClearToc();
    // PrintToc reports this field after the read, so it is zeroed first to keep a caller's earlier
    // value out of the report.
    g_Setup.Silent = 0;
    return ReadTocFrom(path);
}

// TocResultText is local to this source file; this makes it available through the header.
const char* TocResultName(int32_t r) { return TocResultText(r); }

// Header words and executable resources are printed before the table of contents is read, so a
// damaged table still leaves a partial report in `out` along with the false result. The remaining
// sections rely on that read having succeeded.
bool InspectSetup(const char* path, FILE* out) {
    // An uninstaller carries a log instead of a package.
    InspectLogResult log = InspectUninstallLog(path, out);
    if (log != kNoLogHere) return log == kLogShown;
    if (!LocateSetupForInspect(path)) return false;
    // A reference to the shared header, not a copy: it is used again after the table of contents
    // is read, so the steps between must leave g_Setup.PackageHeader in place.
    const ByteString& h = g_Setup.PackageHeader;
    std::fprintf(out, "package header: %u bytes\n", h.Length);
    for (const HeaderField& f : kHeaderFields)
        std::fprintf(out, "  %-20s %u\n", f.name, h.ReadU32BE(f.offset));

    // The table of contents is the first stored part, so its offset is also where the runtime's
    // bytes end.
    PrintBuildOptions(path, h.ReadU32BE(layout::hdr::kTocOffset), out);
    PrintExecutableResources(path, out);

    int32_t toc = ReadTocForInspect(path);
    std::fprintf(out, "table of contents: %d (%s)\n", toc, TocResultText(toc));
    if (toc != kTocOk) return false;
    PrintToc(out);
    PrintPrerequisitePrograms(path, out);
    std::fprintf(out, "language sets: %u\n", h.ReadU32BE(layout::hdr::kLanguageCount));
    PrintLanguageSets(path, out);
    if (!PrintResources(path, out)) return false;
    return InspectFileStream(path, out);
}
