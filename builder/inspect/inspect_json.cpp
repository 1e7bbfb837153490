// `zelvan-build inspect --json`: the content of the text report as one JSON
// document, for tools. Names are those of the text report; stored texts are
// Windows-1252 and come out as UTF-8 strings.
#include "inspect/inspect.h"

#include <cassert>
#include <cstring>
#include <type_traits>

#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "inspect/inspect_files.h"
#include "inspect/inspect_pages.h"
#include "package/resource_records.h"
#include "inspect/inspect_text.h"
#include "inspect/json_writer.h"
#include "package/toc.h"
#include "package/toc_settings.h"
#include "pe/build_options.h"
#include "uninstall/log_reader.h"
#include "write/package_writer.h"

namespace {

// null for "always", else {"on": [OS and combination bits], "comparisons": [...]}.
void WriteCondition(JsonWriter& j, const ConditionSet* c) {
    if (!c) {
        j.Null();
        return;
    }
    j.Open('{');
    j.Key("on");
    j.Open('[');
    for (const std::string& n : BitList(c->conditionFlags, kConditionBits, kConditionBitCount)) j.Utf8(n);
    j.Close(']');
    j.Key("comparisons");
    j.Open('[');
    for (uint32_t i = 0; i < c->count; i++) {
        const Condition& k = c->comparisons[i];
        j.Open('{');
        j.Field("left", k.left);
        // kOperators has eight entries, so the index is checked first. An op outside 0 to 7 keeps
        // its number instead: 9 comes out as "op9".
        j.Field("op", k.op < 8 ? std::string(kOperators[k.op]) : "op" + std::to_string(k.op));
        j.Field("right", k.right);
        j.Close('}');
    }
    j.Close(']');
    j.Close('}');
}

void WriteNames(JsonWriter& j, const std::vector<std::string>& names) {
    j.Open('[');
    for (const std::string& n : names) j.Utf8(n);
    j.Close(']');
}

// Writes into an object the caller has already opened, so the caller supplies whatever identifies
// the key. Each subkey opens its own object, writes its name, removal code and condition, then
// recurses, which makes the JSON nesting follow the registry tree. The four root trees get a
// "root" member from WriteToc instead.
void WriteKey(JsonWriter& j, const RegistryKey& k) {
    j.Key("values");
    j.Open('[');
    for (int32_t i = 0; i < k.values.Count; i++) {
        const RegistryValue* v = (const RegistryValue*)k.values.At(i);
        j.Open('{');
        j.Field("name", v->name);
        j.Field("data", v->data);
        j.Field("type", (int64_t)v->type);
        j.Field("removal", (int64_t)v->removalCode);
        j.Key("condition");
        WriteCondition(j, v->condition);
        j.Close('}');
    }
    j.Close(']');
    j.Key("subkeys");
    j.Open('[');
    for (int32_t i = 0; i < k.subkeys.Count; i++) {
        const RegistryKey* s = (const RegistryKey*)k.subkeys.At(i);
        j.Open('{');
        j.Field("name", s->name);
        j.Field("removal", (int64_t)s->removalCode);
        j.Key("condition");
        WriteCondition(j, s->condition);
        WriteKey(j, *s);
        j.Close('}');
    }
    j.Close(']');
}

// Each field of a record's schema as a member (a field without a name: "name").
struct JsonFieldWriter {
    // R::Fields calls back into this writer with a reference to the stored value and its schema
    // name. The method names and the const reference parameters are therefore the interface a
    // record's schema relies on.
    JsonWriter& j;
    static const char* KeyOf(const char* name) { return *name ? name : "name"; }
    void Text(const ByteString& t, const char* name) { j.Field(KeyOf(name), t); }
    void Word(const uint32_t& w, const char* name) { j.Field(KeyOf(name), (int64_t)w); }
    void Number(const int32_t& n, const char* name) { j.Field(KeyOf(name), (int64_t)n); }
    void Condition(ConditionSet* const& c, const char* name) {
        j.Key(KeyOf(name));
        WriteCondition(j, c);
    }
};

// The list holds untyped pointers and the cast is unchecked, so R must be the type the list was
// filled with. The members come from R::Fields, in the order that function visits them, so a field
// added to a schema appears here without further work.
template <typename R>
void WriteRecords(JsonWriter& j, const char* key, const PtrArray& list) {
    j.Key(key);
    j.Open('[');
    for (int32_t i = 0; i < list.Count; i++) {
        const R* r = (const R*)list.At(i);
        j.Open('{');
        JsonFieldWriter w{j};
        R::Fields(*r, w);
        // A Variable gets its text and number in addition to its schema fields. The test has to be
        // `if constexpr`: for another R the branch is discarded, so that type needs no members
        // called text and number.
        if constexpr (std::is_same<R, Variable>::value) {
            j.Field("text", r->text);
            j.Field("number", (int64_t)r->number);
        }
        j.Close('}');
    }
    j.Close(']');
}

// The names of the set flags stored in `word`, from the settings table.
std::vector<std::string> FlagList(const SettingField (&fields)[kSettingCount], const uint32_t* word) {
    // A 32-bit word has at most 32 separate flags, which sets the array size. The n == 32 test in
    // the loop stops a longer settings table from writing past the end.
    BitName names[32];
    uint32_t n = 0;
    for (const SettingField& f : fields) {
        // Fields are matched by the address of their word, not by its value. The caller must pass
        // the same word the table points to, such as &s.Options; a copy would match nothing and
        // leave set bits reported as "unused bit n".
        if (f.kind != kSettingFlag || f.word != word || f.unused || n == 32) continue;
        // Keeps what follows the first dot, so a name of the form "group.flag" is listed as
        // "flag". A name without a dot is used whole.
        const char* dot = std::strchr(f.name, '.');
        names[n++] = BitName{f.bit, dot ? dot + 1 : f.name};
    }
    return BitList(*word, names, n);
}

// Reads what ReadTocForInspect has put in g_Setup, so it may run only after that call returned
// kTocOk. It writes members into the object InspectSetupJson has open, and closes each object or
// array it opens itself.
void WriteToc(JsonWriter& j) {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    SettingField fields[kSettingCount];
    // The fields hold pointers into the Toc and the setup state. The loops below read current
    // values through them, and FlagList compares the same pointers.
    GetSettingFields(t, SettingHomesOf(s), fields);
    j.Key("product");
    j.Open('{');
    j.Field("name", t.AppName);
    j.Field("install_dir", s.InstallDir);
    j.Field("program_group", s.ProgramGroup);
    j.Field("window_title", s.WindowTitle);
    j.Close('}');
    j.Key("settings");
    j.Open('{');
    for (const SettingField& f : fields) {
        if (f.unused) {
            // A setting marked unused is left out while it is zero and shown once the package
            // stores something in it. BitNames gets an empty table here, so the key is the bit's
            // position: 0x20 becomes "unused bit 5".
            if (f.kind == kSettingFlag && (*f.word & f.bit)) {
                j.Key(BitNames(f.bit, nullptr, 0).c_str());
                j.Bool(true);
            } else if (f.kind == kSettingWord && *f.word) {
                j.Field(("unused setting " + std::to_string(f.number)).c_str(), (int64_t)*f.word);
            }
        } else if (f.kind == kSettingText) {
            j.Field(f.name, *f.text);
        } else if (f.kind == kSettingWord) {
            j.Field(f.name, (int64_t)*f.word);
        } else {
            // A flag in use is written as false too, so a reader can tell a cleared flag from an
            // absent one.
            j.Key(f.name);
            j.Bool((*f.word & f.bit) != 0);
        }
    }
    j.Close('}');
    j.Key("options");
    WriteNames(j, FlagList(fields, &s.Options));
    j.Key("background_options");
    WriteNames(j, FlagList(fields, &t.BackgroundOptions));
    j.Key("package_kind");
    WriteNames(j, BitList(t.PackageKind, kPackageKindBits, kPackageKindBitCount));
    j.Key("user_info_fields");
    WriteNames(j, BitList(t.UserInfoFields, kUserInfoBits, kUserInfoBitCount));
    j.Key("registry");
    j.Open('[');
    // RegistryTrees and kRootNames run in parallel; the index alone ties a tree to its root name.
    for (int i = 0; i < 4; i++) {
        j.Open('{');
        j.Field("root", std::string(kRootNames[i]));
        WriteKey(j, t.RegistryTrees[i]);
        j.Close('}');
    }
    j.Close(']');
    WriteRecords<ShortcutEntry>(j, "shortcuts", t.Shortcuts);
    WriteRecords<IniEntry>(j, "ini_entries", t.IniEntries);
    WriteRecords<TextEdit>(j, "text_edits", t.TextEdits);
    WriteRecords<FileOperation>(j, "file_operations", t.FileOperations);
    WriteRecords<Variable>(j, "variables", s.Variables);
    WriteRecords<ActionRecord>(j, "actions", t.Actions);
    WriteRecords<Prerequisite>(j, "prerequisites", t.Prerequisites);
    j.Field("selected_install_type", (int64_t)s.SelectedInstallType);
}

// Adds one object per entry that the walk delivers. When the walk fails, the array is still closed
// and the failure is passed up, where InspectSetupJson drops the whole document.
bool WriteFiles(JsonWriter& j, const char* path) {
    j.Key("files");
    j.Open('[');
    bool ok = WalkFileStream(path, [&j](uint32_t n, const FileEntry& e, const ByteString& target, uint32_t first,
                                        uint32_t last) {
        // The low 12 bits hold the flags and bits 12-15 the overwrite mode, which gets its own
        // member below: 0x2000 leaves no flag here. Stored and External are masked out because
        // "storage" already tells them.
        uint32_t flags = e.fileFlags & 0xFFF & ~(layout::kFileStored | layout::kFileExternal);
        char version[48];
        std::snprintf(version, sizeof(version), "%u.%u.%u.%u", e.versionMS >> 16, e.versionMS & 0xFFFF,
                      e.versionLS >> 16, e.versionLS & 0xFFFF);
        j.Open('{');
        j.Field("number", (int64_t)n);
        j.Field("target", target);
        j.Field("storage", std::string(StorageOf(e)));
        j.Field("size", (int64_t)e.dataSize);
        j.Key("flags");
        WriteNames(j, BitList(flags, kFileFlagBits, kFileFlagBitCount));
        j.Field("overwrite", (int64_t)e.OverwriteMode());
        j.Key("attributes");
        WriteNames(j, BitList(e.attributeFlags, kAttributeBits, kAttributeBitCount));
        j.Field("component", (int64_t)e.componentIndex);
        j.Field("types", (int64_t)e.installTypes);
        j.Field("version", std::string(version));
        j.Field("translation", (int64_t)e.translation);
        j.Key("volumes");
        j.Open('[');
        // The array has two numbers, first and last volume, even when both are the same.
        j.Number(first);
        j.Number(last);
        j.Close(']');
        j.Key("condition");
        WriteCondition(j, e.condition);
        j.Close('}');
    });
    j.Close(']');
    return ok;
}

}  // namespace

