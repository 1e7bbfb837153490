// Update packages' version rules, their messages (from variables and built
// in), the registry write-access walk on a made-up registry, and the
// start-up confirmation.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"
#include "foundation/state/records.h"
#include "package/toc_records.h"
#include "text/variables.h"
#include "update/previous_install.h"
#include "update/rights_check.h"

namespace {

// Variable records made by a test are freed after it.
struct UpdateRules : ::testing::Test {
    // g_Setup is shared by the whole test program, so a variable left behind would replace a
    // built-in message in a later test. The list holds plain pointers, and the records are deleted
    // before it is cleared.
    void TearDown() override {
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete (Variable*)g_Setup.Variables.At(i);
        g_Setup.Variables.Clear();
    }
};


// The boxes shown so far; entry i here and entry i of g_Titles belong to the same box.
std::vector<std::string> g_Boxes;
std::vector<std::string> g_Titles;
// Takes the place of the real message box, so no test waits for a user. Text and title are copied
// into strings, as the caller's buffers need not outlive the call.
void Record(const char* text, const char* title, uint32_t) {
    g_Boxes.push_back(text);
    g_Titles.push_back(title);
}

// Records boxes for the length of a test. It starts with empty lists and puts the previous hook
// back at the end, also when an ASSERT leaves the test early.
struct Boxes {
    MessageHook old;
    Boxes() {
        g_Boxes.clear();
        g_Titles.clear();
        old = SetMessageHook(Record);
    }
    ~Boxes() { SetMessageHook(old); }
};

// One installed version against the range from lowest to target, with the result expected.
struct RangeCase {
    const char *installed, *lowest, *target;
    int32_t expected;
};

TEST_F(UpdateRules, RangeTable) {
    const RangeCase cases[] = {
        {"1.5", "1.0", "2.0", kVersionSupported},
        {"2.0", "1.0", "2.0", kVersionAlreadyInstalled},
        {"0.9", "1.0", "2.0", kVersionNotSupported},
        {"2.1", "1.0", "2.0", kVersionNotSupported},
        {"1", "1.0", "2.0", kVersionSupported},      // one byte compared, below T's first byte
        {"1.0", "1.0.5", "2.0", kVersionSupported},  // three bytes compared, already below T
        {"1.0", "1.0", "2.0", kVersionSupported},    // the lowest version itself
        {"1.9.9", "1.0", "2.0", kVersionSupported},
        {"2.0.1", "1.0", "2.0", kVersionNotSupported},  // equal over n, longer than T
        {"1.0", "1.0.5", "1.0.9", kVersionNotSupported}, // equal over n, shorter than F
        {"10.0", "9.0", "11.0", kVersionNotSupported},  // bytes, not numbers: '1' < '9'
        {"", "1.0", "2.0", kVersionNotSupported},
        {"1.5", "", "2.0", kVersionSupported},          // n = 0, I not longer than T
        {"\xC1", "\x41", "\x42", kVersionNotSupported}, // signed bytes: 0xC1 is below 'A'
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(CompareVersionRange(c.installed, c.lowest, c.target), c.expected)
            << c.installed << " in " << c.lowest << ".." << c.target;
}

// One list of versions split by bars; display is the readable list that the match is expected to
// build as it goes.
struct ListCase {
    const char *list, *installed, *target;
    int32_t expected;
    const char* display;
};

TEST_F(UpdateRules, ListTable) {
    const ListCase cases[] = {
        {"1.0|1.1|1.2", "1.1", "2.0", kVersionSupported, "1.0, 1.1"},
        {"1.0|1.1|1.2", "1.3", "2.0", kVersionNotSupported, "1.0, 1.1 and 1.2"},
        {"1.0|1.1|1.2", "2.0", "2.0", kVersionAlreadyInstalled, "1.0, 1.1 and 1.2"},
        {"1.0", "1.3", "2.0", kVersionNotSupported, "1.0"},  // one version: no " and "
        {"1.0|1.1", "1.1", "2.0", kVersionSupported, "1.0 and 1.1"},
        {"1.0", "1.0", "2.0", kVersionSupported, "1.0"},
        {"1.0|", "1.3", "2.0", kVersionNotSupported, "1.0"},  // the empty rest ends the walk
    };
    for (const ListCase& c : cases) {
        // Each row gets its own list and display, so nothing left by one match reaches the next.
        ByteString list(c.list), display;
        EXPECT_EQ(MatchVersionList(list, c.installed, c.target, display), c.expected) << c.list << " " << c.installed;
        EXPECT_STREQ(display.CStr(), c.display) << c.list << " " << c.installed;
    }
}

// Puts the supported versions, the target and the names that the messages use into g_Setup. The
// destructor resets only the message variables, the options and the package kind; a test that
// changes anything else, such as the wizard title, must undo it itself.
struct Settings {
    Settings(const char* supported, const char* target) {
        g_Setup.Toc.SupportedVersions = supported;
        g_Setup.Toc.UpdateVersion = target;
        g_Setup.Toc.AppName = "Demo";
        g_Setup.WindowTitle = "Demo window";
        g_Setup.Silent = 0;
    }
    // Runs when the test body ends, before TearDown deletes the variables. Only variables that
    // exist are overwritten, so none is created here. Four %s are more than any of these messages
    // has arguments, which brings the built-in text back.
    ~Settings() {
        for (const char* v : {"<__Internal_UpdateAlreadyInstalled__>", "<__Internal_UpdateCannotUpdate1__>",
                              "<__Internal_UpdateCannotUpdate2__>", "<__Internal_InstallVerification__>",
                              "<__Internal_UpdateVerification__>"})
            if (GetVariableText(v)) SetVariableText(v, "%s %s %s %s");  // too many: built-in again
        g_Setup.Options = 0;
        g_Setup.Toc.PackageKind = 0;
    }
};

TEST_F(UpdateRules, RangeMessagesBuiltInAndFromVariables) {
    Boxes boxes;
    Settings s("1.0", "2.0");
    EXPECT_TRUE(CheckVersionRange("1.5"));
    EXPECT_FALSE(CheckVersionRange("2.0"));
    EXPECT_FALSE(CheckVersionRange("0.9"));
    // The supported version shows no box, so three checks leave two.
    ASSERT_EQ(g_Boxes.size(), 2u);
    EXPECT_EQ(g_Boxes[0], "This update updates to version 2.0 which is already installed on your system.");
    EXPECT_EQ(g_Boxes[1],
              "This update supports updates from version 1.0 up to version 2.0. You have version 0.9 and it cannot "
              "be updated by this program.");
    // The arguments come in the order lowest, target, installed, and a translation must keep that
    // order.
    SetVariableText("<__Internal_UpdateCannotUpdate1__>", "Nur %s bis %s, nicht %s.");
    SetVariableText("<__Internal_UpdateAlreadyInstalled__>", "Schon %s.");
    EXPECT_FALSE(CheckVersionRange("2.1"));
    EXPECT_FALSE(CheckVersionRange("2.0"));
    EXPECT_EQ(g_Boxes[2], "Nur 1.0 bis 2.0, nicht 2.1.");
    EXPECT_EQ(g_Boxes[3], "Schon 2.0.");
    // The variable's text serves as a format, so a conversion other than %s would read its
    // argument as the wrong type. Such a text is dropped for the built-in one.
    SetVariableText("<__Internal_UpdateAlreadyInstalled__>", "Schon %d.");  // a number it is not given
    EXPECT_FALSE(CheckVersionRange("2.0"));
    EXPECT_EQ(g_Boxes[4], "This update updates to version 2.0 which is already installed on your system.");
}

TEST_F(UpdateRules, ListMessagesAndTheListIsConsumed) {
    Boxes boxes;
    Settings s("1.0|1.1|1.2", "2.0");
    EXPECT_FALSE(CheckVersionList("1.3"));
    // The check uses up the list in g_Setup, so it has to be set again before each further call.
    EXPECT_EQ(g_Setup.Toc.SupportedVersions.Length, 0u);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0],
              "This update supports updates from version(s) 1.0, 1.1 and 1.2. You have currently version 1.3 and it "
              "cannot be updated by this program.");
    EXPECT_EQ(g_Titles[0], "Demo window");  // the second title text
    g_Setup.Toc.SupportedVersions = "1.0|1.1";
    EXPECT_FALSE(CheckVersionList("2.0"));
    // This text has no full stop at its end, unlike the range check's message for the same case.
    EXPECT_EQ(g_Boxes[1], "This update updates to version 2.0 which is already installed on your system");
    g_Setup.Toc.SupportedVersions = "1.0|1.1";
    SetVariableText("<__Internal_UpdateCannotUpdate2__>", "Nur %s; Sie haben %s.");
    EXPECT_FALSE(CheckVersionList("0.1"));
    // The list is joined before it goes into the message, so " and " stays English inside a
    // translated text.
    EXPECT_EQ(g_Boxes[2], "Nur 1.0 and 1.1; Sie haben 0.1.");
    g_Setup.Toc.SupportedVersions = "1.0|1.1";
    EXPECT_TRUE(CheckVersionList("1.1"));
    // A supported version adds no box: the count is still that of the three refusals.
    EXPECT_EQ(g_Boxes.size(), 3u);
}

