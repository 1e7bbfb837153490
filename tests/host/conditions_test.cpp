// Item conditions: the comparison table, the operating-system mask, the
// combination of comparisons and the system values, against a small fake
// world, and the edge cases through the runtime's own variable table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/shared/conditions.h"
#include "sysinfo/system_values.h"
#include "text/variables.h"

namespace {

// ------------------------------------------------------------ a fake world

struct FakeVar {
    // A record keeps its text and its number side by side, and the kind decides which of them a
    // comparison uses.
    uint32_t kind;
    std::string text;
    int32_t number;
};
std::map<std::string, FakeVar> g_vars;          // table records
std::map<std::string, std::string> g_bound;     // bound installer values
int32_t g_system[kSystemValueCount];
int g_textLookups = 0;

// Counts each call, also one for a literal that finds nothing, so tests can tell how many
// comparisons were evaluated. Records are searched before bound values, and null means the name is
// neither.
const char* FakeText(const char* name) {
    ++g_textLookups;
    auto it = g_vars.find(name);
    if (it != g_vars.end()) return it->second.text.c_str();
    auto b = g_bound.find(name);
    return b != g_bound.end() ? b->second.c_str() : nullptr;
}
// Returns -1 for any name without a record. That includes bound values such as <InstallDir>, which
// have a text but no kind, and it decides how they are compared.
int32_t FakeKind(const char* name) {
    auto it = g_vars.find(name);
    return it == g_vars.end() ? -1 : static_cast<int32_t>(it->second.kind);
}
// at() throws for an unknown name, so asking for a number without first finding the record fails
// the test instead of giving a quiet 0.
int32_t FakeNumber(const char* name) { return g_vars.at(name).number; }
int32_t FakeSystem(int32_t id) { return g_system[id]; }
// Changes only ASCII letters and goes by the length, which is all the contains test needs here.
void FakeUpper(char* t, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (t[i] >= 'a' && t[i] <= 'z') t[i] -= 32;
}

OsVersionInfo Os(uint32_t platform, uint32_t major, uint32_t minor, uint32_t build = 0) {
    OsVersionInfo o;
    o.PlatformId = platform;
    o.Major = major;
    o.Minor = minor;
    o.Build = build;
    return o;
}

struct Fake : ::testing::Test {
    // The environment below holds the address of this member, so a test changes the system it runs
    // on by assigning to os.
    OsVersionInfo os = Os(2, 5, 1);
    ConditionEnv env{FakeText, FakeKind, FakeNumber, FakeSystem, &os, FakeUpper};
    void SetUp() override {
        // Assigning whole maps removes whatever an earlier test left. The text records carry the
        // number 0, which is what they give when they are read as a number.
        g_vars = {
            {"<TextVar>", {kKindText, "C:\\App", 0}},
            {"<Other>", {kKindText, "C:\\app", 0}},
            {"<NumVar>", {kKindNumber, "42", 42}},
            {"<Neg>", {kKindNumber, "-5", -5}},
            {"<CPUSpeed>", {kKindNumber, "77", 77}},  // a record shadows the system value
            {"Plain", {kKindText, "plain value", 0}},
        };
        g_bound = {{"<InstallDir>", "C:\\App"}};
        // Each system value is 1000 plus its id, so a result names the value that was asked for:
        // 1008 can only be id 8, <RAM>.
        for (int32_t i = 0; i < kSystemValueCount; ++i) g_system[i] = 1000 + i;
        g_textLookups = 0;
    }
    bool Compare(const char* l, uint32_t op, const char* r) {
        Condition c;
        c.left = l;
        c.op = op;
        c.right = r;
        return EvaluateComparison(env, c);
    }
};

// ------------------------------------------------------------ one comparison

struct CompareCase {
    const char* left;
    uint32_t op;
    const char* right;
    bool expected;
};

// Codes 0 to 5 are equal, not equal, greater, less, at least and at most. 6 means contains for
// texts and a shared bit for numbers, where 7 and 200 act the same way; for texts such higher
// codes are false. The operands decide between the two: a text variable beside a plain literal, or
// two quoted literals, are compared as text, while two plain literals are compared as numbers, so
// "12abc" equals "12".
TEST_F(Fake, ComparisonTable) {
    const CompareCase cases[] = {
        // Text variable beside an untyped literal: compared as text.
        {"<TextVar>", 0, "C:\\App", true},
        {"<TextVar>", 1, "C:\\App", false},
        {"C:\\App", 0, "<TextVar>", true},       // the symmetric rule
        {"<TextVar>", 0, "c:\\app", false},      // case-sensitive
        {"<TextVar>", 6, "c:\\APP", true},       // contains upper-cases both
        {"<TextVar>", 2, "C:\\Ap", true},        // longer is greater
        {"<TextVar>", 3, "C:\\B", true},
        {"<TextVar>", 4, "C:\\App", true},
        {"<TextVar>", 5, "C:\\App", true},
        {"<TextVar>", 5, "C:\\Ap", false},
        {"<TextVar>", 7, "C:\\App", false},      // text: unknown codes are false
        {"<TextVar>", 99, "C:\\App", false},
        // Two variables: text.
        {"<TextVar>", 0, "<Other>", false},
        {"<TextVar>", 3, "<Other>", true},       // 'A' (0x41) < 'a' (0x61)
        {"<TextVar>", 6, "<Other>", true},
        // Quoted literals.
        {"\"Program Files\"", 6, "\"files\"", true},
        {"\"Program Files\"", 0, "\"files\"", false},
        {"\"abc\"", 0, "\"abc\"", true},
        {"\"\xE9t\xE9\"", 2, "\"zzz\"", true},   // unsigned bytes: 0xE9 > 'z'
        {"\"\"", 0, "\"\"", true},
        {"\"x\"", 6, "\"\"", true},              // the empty text is contained
        {"\"", 0, "\"\"", true},                 // a lone quote is the empty text
        {"<TextVar>", 0, "\"C:\\App\"", true},
        // A quoted literal beside an untyped text: numbers (R stays none).
        {"\"5\"", 0, "5", false},                // ParseDecimal of the quoted text is 0
        // Number variable beside an untyped literal: numbers.
        {"<NumVar>", 0, "42", true},
        {"<NumVar>", 2, "41", true},
        {"<NumVar>", 3, "100", true},            // as text "42" < "100" would be false
        // A bound installer value is no table record: numbers, 0 against 0.
        {"<InstallDir>", 0, "C:\\App", true},
        {"<InstallDir>", 1, "C:\\App", false},
        // Numbers.
        {"-1", 3, "1", true},
        {"-1", 2, "1", false},
        {"6", 7, "3", true},                     // 6 AND 3 = 2
        {"4", 7, "3", false},
        {"4", 6, "12", true},                    // 6 is the bitwise test for numbers
        {"4", 200, "4", true},
        {"10", 0, "  10", true},                 // leading white space
        {"+10", 0, "10", true},
        {"12abc", 0, "12", true},
        {"abc", 0, "0", true},
        {"", 0, "0", true},
        {"7", 4, "7", true},
        {"7", 5, "6", false},
        {"2147483647", 2, "-2147483648", true},  // signed
        // System values, and a record that shadows one.
        {"<CPUType>", 0, "1001", true},
        {"<DirectXVer>", 0, "1009", true},
        {"<CPUSpeed>", 0, "77", true},
        {"<cpuspeed>", 0, "0", true},            // names are case-sensitive
        {"<Unknown>", 0, "0", true},
        {"<Neg>", 3, "0", true},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(Compare(c.left, c.op, c.right), c.expected) << c.left << " [" << c.op << "] " << c.right;
}

// A record is asked first, then the system values, and what is left is read as a decimal number up
// to the first character that does not fit: " -17x" gives -17. A name without its closing bracket
// is an ordinary text and gives 0. 4294967297 is 2^32 + 1, so 1 remains.
TEST_F(Fake, OperandNumber) {
    EXPECT_EQ(OperandNumberIn(env, ""), 0);
    EXPECT_EQ(OperandNumberIn(env, "<NumVar>"), 42);
    EXPECT_EQ(OperandNumberIn(env, "<TextVar>"), 0);  // a text record's number
    EXPECT_EQ(OperandNumberIn(env, "<CPUSpeed>"), 77);
    EXPECT_EQ(OperandNumberIn(env, "<RAM>"), 1008);
    EXPECT_EQ(OperandNumberIn(env, "<LanguageID>"), 1003);
    EXPECT_EQ(OperandNumberIn(env, "<RAM"), 0);
    EXPECT_EQ(OperandNumberIn(env, "<InstallDir>"), 0);
    EXPECT_EQ(OperandNumberIn(env, " -17x"), -17);
    EXPECT_EQ(OperandNumberIn(env, "4294967297"), 1);  // 32-bit wrap-around
}

// ------------------------------------------------------------ the set

ConditionSet* MakeSet(uint32_t flags, std::initializer_list<Condition> list) {
    ConditionSet* s = new ConditionSet;
    s->conditionFlags = flags;
    s->count = static_cast<uint32_t>(list.size());
    // An array is made only when there is something to put in it; an empty list leaves a set that
    // consists of its flags.
    if (s->count) {
        s->comparisons = new Condition[s->count];
        uint32_t i = 0;
        for (const Condition& c : list) s->comparisons[i++] = c;
    }
    return s;
}
// The counterpart of MakeSet: the array first, then the set that points to it. It must not be
// given null.
void FreeSet(ConditionSet* s) {
    delete[] s->comparisons;
    delete s;
}
Condition C(const char* l, uint32_t op, const char* r) {
    Condition c;
    c.left = l;
    c.op = op;
    c.right = r;
    return c;
}
// Both use plain numbers, so their results depend neither on variables nor on the system, and each
// costs two text lookups when evaluated.
const Condition kTrue = C("1", 0, "1");
const Condition kFalse = C("1", 0, "2");

// No set means no condition, so the item is taken.
TEST_F(Fake, NullSetHolds) { EXPECT_TRUE(EvaluateConditionsIn(env, nullptr)); }

struct OsCase {
    OsVersionInfo os;
    uint32_t bit;
};
// Rows at the edges of the ranges. On platform 1, minor 0 is 95, 3 and 10 are both 98, and 90 or
// major 5 is Me. On platform 2, majors below 5 fall under NT4, and versions after 5.2 share the
// bit of 2003. Platform 0 matches no bit.
const OsCase kOsCases[] = {
    {Os(1, 4, 0), kCondWin95},   {Os(1, 4, 10), kCondWin98},  {Os(1, 4, 3), kCondWin98},
    {Os(1, 4, 90), kCondWinMe},  {Os(1, 5, 0), kCondWinMe},   {Os(2, 3, 51), kCondNT4},
    {Os(2, 4, 0), kCondNT4},     {Os(2, 5, 0), kCondWin2000}, {Os(2, 5, 1), kCondWinXP},
    {Os(2, 5, 2), kCondWin2003}, {Os(2, 6, 0), kCondWin2003}, {Os(2, 10, 0), kCondWin2003},
    {Os(0, 3, 10), 0},
};

TEST_F(Fake, OperatingSystemMask) {
    for (const OsCase& c : kOsCases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.os.PlatformId << " " << c.os.Major << "." << c.os.Minor);
        os = c.os;
        EXPECT_EQ(OsConditionBit(os), c.bit);
        // Tries each single system bit from 0x02 to 0x80 against the current system: only its own
        // may hold, and for platform 0 none does. The sets have no comparisons, so the mask alone
        // decides.
        for (uint32_t bit = 0x02; bit <= 0x80; bit <<= 1) {
            ConditionSet* s = MakeSet(bit, {});
            EXPECT_EQ(EvaluateConditionsIn(env, s), bit == c.bit) << "bit " << bit;
            FreeSet(s);
        }
        // Any system really means any: this holds for platform 0 too, which has no bit of its own.
        ConditionSet* any = MakeSet(kCondAnyOS, {});
        EXPECT_TRUE(EvaluateConditionsIn(env, any));
        FreeSet(any);
        ConditionSet* nt = MakeSet(kCondAnyNT, {});
        // Goes by the platform number and not by the version, so 3.51 and 10.0 both pass.
        EXPECT_EQ(EvaluateConditionsIn(env, nt), c.os.PlatformId == 2);
        FreeSet(nt);
        ConditionSet* w9x = MakeSet(kCondAny9x, {});
        EXPECT_EQ(EvaluateConditionsIn(env, w9x), c.os.PlatformId == 1);
        FreeSet(w9x);
    }
}

// The system mask is checked before the comparisons. On 5.0 the XP bit fails the set although its
// comparison is true; with the bit for 2000 added, one matching bit is enough and the comparison
// counts again.
TEST_F(Fake, XpOnlyFailsOn2000WhateverTheComparisons) {
    os = Os(2, 5, 0);
    ConditionSet* s = MakeSet(0x40, {kTrue});
    EXPECT_FALSE(EvaluateConditionsIn(env, s));
    EXPECT_EQ(g_textLookups, 0) << "no comparison is evaluated";
    FreeSet(s);
    ConditionSet* both = MakeSet(0x40 | 0x20, {kTrue});
    EXPECT_TRUE(EvaluateConditionsIn(env, both));
    FreeSet(both);
}

struct CombineCase {
    uint32_t flags;
    // An initializer_list does not own its elements, so a row may be used only while the table it
    // was written in still exists.
    std::initializer_list<Condition> list;
    bool expected;
    int lookups;  // two text lookups per evaluated comparison
};

// The lookups show where evaluation ended. True, false, true under AND costs 4: two comparisons at
// two lookups each, and the third is not reached. Under OR, false, false, true costs 6, because
// the last one decides.
TEST_F(Fake, Combination) {
    const CombineCase cases[] = {
        {kCondAnyOS, {}, true, 0},
        {kCondAnyOS, {kTrue}, true, 2},
        {kCondAnyOS, {kFalse}, false, 2},
        {kCondAnyOS, {kTrue, kTrue, kTrue}, true, 6},
        {kCondAnyOS, {kTrue, kFalse, kTrue}, false, 4},   // AND stops at the first false
        {kCondAnyOS, {kFalse, kTrue}, false, 2},
        {kCondAnyOS | kCondMatchAny, {kTrue, kFalse}, true, 2},  // OR stops at the first true
        {kCondAnyOS | kCondMatchAny, {kFalse, kFalse, kTrue}, true, 6},
        {kCondAnyOS | kCondMatchAny, {kFalse, kFalse}, false, 4},
        {kCondAnyOS | kCondMatchAny, {kFalse}, false, 2},
        {kCondWinXP, {kTrue}, true, 2},
    };
    for (const CombineCase& c : cases) {
        // Each row counts from zero; without this the lookups of earlier rows would be added in.
        g_textLookups = 0;
        ConditionSet* s = MakeSet(c.flags, c.list);
        EXPECT_EQ(EvaluateConditionsIn(env, s), c.expected) << "flags " << std::hex << c.flags;
        EXPECT_EQ(g_textLookups, c.lookups) << "flags " << std::hex << c.flags;
        FreeSet(s);
    }
}

// ------------------------------------------------------------ system values

int g_measures[kSystemValueCount];
// Plays the hardware: type and flags are measured together and both go into the cache, whichever
// was asked for. Other values are 500 plus the id. The call is counted under the id that was asked
// for.
int32_t CountingMeasure(int32_t id, SystemValues* cache) {
    ++g_measures[id];
    if (id == kSysCpuType || id == kSysCpuFlags) {
        cache->Store(kSysCpuType, 7);
        cache->Store(kSysCpuFlags, 0x00800010);
        return cache->Value[id];
    }
    return 500 + id;
}

// Works on the runtime's global cache, so it is emptied before and after each test. A value left
// behind would keep the measuring function from being called and upset the counts.
struct Cache : ::testing::Test {
    void SetUp() override {
        std::memset(g_measures, 0, sizeof g_measures);
        g_SystemValues.Forget();
        g_SystemValues.Measure = CountingMeasure;
    }
    void TearDown() override {
        g_SystemValues.Forget();
        g_SystemValues.Measure = nullptr;
        // The language and the system version are global as well, and tests below write to them.
        g_Setup.LanguageId = 0;
        g_Setup.OsVersion = OsVersionInfo();
    }
};

// The position in the list is the id, so this fixes the order of the values as well as their
// names, in both directions. Other case, missing brackets and an empty text give -1.
TEST_F(Cache, NamesAreExact) {
    const char* names[] = {"<CPUSpeed>", "<CPUType>", "<CPUFlags>", "<LanguageID>", "<OSBuild>",
                           "<CurXRes>",  "<CurYRes>", "<CurBPP>",   "<RAM>",        "<DirectXVer>"};
    for (int32_t i = 0; i < kSystemValueCount; ++i) {
        EXPECT_EQ(FindSystemValue(names[i]), i);
        EXPECT_STREQ(SystemValueName(i), names[i]);
    }
    EXPECT_EQ(FindSystemValue("<ram>"), -1);
    EXPECT_EQ(FindSystemValue("RAM"), -1);
    EXPECT_EQ(FindSystemValue(""), -1);
}

// Three rounds ask for the same values, but each is measured in the first round only and then
// comes from the cache.
TEST_F(Cache, HardwareValuesAreMeasuredOnce) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(g_SystemValues.Get(kSysRam), 508);
        EXPECT_EQ(g_SystemValues.Get(kSysCpuSpeed), 500);
        EXPECT_EQ(g_SystemValues.Get(kSysDirectXVer), 509);
    }
    EXPECT_EQ(g_measures[kSysRam], 1);
    EXPECT_EQ(g_measures[kSysCpuSpeed], 1);
    EXPECT_EQ(g_measures[kSysDirectXVer], 1);
}

