// The Windows readers and formatters: registry reader codes, temporary
// names, the locale's size separator, control texts, rich text, and the busy
// dialog of a file search.
#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>

#include "foundation/state/setup_state.h"
#include "text/source_readers.h"
#include "text/value_format.h"
#include "text/variables.h"
#include "text/window_text.h"
#include "win_test_util.h"

using namespace wintest;

// The tests run the readers against state they make themselves: a registry key, a scratch file and
// live controls. The busy dialog can only be seen from inside a search, so TextSeenDuringSearch
// queues a message for a probe window and then evaluates a variable whose source is a file search.
// While that search pumps messages, ProbeProc runs FindBusy, which leaves the dialog's text and
// visibility in two globals for the test to check. Tests that need windows skip themselves when
// none can be created.
static const char* const kKey = "Software\\ZelvanReaderTest";

TEST(RegistryReader, ResultCodesAndExactData) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The zero byte in the middle shows that the data is carried by length; reading it as a C
    // string would stop after the first byte.
    const BYTE bin[3] = {1, 0, 2};
    RegSetValueExA(key, "bin", 0, REG_BINARY, bin, 3);
    RegSetValueExA(key, "empty", 0, REG_BINARY, bin, 0);
    RegCloseKey(key);
    ByteString out("stale");
    // 0x80000001 is the numeric value of HKEY_CURRENT_USER. The codes checked here are 1 for a
    // value read, even an empty one, -3 for a missing value, -4 for a missing key and -1 for a
    // null output.
    EXPECT_EQ(ReadRegistryValue(0x80000001u, kKey, "bin", &out), 1);
    EXPECT_EQ(Str(out), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(ReadRegistryValue(0x80000001u, kKey, "empty", &out), 1);
    EXPECT_EQ(out.Length, 0u);
    // Filled again so that the next check proves a failed read empties the output instead of
    // leaving old text in it.
    out.Assign("stale");
    EXPECT_EQ(ReadRegistryValue(0x80000001u, kKey, "missing", &out), -3);
    EXPECT_EQ(out.Length, 0u);
    EXPECT_EQ(ReadRegistryValue(0x80000001u, "Software\\NoZelvanKeyHere", "x", &out), -4);
    EXPECT_EQ(ReadRegistryValue(0x80000001u, kKey, "bin", nullptr), -1);
    EXPECT_TRUE(RegistryKeyExists(0x80000001u, kKey));
    EXPECT_TRUE(RegistryValueExists(0x80000001u, kKey, "empty"));
    EXPECT_FALSE(RegistryValueExists(0x80000001u, kKey, "missing"));
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

TEST(TempFileName, PrefixTempPathAndUniqueness) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char a[260], b[260];
    ASSERT_EQ(MakeTempFileName(a, ".tmp"), a);
    std::string name(a);
    EXPECT_EQ(name.compare(0, lstrlenA(temp), temp), 0) << name;
    EXPECT_EQ(name.compare(lstrlenA(temp), 3, "qzt"), 0) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // Only a name is made, not the file. The name counts as taken once the caller creates the
    // file, which is why the test writes to it before asking for a second one.
    EXPECT_EQ(GetFileAttributesA(a), INVALID_FILE_ATTRIBUTES);
    WriteFile(a, "x");
    MakeTempFileName(b, ".tmp");
    EXPECT_STRNE(a, b);  // the tick count may not have moved: the taken name is passed over
    EXPECT_EQ(GetFileAttributesA(b), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(a);
}

TEST(FormatSizeLocale, UsesTheUserDecimalSeparator) {
    char sep[10] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof(sep));
    ByteString out;
    // 2411724 / 1048576 is about 2.2999992, so "2.3" shows that megabytes are rounded; cutting off
    // would give 2.2.
    FormatSize(2411724, out);
    EXPECT_EQ(Str(out), std::string("2") + (sep[0] ? sep : ",") + "3 MB");
    // One byte short of 1 MB: 1048575 / 1024 is about 1023.999, and kilobytes are cut off to 1023,
    // not rounded up to 1024.
    FormatSize(1048575, out);
    EXPECT_EQ(Str(out), "1023 KB");
}

