// The package layout against bytes written by hand from the format tables,
// not by our own writer: runtime and builder share the settings table, the
// sealed block and the path permutation, so a mistake made in the shared
// code passes every round trip. Here the sealed block, the path bytes, all
// 104 settings positions (each alone, read and written) and one record of
// every type are compared with fixed bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/path_permutation.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "package/toc_settings.h"
#include "text/value_format.h"
#include "toc_bytes.h"
#include "project/toc_model.h"
#include "write/toc_writer.h"

namespace {

std::string Hex(const uint8_t* d, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(b, sizeof(b), "%02X ", d[i]);
        s += b;
    }
    return s;
}
std::string Hex(const ByteString& b) { return Hex(b.Data, b.Length); }
std::string Hex(const std::vector<uint8_t>& b) { return Hex(b.data(), b.size()); }
std::string Hex(const std::string& b) { return Hex((const uint8_t*)b.data(), b.size()); }

// ------------------------------------------------------------ sealed block

// "INSTALL-TOC:" sealed with step 0x35, start 0xE0: byte i gets
// (0xE0 + 0x35 * (i + 1)) mod 256 added, then step and start, then lane j
// = the mod-256 sum of the bytes at i = j (mod 8) of the first 14 bytes.
// Lanes 0-5 have two bytes each, and their sums carry: XOR would give
// 4F D9 B8 9E 1F 8A.
const uint8_t kSealedOnce[] = {
    0x5E, 0x98, 0xD2, 0x08, 0x2A, 0x6A, 0x9F, 0xB5, 0x11, 0x41, 0x6A, 0x96,  // payload
    0x35, 0xE0,                                                              // step, start
    0x6F, 0xD9, 0x3C, 0x9E, 0x5F, 0x4A, 0x9F, 0xB5,                          // lanes 0-7
};
// kSealedOnce sealed again with step 0x07, start 0x10.
const uint8_t kSealedTwice[] = {
    0x75, 0xB6, 0xF7, 0x34, 0x5D, 0xA4, 0xE0, 0xFD, 0x60, 0x97, 0xC7, 0xFA, 0xA0, 0x52, 0xE8, 0x59,
    0xC3, 0x2C, 0xF4, 0xE6, 0x42, 0x5F,                                      // payload (the inner block)
    0x07, 0x10,                                                              // step, start
    0x98, 0x79, 0xB2, 0x14, 0x3F, 0x55, 0xCF, 0x66,                          // lanes 0-7
};

TEST(LayoutFixtures, SealedBlockBytes) {
    ByteString b("INSTALL-TOC:");
    ASSERT_TRUE(b.SealWith(0x35, 0xE0));
    EXPECT_EQ(Hex(b), Hex(kSealedOnce, sizeof(kSealedOnce)));
    ASSERT_TRUE(b.SealWith(0x07, 0x10));
    EXPECT_EQ(Hex(b), Hex(kSealedTwice, sizeof(kSealedTwice)));

    ByteString r = ByteString::FromBytes(kSealedTwice, sizeof(kSealedTwice));
    ASSERT_TRUE(r.Unseal());
    EXPECT_EQ(Hex(r), Hex(kSealedOnce, sizeof(kSealedOnce)));
    ASSERT_TRUE(r.Unseal());
    EXPECT_EQ(Str(r), "INSTALL-TOC:");
    // A lane one off is a mismatch.
    for (size_t lane = 0; lane < 8; lane++) {
        ByteString bad = ByteString::FromBytes(kSealedOnce, sizeof(kSealedOnce));
        bad.Data[14 + lane] ^= 0x01;
        EXPECT_FALSE(bad.Unseal()) << lane;
        EXPECT_EQ(Str(bad), "INSTALL-TOC:") << "the payload is descrambled all the same";
    }
}

// ------------------------------------------------------------ path bytes