TEST_F(Cache, FlagsComeWithTheType) {
    EXPECT_EQ(g_SystemValues.Get(kSysCpuType), 7);
    EXPECT_EQ(g_SystemValues.Get(kSysCpuFlags), 0x00800010);
    // The sum is 1 because asking for the type has already stored the flags, so the second Get
    // finds them in the cache.
    EXPECT_EQ(g_measures[kSysCpuType] + g_measures[kSysCpuFlags], 1);
}

TEST_F(Cache, ReportStoresOverTheCache) {
    EXPECT_EQ(g_SystemValues.Get(kSysCpuSpeed), 500);
    // A stored value replaces the measured one and is returned from then on.
    g_SystemValues.Store(kSysCpuSpeed, 1996);
    EXPECT_EQ(g_SystemValues.Get(kSysCpuSpeed), 1996);
    // Stored before anyone asked for it, so it is never measured and the count stays 0.
    g_SystemValues.Store(kSysDirectXVer, 0x00080001);
    EXPECT_EQ(g_measures[kSysDirectXVer], 0);
    EXPECT_EQ(CachedDirectXVersion(), 0x00010008u);  // 8.1, major in the low half
}

// These two come from g_Setup at each call and are neither measured nor cached: a language changed
// later is seen at once. Of the build number only the low 16 bits are returned.
TEST_F(Cache, LanguageAndBuildAreLive) {
    g_Setup.LanguageId = 0x409;
    g_Setup.OsVersion.Build = 0x0A280A28;  // 2600 in the low half
    EXPECT_EQ(g_SystemValues.Get(kSysLanguageId), 0x409);
    EXPECT_EQ(g_SystemValues.Get(kSysOsBuild), 0x0A28);
    g_Setup.LanguageId = 0x407;
    EXPECT_EQ(g_SystemValues.Get(kSysLanguageId), 0x407);
    EXPECT_EQ(g_measures[kSysLanguageId] + g_measures[kSysOsBuild], 0);
}