// The range check's boxes take the installer's title (the wizard title
// first); the list check's the second title text, the window title, even
// when a wizard title is set.
TEST_F(UpdateRules, TheUpdateBoxesTitles) {
    Boxes boxes;
    Settings s("1.0|1.1", "2.0");
    g_Setup.WizardTitle = "Demo wizard";
    EXPECT_FALSE(CheckVersionList("0.5"));
    g_Setup.Toc.SupportedVersions = "1.0";
    EXPECT_FALSE(CheckVersionRange("0.5"));
    // Settings does not reset this title, so it is cleared before the ASSERT, which could leave
    // the test early.
    g_Setup.WizardTitle.Clear();
    ASSERT_EQ(g_Titles.size(), 2u);
    EXPECT_EQ(g_Titles[0], "Demo window");
    EXPECT_EQ(g_Titles[1], "Demo wizard");
}

// The last argument is the number of values the caller will format. A variable's text is returned,
// still unformatted, only if it has no more '%' than that and each starts a %s. "100% sure" has
// just one, but a space follows it, so the built-in text is used, as it is when the variable does
// not exist.
TEST_F(UpdateRules, MessageFromVariableLimits) {
    SetVariableText("<__Test_Text__>", "%s is here, %s again");
    EXPECT_STREQ(MessageFromVariable("<__Test_Text__>", "built-in", 2), "%s is here, %s again");
    SetVariableText("<__Test_Text__>", "%s%s%s");  // three '%': more than the two arguments
    EXPECT_STREQ(MessageFromVariable("<__Test_Text__>", "built-in", 2), "built-in");
    SetVariableText("<__Test_Text__>", "100% sure");
    EXPECT_STREQ(MessageFromVariable("<__Test_Text__>", "built-in", 2), "built-in");
    EXPECT_STREQ(MessageFromVariable("<__Test_None__>", "built-in", 2), "built-in");
}