// "<InstallDir>\a.txt" as the file stream stores it: stored bit i is bit
// kPathBitSource[i] = {5, 2, 7, 0, 3, 6, 1, 4}[i] of the original byte.
// '<' 0x3C = bits 2 3 4 5 -> stored bits 1 4 7 0 = 0x93.
const uint8_t kStoredPath[] = {0x93, 0x38, 0x73, 0xE9, 0xA3, 0x29, 0x33, 0x33, 0x22,
                               0x39, 0xE1, 0xD3, 0xB2, 0x29, 0x53, 0xA3, 0xB1, 0xA3};

TEST(LayoutFixtures, PathPermutationBytes) {
    const std::string path = "<InstallDir>\\a.txt";
    ASSERT_EQ(path.size(), sizeof(kStoredPath));
    for (size_t i = 0; i < path.size(); i++) EXPECT_EQ(PermuteByte((uint8_t)path[i]), kStoredPath[i]) << i;
    ByteString stored = ByteString::FromBytes(kStoredPath, sizeof(kStoredPath));
    UnpermuteBytes(stored);
    EXPECT_EQ(Str(stored), path);
    EXPECT_EQ(PermuteByte(0x00), 0x00);
    EXPECT_EQ(PermuteByte(0xFF), 0xFF);
    EXPECT_EQ(PermuteByte(0x01), 0x08);  // bit 0 -> stored bit 3
    EXPECT_EQ(PermuteByte(0x80), 0x04);  // bit 7 -> stored bit 2
}

// ------------------------------------------------------------ settings

enum Kind { kText, kWord, kFlag };
// Where a setting lands, for the reader (g_Setup) and the writer (its model).
typedef void* (*Where)(Toc& t, const SettingHomes& h);
#define AT(expr) [](Toc& t, const SettingHomes& h) -> void* { (void)t; (void)h; return (void*)(expr); }
struct Position {
    int n;
    Kind kind;
    Where where;
    uint32_t bit;
};