// Collects the document in `j` and writes it to `out` only after the last part has been read, so a
// failing return leaves `out` untouched. The order matters: LocateSetupForInspect provides the
// package header, whose offsets the later steps use, and the table of contents must be read before
// WriteToc.
bool InspectSetupJson(const char* path, FILE* out) {
    UninstallLogData log;
    int32_t r = ReadUninstallLog(path, log);
    // These three results mean the file carries no uninstall log. Any other result, a damaged log
    // included, marks the file as an uninstaller and ends the run here.
    if (r != kLogCannotOpen && r != kLogNoSizeWord && r != kLogOuterSeal) {
        std::fprintf(stderr, "zelvan-build: %s: an uninstaller; inspect --json reads setups (inspect without --json"
                     " shows its log)\n", path);
        return false;
    }
    if (!LocateSetupForInspect(path)) return false;
    const ByteString& h = g_Setup.PackageHeader;
    JsonWriter j;
    j.Open('{');
    j.Field("kind", std::string("setup"));
    j.Key("header");
    j.Open('{');
    j.Field("toc_offset", (int64_t)h.ReadU32BE(layout::hdr::kTocOffset));
    j.Field("toc_length", (int64_t)h.ReadU32BE(layout::hdr::kTocLength));
    j.Field("language_sets", (int64_t)h.ReadU32BE(layout::hdr::kLanguageCount));
    j.Field("uninstaller_size", (int64_t)h.ReadU32BE(layout::hdr::kUninstallerSize));
    j.Field("file_entries", (int64_t)h.ReadU32BE(layout::hdr::kFileCount));
    j.Field("file_stream_offset", (int64_t)h.ReadU32BE(layout::hdr::kFileOffset));
    j.Close('}');
    Bytes image;
    // Stays -1 when the file cannot be read. That case is turned into 0 below, so "build_options"
    // becomes an empty array and the inspection goes on.
    int64_t buildOptions = -1;
    if (ReadWholeFile(path, image)) {
        // Cuts the image where the table of contents starts, so the search for build options does
        // not see the bytes from there on. With an offset of 4096, a 10000-byte file is cut to
        // 4096 bytes; an offset past the end leaves it whole.
        uint32_t end = h.ReadU32BE(layout::hdr::kTocOffset);
        if (end < image.size()) image.resize(end);
        buildOptions = ReadBuildOptions(image);
    }
    j.Key("build_options");
    // Only one option has a name. BitList reports any other set bit as "unused bit n", so it is
    // not lost.
    const BitName deployment[] = {{layout::buildopts::kDeploymentExitCodes, "DeploymentExitCodes"}};
    WriteNames(j, BitList(buildOptions < 0 ? 0 : (uint32_t)buildOptions, deployment, 1));
    int32_t toc = ReadTocForInspect(path);
    if (toc != kTocOk) {
        std::fprintf(stderr, "zelvan-build: %s: table of contents: %s (%d)\n", path, TocResultName(toc), toc);
        return false;
    }
    WriteToc(j);
    PtrArray pages;
    int32_t pr = ReadPageRecords(path, (int32_t)h.ReadU32BE(layout::hdr::kPageCount),
                                 h.ReadU32BE(layout::hdr::kPageOffset), pages);
    // The records are written and freed before either result is checked, so the error return below
    // does not leak them.
    bool pagesOk = WritePageRecordsJson(pages, j);
    FreePageRecords(pages);
    if (pr != kRecordsOk || !pagesOk) {
        std::fprintf(stderr, "zelvan-build: %s: the page records do not read\n", path);
        return false;
    }
    if (!WriteFiles(j, path)) return false;
    j.Close('}');
    assert(j.empty.empty());
    std::fputs(j.out.c_str(), out);
    std::fputc('\n', out);
    return true;
}