TEST_F(UpdateRules, ConfirmationWordingAndAnswer) {
    Boxes boxes;
    Settings s("", "3.1");
    EXPECT_TRUE(ConfirmInstallation());  // option bit clear: nothing asked
    EXPECT_TRUE(g_Boxes.empty());
    g_Setup.Options = kOptConfirmAtStartup;
    // Sets what the recorded box answers, as no user is there, and keeps the earlier answer to put
    // back below.
    int32_t old = SetMessageAnswer(kIdNo);
    EXPECT_FALSE(ConfirmInstallation());
    // The package kind selects the wording: the second box speaks of an update and names version
    // 3.1, the first of an installation without a version.
    g_Setup.Toc.PackageKind = kKindUpdate;
    EXPECT_FALSE(ConfirmInstallation());
    SetMessageAnswer(kIdYes);
    EXPECT_TRUE(ConfirmInstallation());
    SetMessageAnswer(old);
    // Three boxes from four calls, because the first one, with the option clear, asked nothing.
    ASSERT_EQ(g_Boxes.size(), 3u);
    EXPECT_EQ(g_Boxes[0], "This will install Demo to your computer. Do you want to continue?");
    EXPECT_EQ(g_Boxes[1], "This will update Demo to version 3.1. Do you want to continue?");
    EXPECT_EQ(g_Titles[1], "Demo window");
    g_Setup.Silent = 1;  // the silent answer is Yes
    // The answer is set to No so that a result of true can only come from silent mode.
    SetMessageAnswer(kIdNo);
    EXPECT_TRUE(ConfirmInstallation());
    SetMessageAnswer(0);
    g_Setup.Silent = 0;
}

// A made-up registry: paths ("HKLM\Software\X") that exist, that are
// writable, that are readable.
struct FakeRegistry {
    // A path must be in exists before the other two sets matter. Existing keys deny writing unless
    // listed in writable, but allow reading unless listed in unreadable.
    std::set<std::string> exists, writable, unreadable;
};
// Points to the current row's registry, a local of the loop in WalkTable, so it is valid only
// during that row.
FakeRegistry* g_Reg = nullptr;
// The keys open now. The address of each string is the handle given to the walk, and the string is
// the key's full path.
std::vector<std::string*> g_Keys;

// Opens a key by extending the parent's path: "HKLM" and "Software" give "HKLM\Software". An empty
// name opens the parent itself again. Missing is decided before denied, because the walk treats
// the two differently: a missing key may still be created under a writable parent.
RegistryOpenResult FakeOpen(void* parent, const char* name, bool write, void** key) {
    std::string path = *(std::string*)parent;
    if (name[0]) path += std::string("\\") + name;
    if (!g_Reg->exists.count(path)) return kRegMissing;
    if (write && !g_Reg->writable.count(path)) return kRegDenied;
    if (!write && g_Reg->unreadable.count(path)) return kRegDenied;
    // Each path is its own allocation, so a handle stays valid when the vector grows.
    g_Keys.push_back(new std::string(path));
    *key = g_Keys.back();
    return kRegOpened;
}
// Finds the key by address and not by path, since one path may be open more than once. An unknown
// handle fails the test, which catches a key closed twice and also the root handle, which FakeOpen
// never returned.
void FakeClose(void* key) {
    for (size_t i = 0; i < g_Keys.size(); i++)
        if (g_Keys[i] == key) {
            delete g_Keys[i];
            g_Keys.erase(g_Keys.begin() + (long)i);
            return;
        }
    ADD_FAILURE() << "closed a key that was not open";
}