// The settings block, position by position, written from the format table
// of the table of contents (not from GetSettingFields).
const Position kPositions[104] = {
    {1, kText, AT(&t.AppName)},
    {2, kText, AT(&t.VendorKeyName)},
    {3, kText, AT(h.InstallDir)},
    {4, kFlag, AT(h.Options), 1u << 21},
    {5, kWord, AT(&t.DestinationRoot)},
    {6, kText, AT(&t.DestinationSubkey)},
    {7, kText, AT(&t.DestinationValue)},
    {8, kText, AT(h.ProgramGroup)},
    {9, kText, AT(h.WindowTitle)},
    {10, kText, AT(&t.BackgroundTitle)},
    {11, kText, AT(&t.BackgroundSubtitle)},
    {12, kText, AT(&t.CornerText)},
    {13, kText, AT(&t.FinishProgram)},
    {14, kText, AT(&t.FinishReadme)},
    {15, kWord, AT(&t.ProductRoot)},
    {16, kText, AT(&t.ProductSubkey)},
    {17, kText, AT(&t.VersionValueName)},
    {18, kText, AT(&t.SupportedVersions)},
    {19, kText, AT(&t.UpdateVersion)},
    {20, kText, AT(&t.PluginText)},
    {21, kText, AT(&t.LanguagePageTitle)},
    {22, kText, AT(&t.LanguagePageText)},
    {23, kText, AT(h.UninstallerName)},
    {24, kText, AT(&t.UninstallRoot)},
    {25, kWord, AT(&t.GradientTop)},
    {26, kWord, AT(&t.GradientMiddle)},
    {27, kWord, AT(&t.GradientBottom)},
    {28, kWord, AT(&t.GradientMiddlePosition)},
    {29, kWord, AT(&t.PictureX)},
    {30, kWord, AT(&t.PictureY)},
    {31, kWord, AT(&t.TitleColour)},
    {32, kWord, AT(&t.TitleShadowColour)},
    {33, kWord, AT(&t.SubtitleColour)},
    {34, kWord, AT(&t.SubtitleShadowColour)},
    {35, kWord, AT(&t.CornerColour)},
    {36, kFlag, AT(&t.BackgroundOptions), 1u << 0},
    {37, kFlag, AT(&t.BackgroundOptions), 1u << 1},
    {38, kFlag, AT(&t.BackgroundOptions), 1u << 2},
    {39, kFlag, AT(&t.BackgroundOptions), 1u << 3},
    {40, kFlag, AT(&t.BackgroundOptions), 1u << 4},
    {41, kFlag, AT(&t.BackgroundOptions), 1u << 6},
    {42, kWord, AT(&t.SystemCheck.CheckSelection)},
    {43, kWord, AT(&t.SystemCheck.MinCpuMHz)},
    {44, kWord, AT(&t.SystemCheck.RequiredCpuVendor)},
    {45, kWord, AT(&t.SystemCheck.RequiredCpuType)},
    {46, kWord, AT(&t.SystemCheck.RequiredCpuFeatures)},
    {47, kWord, AT(&t.SystemCheck.MinRamMB)},
    {48, kWord, AT(&t.SystemCheck.AllowedSystems)},
    {49, kWord, AT(&t.SystemCheck.Min9xBuild)},
    {50, kWord, AT(&t.SystemCheck.MinNtMajor)},
    {51, kWord, AT(&t.SystemCheck.MinNtMinor)},
    {52, kWord, AT(&t.SystemCheck.MinServicePack)},
    {53, kWord, AT(&t.SystemCheck.MinDirectX)},
    {54, kWord, AT(&t.SystemCheck.MinScreenWidth)},
    {55, kWord, AT(&t.SystemCheck.MinScreenHeight)},
    {56, kWord, AT(&t.SystemCheck.MinColourDepth)},
    {57, kWord, AT(&t.SystemCheck.RequiredDotNet)},
    {58, kText, AT(&t.SystemCheck.RequiredJava)},
    {59, kWord, AT(&t.Reserved59to61[0])},
    {60, kWord, AT(&t.Reserved59to61[1])},
    {61, kWord, AT(&t.Reserved59to61[2])},
    {62, kFlag, AT(&t.SystemCheck.RequiredDevices), 1u << 0},
    {63, kFlag, AT(&t.SystemCheck.RequiredDevices), 1u << 1},
    {64, kFlag, AT(&t.SystemCheck.RequiredDevices), 1u << 2},
    {65, kWord, AT(&t.UserInfoFields)},
    {66, kWord, AT(&t.DefaultOverwriteMode)},
    {67, kWord, AT(&t.PackageKind)},
    {68, kFlag, AT(h.Options), 1u << 0},
    {69, kFlag, AT(h.Options), 1u << 1},
    {70, kFlag, AT(h.Options), 1u << 2},
    {71, kFlag, AT(h.Options), 1u << 3},
    {72, kFlag, AT(h.Options), 1u << 4},
    {73, kFlag, AT(h.Options), 1u << 5},
    {74, kFlag, AT(h.Options), 1u << 6},
    {75, kFlag, AT(h.Options), 1u << 7},
    {76, kFlag, AT(h.Options), 1u << 8},
    {77, kFlag, AT(h.Options), 1u << 9},
    {78, kFlag, AT(h.Options), 1u << 10},
    {79, kFlag, AT(h.Options), 1u << 11},
    {80, kFlag, AT(h.Options), 1u << 12},
    {81, kFlag, AT(h.Options), 1u << 13},
    {82, kFlag, AT(h.Options), 1u << 14},
    {83, kFlag, AT(h.Options), 1u << 15},
    {84, kFlag, AT(h.Options), 1u << 16},
    {85, kWord, AT(&t.SilentFlag)},
    {86, kFlag, AT(h.Options), 1u << 17},
    {87, kFlag, AT(h.Options), 1u << 18},
    {88, kFlag, AT(h.Options), 1u << 19},
    {89, kFlag, AT(h.Options), 1u << 20},
    {90, kFlag, AT(h.Options), 1u << 22},
    {91, kFlag, AT(h.Options), 1u << 23},
    {92, kFlag, AT(h.Options), 1u << 24},
    {93, kFlag, AT(h.Options), 1u << 25},
    {94, kFlag, AT(h.Options), 1u << 26},
    {95, kWord, AT(&t.LauncherMode)},
    {96, kText, AT(&t.LauncherCommand)},
    {97, kWord, AT(&t.InnerInstaller)},
    {98, kWord, AT(&t.CollectSystemInfo)},
    {99, kWord, AT(&t.Reserved99)},
    {100, kWord, AT(&t.RequireAdmin)},
    {101, kFlag, AT(h.Options), 1u << 27},
    {102, kText, AT(&t.SecondProgram)},
    {103, kWord, AT(&t.UpdateFallback)},
    {104, kWord, AT(&t.LicenseAcceptCaption)},
};