// Whole megabytes are taken first, then an odd number is raised by one: 511.6 becomes 511 and then
// 512, and 513 becomes 514. 512 MB and a partial megabyte stay at 512, and less than one megabyte
// gives 0.
TEST(SystemValueMath, RamRoundsUpToEven) {
    const uint64_t mb = 1u << 20;
    EXPECT_EQ(RamMegabytesEven(511 * mb + 6 * mb / 10), 512);  // 511.6 MB
    EXPECT_EQ(RamMegabytesEven(512 * mb), 512);
    EXPECT_EQ(RamMegabytesEven(512 * mb + mb - 1), 512);
    EXPECT_EQ(RamMegabytesEven(513 * mb), 514);
    EXPECT_EQ(RamMegabytesEven(mb - 1), 0);
    EXPECT_EQ(RamMegabytesEven(uint64_t(64) << 30), 65536);
}

// Exchanges the upper and lower 16 bits. 0x00010008 becomes 0x00080001, which is 8 * 65536 + 1 =
// 524289; 9.0 becomes 9 * 65536 = 589824. Doing it twice gives the old value back.
TEST(SystemValueMath, DirectXHalves) {
    EXPECT_EQ(SwapHalves(0x00010008u), 524289u);  // 8.1
    EXPECT_EQ(SwapHalves(0x00000009u), 589824u);  // 9.0
    EXPECT_EQ(SwapHalves(SwapHalves(0x12345678u)), 0x12345678u);
}