// Adds a subkey to the package's tree and returns it, so that calls can nest. The value has no
// content, as these rows depend only on whether a key has values. The parent's list holds the only
// lasting pointer, and FreeTree deletes the key.
RegistryKey* Key(RegistryKey& parent, const char* name, bool withValue = false) {
    RegistryKey* k = new RegistryKey;
    k->name = name;
    if (withValue) k->values.Insert(new RegistryValue, -1);
    parent.subkeys.Insert(k, -1);
    return k;
}

// Deletes the values and subkeys, the deepest first, but not k itself: the root is a local of the
// test, and each subkey is deleted by the call for its parent.
void FreeTree(RegistryKey& k) {
    for (int32_t i = 0; i < k.values.Count; i++) delete (RegistryValue*)k.values.At(i);
    for (int32_t i = 0; i < k.subkeys.Count; i++) {
        RegistryKey* sub = (RegistryKey*)k.subkeys.At(i);
        FreeTree(*sub);
        delete sub;
    }
    k.values.Clear();
    k.subkeys.Clear();
}

// One state of the made-up registry and the result of walking the package's tree over it. The path
// is compared only when the result is kAccessDenied.
struct WalkCase {
    const char* what;
    std::set<std::string> exists, writable, unreadable;
    int32_t expected;
    const char* path;
};

// A denied key matters only if something must be written there, so a key without values passes and
// its subkeys are tried. With Software denied and Vendor missing, the walk reports
// Software\Vendor, the first key it could not create. With Product present, denied and holding a
// value, it reports Product. A key that cannot even be read ends the walk with
// kAccessFailedQuietly.
TEST(RegistryAccess, WalkTable) {
    // The package's tree: HKLM\Software\Vendor\Product (with a value) and
    // HKLM\System\Sub (no values).
    RegistryKey root;
    RegistryKey* software = Key(root, "Software");
    RegistryKey* vendor = Key(*software, "Vendor");
    Key(*vendor, "Product", true);
    RegistryKey* system = Key(root, "System");
    Key(*system, "Sub");
    const std::string R = "HKLM";
    const WalkCase cases[] = {
        {"everything writable", {R, R + "\\Software", R + "\\System", R + "\\System\\Sub"},
         {R, R + "\\Software", R + "\\System", R + "\\System\\Sub"}, {}, kAccessOk, ""},
        {"new keys under a writable Software", {R, R + "\\Software", R + "\\System"},
         {R + "\\Software", R + "\\System"}, {}, kAccessOk, ""},
        {"a denied key without values, writable subkeys", {R, R + "\\Software", R + "\\System", R + "\\System\\Sub"},
         {R + "\\Software", R + "\\System\\Sub"}, {}, kAccessOk, ""},
        {"a missing key under a denied parent", {R, R + "\\Software", R + "\\System"}, {R + "\\System"}, {},
         kAccessDenied, "HKEY_LOCAL_MACHINE\\Software\\Vendor"},
        {"a denied key with values", {R, R + "\\Software", R + "\\Software\\Vendor", R + "\\Software\\Vendor\\Product"},
         {R + "\\Software\\Vendor"}, {}, kAccessDenied, "HKEY_LOCAL_MACHINE\\Software\\Vendor\\Product"},
        {"a denied key that cannot be read", {R, R + "\\Software"}, {}, {R + "\\Software"}, kAccessFailedQuietly, ""},
    };
    for (const WalkCase& c : cases) {
        FakeRegistry reg{c.exists, c.writable, c.unreadable};
        g_Reg = &reg;
        std::string rootKey = R;
        ByteString path;
        // The root handle holds the short name used in the rows' paths, while the long name is
        // what the reported path begins with.
        EXPECT_EQ(WalkRegistryTree({FakeOpen, FakeClose}, &rootKey, "HKEY_LOCAL_MACHINE", root, path), c.expected)
            << c.what;
        if (c.expected == kAccessDenied) EXPECT_STREQ(path.CStr(), c.path) << c.what;
        // Keys the walk left open are freed first, but their pointers stay in the vector so that
        // the next check still sees them. Clearing comes last and keeps one row's leftovers from
        // failing the next.
        for (std::string* k : g_Keys) delete k;
        EXPECT_TRUE(g_Keys.empty()) << c.what << ": every opened key is closed";
        g_Keys.clear();
    }
    // All rows share one tree, so it is freed only after the loop.
    FreeTree(root);
}

}  // namespace