std::string TextOf(int n) { return "P" + std::to_string(n); }
uint32_t WordOf(int n) { return 0xA000u + (uint32_t)n; }

// Hand bytes: empty registry trees and lists, then the 104 settings, only
// `only` holding a value (a flag as `flagValue`).
TocBytes SettingsWithOnly(int only, uint32_t flagValue) {
    TocBytes b;
    for (int i = 0; i < 4; i++) b.U32(0).U32(0);
    for (int i = 0; i < 7; i++) b.U32(0);
    for (const Position& p : kPositions) {
        bool set = p.n == only;
        switch (p.kind) {
            case kText: b.Text(set ? TextOf(p.n) : ""); break;
            case kWord: b.U32(set ? WordOf(p.n) : 0); break;
            case kFlag: b.U32(set ? flagValue : 0); break;
        }
    }
    return b;
}

// What the setting of `p` holds: "" / 0 / not set, or its value.
bool Holds(const Position& p, Toc& t, const SettingHomes& h) {
    void* at = p.where(t, h);
    switch (p.kind) {
        case kText: return Str(*(ByteString*)at) == TextOf(p.n);
        case kWord: return *(uint32_t*)at == WordOf(p.n);
        case kFlag: return (*(uint32_t*)at & p.bit) != 0;
    }
    return false;
}
bool Empty(const Position& p, Toc& t, const SettingHomes& h) {
    void* at = p.where(t, h);
    switch (p.kind) {
        case kText: return ((ByteString*)at)->Length == 0;
        case kWord: return *(uint32_t*)at == 0;
        case kFlag: return (*(uint32_t*)at & p.bit) == 0;
    }
    return false;
}

struct LayoutSettings : ::testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ClearToc();
        g_Setup.Silent = 0;
        SettingHomes h = SettingHomesOf(g_Setup);
        for (const Position& p : kPositions) {
            void* at = p.where(g_Setup.Toc, h);
            if (p.kind == kText) ((ByteString*)at)->Clear();
            else *(uint32_t*)at = 0;
        }
    }
};

TEST_F(LayoutSettings, TheTableCoversEveryPositionOnce) {
    for (int i = 0; i < 104; i++) EXPECT_EQ(kPositions[i].n, i + 1);
    // The runtime's table agrees on the kind of every position.
    SettingField fields[kSettingCount];
    GetSettingFields(g_Setup.Toc, SettingHomesOf(g_Setup), fields);
    for (int i = 0; i < 104; i++) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(fields[i].number, i + 1);
        const Kind want = kPositions[i].kind;
        EXPECT_EQ(fields[i].kind == kSettingText ? kText : fields[i].kind == kSettingWord ? kWord : kFlag, want);
    }
}