TEST(WindowText, ControlTextAndRichText) {
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    if (!parent) GTEST_SKIP() << "no display (tests/e2e/window_readers.sh runs this under Xvfb)";
    HWND edit = CreateWindowA("EDIT", "typed text", WS_CHILD, 0, 0, 50, 20, parent, (HMENU)77, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    char* out = nullptr;
    // The return value and the out parameter are the same buffer, which the caller frees once with
    // delete[]. An empty control still gives a buffer to free, and the out parameter may be null.
    char* text = GetControlText(parent, 77, &out);
    EXPECT_EQ(text, out);
    EXPECT_STREQ(text, "typed text");
    delete[] text;
    SetWindowTextA(edit, "");
    text = GetControlText(parent, 77, nullptr);
    EXPECT_STREQ(text, "");
    delete[] text;

    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    // Loading this library registers the RichEdit20A window class, so it must come before the
    // CreateWindowA call that uses the class.
    HMODULE rich = LoadLibraryA((std::string(system) + "\\riched20.dll").c_str());
    ASSERT_NE(rich, nullptr);
    HWND re = CreateWindowA("RichEdit20A", "", WS_CHILD | ES_MULTILINE, 0, 0, 80, 40, parent, (HMENU)78, nullptr, nullptr);
    ASSERT_NE(re, nullptr);
    ByteString rtf("{\\rtf1\\ansi Hello {\\b bold} world}");
    EXPECT_GT(StreamRichText(re, rtf), 0);
    char got[64] = {};
    GetWindowTextA(re, got, sizeof(got));
    EXPECT_STREQ(got, "Hello bold world");
    DestroyWindow(parent);
}

// ---------------------------------------------------------------- busy dialog

namespace {
std::string g_SeenText;
bool g_SeenVisible = false;

// The dialog is recognised by its control 1058. Returning TRUE goes on to the next window and
// FALSE stops. The globals are written only on a match, so text cleared beforehand stays empty
// when no dialog is up.
BOOL CALLBACK FindBusy(HWND w, LPARAM) {
    HWND text = GetDlgItem(w, 1058);
    if (!text) return TRUE;
    char buf[256] = {};
    GetWindowTextA(text, buf, sizeof(buf));
    g_SeenText = buf;
    g_SeenVisible = IsWindowVisible(w) != FALSE;
    return FALSE;
}

LRESULT CALLBACK ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_APP) {
        EnumThreadWindows(GetCurrentThreadId(), FindBusy, 0);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Evaluates a file search with a probe message waiting in the queue; the
// search pumps it while the busy dialog is up.
std::string TextSeenDuringSearch() {
    g_SeenText.clear();
    g_SeenVisible = false;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "ZelvanBusyProbe";
    // On later calls the class is already registered and this call fails, which does no harm: the
    // first registration still serves CreateWindowA.
    RegisterClassA(&wc);
    HWND probe = CreateWindowA("ZelvanBusyProbe", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    std::string root = ScratchFolder("busy");
    CreateDirectoryA((root + "sub").c_str(), nullptr);
    Variable* v = new Variable();
    v->name.Assign("<Busy>");
    v->source = kSourceFileSearch;
    v->sourceFile.Assign("target.dat");
    v->sourceLocation.Assign(root.c_str());
    v->sourceFlags = kVarListedFoldersOnly;
    g_Setup.Variables.Insert(v, -1);
    // Posted, not sent: a sent message would run the probe at once, before the search has put up
    // its dialog.
    PostMessageA(probe, WM_APP, 0, 0);
    GetVariableText("<Busy>");
    DestroyWindow(probe);
    return g_SeenText;
}
}  // namespace

TEST(BusyDialog, ShownWithTheFindingFileTextWhileSearching) {
    // The dialog template lives in the setup executable's resources.
    HWND display = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!display) GTEST_SKIP() << "no display (tests/e2e/window_readers.sh runs this under Xvfb)";
    DestroyWindow(display);
    std::string setup = ToolsFolder() + "..\\zelvan-setup.exe";
    // Mapped as data, the executable's code does not run, yet its dialog template can be loaded
    // through this handle.
    HMODULE resources = LoadLibraryExA(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources, nullptr);
    void* savedModule = g_Setup.ModuleInstance;
    g_Setup.ModuleInstance = resources;
    g_Setup.Silent = 0;
    ResetVariables();

    SetVariableText("<__Internal_FindingFile__>", "Looking for %s now");
    EXPECT_EQ(TextSeenDuringSearch(), "Looking for target.dat now");
    EXPECT_TRUE(g_SeenVisible);

    // With the variable gone, the text falls back to entry 175 of the message table.
    ResetVariables();
    g_Setup.MessageTable[175].Assign("Message 175: %s");
    EXPECT_EQ(TextSeenDuringSearch(), "Message 175: target.dat");
    g_Setup.MessageTable[175].Clear();

    // Silent: no dialog.
    ResetVariables();
    g_Setup.Silent = 1;
    EXPECT_EQ(TextSeenDuringSearch(), "");
    g_Setup.Silent = 0;
    // After the search the dialog is gone.
    g_SeenText.clear();
    EnumThreadWindows(GetCurrentThreadId(), FindBusy, 0);
    EXPECT_EQ(g_SeenText, "");

    ResetVariables();
    // The saved module goes back before FreeLibrary, so g_Setup is not left with the handle of an
    // unloaded file.
    g_Setup.ModuleInstance = savedModule;
    FreeLibrary(resources);
}