// ------------------------------------------------------------ the runtime's env

struct Runtime : Cache {
    void SetUp() override {
        // The base goes first, so the cache is empty and measured by the counting function before
        // the variable table and the system version are prepared.
        Cache::SetUp();
        ClearTable();
        g_Setup.OsVersion = Os(2, 5, 1);
    }
    // Undone in the opposite order; the base then resets the cache, the language and the system
    // version.
    void TearDown() override {
        ClearTable();
        g_Setup.InstallDir.Clear();
        Cache::TearDown();
    }
    // The table holds untyped pointers, so each is cast back to Variable before it is deleted.
    // Clear comes afterwards and drops the pointers, which are no longer valid by then.
    static void ClearTable() {
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete static_cast<Variable*>(g_Setup.Variables.At(i));
        g_Setup.Variables.Clear();
    }
};

TEST_F(Runtime, EdgeCasesThroughTheVariableTable) {
    SetVariableText("<AppDir>", "C:\\App");
    g_Setup.InstallDir = "C:\\App";
    ConditionSet* s = MakeSet(kCondAnyOS, {C("<AppDir>", 0, "C:\\App")});
    EXPECT_TRUE(EvaluateConditions(s));
    // The same set is changed and evaluated again, which works because no result is remembered
    // between calls.
    s->comparisons[0].right = "C:\\Other";
    EXPECT_FALSE(EvaluateConditions(s));
    // <InstallDir> is bound, not a record: 0 against 0.
    s->comparisons[0] = C("<InstallDir>", 0, "C:\\Other");
    EXPECT_TRUE(EvaluateConditions(s));
    FreeSet(s);

    // A number record set later changes the same condition's result.
    ConditionSet* n = MakeSet(kCondAnyOS, {C("<Count>", 2, "3")});
    // <Count> does not exist yet and counts as 0, which is not greater than 3. Once the record
    // holds 4, the unchanged condition is true.
    EXPECT_FALSE(EvaluateConditions(n));
    SetVariableNumber("<Count>", 4);
    EXPECT_TRUE(EvaluateConditions(n));
    FreeSet(n);
}

// With the major version in the upper half, versions can be compared as plain numbers: 8.1 is
// 524289 and fails "at least 589824", which is 9.0, but passes against its own value.
TEST_F(Runtime, DirectXConditionWithVersion81) {
    g_SystemValues.Store(kSysDirectXVer, static_cast<int32_t>(SwapHalves(0x00010008u)));
    EXPECT_EQ(OperandNumber("<DirectXVer>"), 524289);
    ConditionSet* s = MakeSet(kCondAnyOS, {C("<DirectXVer>", 4, "589824")});
    EXPECT_FALSE(EvaluateConditions(s));
    s->comparisons[0].right = "524289";
    EXPECT_TRUE(EvaluateConditions(s));
    FreeSet(s);
}

// The version is read from g_Setup at each evaluation, so the same set fails on 5.1 and holds as
// soon as the version is 5.0.
TEST_F(Runtime, OperatingSystemFromStartUp) {
    ConditionSet* s = MakeSet(kCondWin2000, {});
    EXPECT_FALSE(EvaluateConditions(s));
    g_Setup.OsVersion = Os(2, 5, 0);
    EXPECT_TRUE(EvaluateConditions(s));
    FreeSet(s);
}

}  // namespace