// Each position alone, read: its value lands in its own setting and nowhere else.
TEST_F(LayoutSettings, EachPositionIsReadIntoItsSetting) {
    for (const Position& p : kPositions) {
        SCOPED_TRACE("position " + std::to_string(p.n));
        Reset();
        ByteString plain = SettingsWithOnly(p.n, WordOf(p.n)).Get();
        ASSERT_EQ(ParseToc(plain), kTocOk);
        SettingHomes h = SettingHomesOf(g_Setup);
        EXPECT_TRUE(Holds(p, g_Setup.Toc, h));
        for (const Position& q : kPositions)
            if (q.n != p.n) EXPECT_TRUE(Empty(q, g_Setup.Toc, h)) << "position " << q.n << " changed too";
    }
}

// Each position alone, written: the builder's bytes are the hand bytes.
TEST_F(LayoutSettings, EachPositionIsWrittenAtItsPlace) {
    for (const Position& p : kPositions) {
        SCOPED_TRACE("position " + std::to_string(p.n));
        TocModel model;
        SettingsModel& s = *model.settings;
        void* at = p.where(s.toc, s.Homes());
        switch (p.kind) {
            case kText: *(ByteString*)at = ByteString(TextOf(p.n).c_str()); break;
            case kWord: *(uint32_t*)at = WordOf(p.n); break;
            case kFlag: *(uint32_t*)at |= p.bit; break;
        }
        Bytes written = WriteTocPlain(model);
        EXPECT_EQ(Hex(written), Hex(SettingsWithOnly(p.n, 1).b));
    }
}

// ------------------------------------------------------------ records

// One record of every type, each field a distinct value, each with a
// condition set (the variable has none), as hand bytes.
TocBytes EveryRecordType() {
    TocBytes b;
    // HKCR: one value; HKCU: one subkey with a value of its own; HKLM, HKU empty.
    b.U32(1).Text("Val").Text("Data").U32(4).U32(7)              // name, data, type 4 (expand), removal 7
        .U32(0x10).U32(1).Text("<A>").U32(3).Text("a");          // condition: flags, 1 comparison
    b.U32(0);                                                     // HKCR: no subkeys
    b.U32(0);                                                     // HKCU: no values
    b.U32(1).Text("Sub").U32(2).U32(0x20).U32(0)                  // subkey "Sub", removal 2, condition without comparisons
        .U32(1).Text("").Text("5").U32(1).U32(0).U32(0)           // its default value, type 1 (dword), no condition
        .U32(0);                                                  // no subkeys of its own
    b.U32(0).U32(0);                                              // HKLM
    b.U32(0).U32(0);                                              // HKU
    b.U32(1).Text("st").Text("sl").Text("sa").Text("sw").Text("si")  // shortcut
        .U32(0x1).U32(1).Text("<S>").U32(1).Text("s");
    b.U32(1).Text("if").Text("is").Text("k=v")                    // INI entry
        .U32(0x2).U32(1).Text("<I>").U32(2).Text("i");
    b.U32(1).U32(5).Text("tf").Text("ta").Text("tt")             // text edit, action 5
        .U32(0x3).U32(1).Text("<T>").U32(4).Text("t");
    b.U32(1).U32(2).Text("fs").Text("fd").U32(9)                  // file operation: move, event 9
        .U32(0x4).U32(1).Text("<F>").U32(5).Text("f");
    b.U32(1).Text("<V>").U32(1).U32(0).Text("vd").Text("vf").Text("vl").Text("vk").U32(6);  // variable (registry)
    b.U32(1).U32(11).Text("at").Text("ap").Text("af").U32(8).U32(2).U32(0x5)  // action
        .U32(0x5).U32(1).Text("<X>").U32(6).Text("x");
    b.U32(1).U32(3).U32(1).Text("pv").Text("ps").Text("pu")      // prerequisite
        .U32(0x6).U32(1).Text("<P>").U32(7).Text("p");
    return b;
}

void ExpectCondition(const ConditionSet* c, uint32_t flags, const char* left, uint32_t op, const char* right) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->conditionFlags, flags);
    ASSERT_EQ(c->count, 1u);
    EXPECT_EQ(Str(c->comparisons[0].left), left);
    EXPECT_EQ(c->comparisons[0].op, op);
    EXPECT_EQ(Str(c->comparisons[0].right), right);
}

TEST_F(LayoutSettings, EveryRecordTypeIsReadFieldForField) {
    TocBytes b = EveryRecordType();
    std::string settings = SettingsWithOnly(0, 0).b.substr(4 * 8 + 4 * 7);
    b.b += settings;
    ByteString plain = b.Get();
    ASSERT_EQ(ParseToc(plain), kTocOk);
    Toc& t = g_Setup.Toc;

    ASSERT_EQ(t.RegistryTrees[0].values.Count, 1);
    RegistryValue* v = (RegistryValue*)t.RegistryTrees[0].values.At(0);
    EXPECT_EQ(Str(v->name), "Val");
    EXPECT_EQ(Str(v->data), "Data");
    EXPECT_EQ(v->type, 2u);  // stored 4 is REG_EXPAND_SZ
    EXPECT_EQ(v->removalCode, 7u);
    ExpectCondition(v->condition, 0x10, "<A>", 3, "a");
    ASSERT_EQ(t.RegistryTrees[1].subkeys.Count, 1);
    RegistryKey* k = (RegistryKey*)t.RegistryTrees[1].subkeys.At(0);
    EXPECT_EQ(Str(k->name), "Sub");
    EXPECT_EQ(k->root, 0x80000001u);
    EXPECT_EQ(k->removalCode, 2u);
    ASSERT_NE(k->condition, nullptr);
    EXPECT_EQ(k->condition->conditionFlags, 0x20u);
    EXPECT_EQ(k->condition->count, 0u);
    ASSERT_EQ(k->values.Count, 1);
    EXPECT_EQ(((RegistryValue*)k->values.At(0))->type, 4u);  // stored 1 is REG_DWORD
    EXPECT_EQ(g_Setup.RegistryItemCounter, 3u);

    ASSERT_EQ(t.Shortcuts.Count, 1);
    ShortcutEntry* s = (ShortcutEntry*)t.Shortcuts.At(0);
    EXPECT_EQ(Str(s->target) + "|" + Str(s->linkPath) + "|" + Str(s->arguments) + "|" + Str(s->workingFolder) + "|" +
                  Str(s->iconLocation),
              "st|sl|sa|sw|si");
    ExpectCondition(s->condition, 0x1, "<S>", 1, "s");
    ASSERT_EQ(t.IniEntries.Count, 1);
    IniEntry* ini = (IniEntry*)t.IniEntries.At(0);
    EXPECT_EQ(Str(ini->file) + "|" + Str(ini->section) + "|" + Str(ini->line), "if|is|k=v");
    ExpectCondition(ini->condition, 0x2, "<I>", 2, "i");
    ASSERT_EQ(t.TextEdits.Count, 1);
    TextEdit* te = (TextEdit*)t.TextEdits.At(0);
    EXPECT_EQ(te->action, 5u);
    EXPECT_EQ(Str(te->file) + "|" + Str(te->anchor) + "|" + Str(te->text), "tf|ta|tt");
    ExpectCondition(te->condition, 0x3, "<T>", 4, "t");
    ASSERT_EQ(t.FileOperations.Count, 1);
    FileOperation* fo = (FileOperation*)t.FileOperations.At(0);
    EXPECT_EQ(fo->operation, 2u);
    EXPECT_EQ(Str(fo->source) + "|" + Str(fo->destination), "fs|fd");
    EXPECT_EQ(fo->event, 9);
    ExpectCondition(fo->condition, 0x4, "<F>", 5, "f");
    Variable* var = nullptr;
    for (int32_t i = 0; i < g_Setup.Variables.Count; i++) {
        Variable* x = (Variable*)g_Setup.Variables.At(i);
        if (Str(x->name) == "<V>") var = x;
    }
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->kind, 1u);
    EXPECT_EQ(var->source, kSourceRegistry);
    EXPECT_EQ(Str(var->defaultText) + "|" + Str(var->sourceFile) + "|" + Str(var->sourceLocation) + "|" +
                  Str(var->sourceKey),
              "vd|vf|vl|vk");
    EXPECT_EQ(var->sourceFlags, 6u);
    ASSERT_EQ(t.Actions.Count, 1);
    ActionRecord* a = (ActionRecord*)t.Actions.At(0);
    EXPECT_EQ(a->Type, 11u);
    EXPECT_EQ(Str(a->Target) + "|" + Str(a->Parameters) + "|" + Str(a->Folder), "at|ap|af");
    EXPECT_EQ(a->Phase, 8u);
    EXPECT_EQ(a->Repeat, 2u);
    EXPECT_EQ(a->Flags, 5u);
    ExpectCondition(a->Condition, 0x5, "<X>", 6, "x");
    ASSERT_EQ(t.Prerequisites.Count, 1);
    Prerequisite* p = (Prerequisite*)t.Prerequisites.At(0);
    EXPECT_EQ(p->componentKind, 3u);
    EXPECT_EQ(p->delivery, 1u);
    EXPECT_EQ(Str(p->requiredVersion) + "|" + Str(p->titleSuffix) + "|" + Str(p->source), "pv|ps|pu");
    ExpectCondition(p->condition, 0x6, "<P>", 7, "p");
}

MaybeCondition Cond(uint32_t flags, const char* left, uint32_t op, const char* right) {
    ConditionModel c;
    c.flags = flags;
    c.comparisons.push_back({left, op, right});
    return c;
}

TEST_F(LayoutSettings, EveryRecordTypeIsWrittenAsTheHandBytes) {
    TocModel m;
    RegistryValueModel val;
    val.name = "Val", val.data = "Data", val.storedType = 4, val.removal = 7, val.condition = Cond(0x10, "<A>", 3, "a");
    m.trees[0].values.push_back(val);
    RegistryKeyModel sub;
    sub.name = "Sub", sub.removal = 2, sub.condition = ConditionModel{0x20, {}};
    RegistryValueModel dv;
    dv.name = "", dv.data = "5", dv.storedType = 1, dv.removal = 0;
    sub.values.push_back(dv);
    m.trees[1].subkeys.push_back(sub);
    m.shortcuts.push_back({"st", "sl", "sa", "sw", "si", Cond(0x1, "<S>", 1, "s")});
    m.iniEntries.push_back({"if", "is", "k=v", Cond(0x2, "<I>", 2, "i")});
    m.textEdits.push_back({5, "tf", "ta", "tt", Cond(0x3, "<T>", 4, "t")});
    m.fileOperations.push_back({2, "fs", "fd", 9, Cond(0x4, "<F>", 5, "f")});
    VariableModel v;
    v.name = "<V>", v.kind = 1, v.source = 0, v.defaultText = "vd", v.sourceFile = "vf", v.sourceLocation = "vl",
    v.sourceKey = "vk", v.sourceFlags = 6;
    m.variables.push_back(v);
    m.actions.push_back({11, "at", "ap", "af", 8, 2, 5, Cond(0x5, "<X>", 6, "x")});
    m.prerequisites.push_back({3, 1, "pv", "ps", "pu", Cond(0x6, "<P>", 7, "p")});
    TocBytes want = EveryRecordType();
    want.b += SettingsWithOnly(0, 0).b.substr(4 * 8 + 4 * 7);
    EXPECT_EQ(Hex(WriteTocPlain(m)), Hex(want.b));
}

}  // namespace
