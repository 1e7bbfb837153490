// The replace questions as the user sees them: ShouldReplace asks in a real
// message box, a helper thread reads the box's text and answers it. Needs a
// display: tests/e2e/replace_questions.sh runs these under Xvfb with
// ZELVAN_QUESTION_DLLS naming a folder of DLLs it built (old-2.0.0.0-0409.dll,
// old-1.5.0.0-0407.dll). Skipped elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "stream/file_stream.h"
#include "engine/files/install_files.h"
#include "format/file_stream_layout.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"

namespace {

// Answers one message box from a second thread, because the thread that calls ShouldReplace is
// held inside the modal box until a button is pressed. The helper writes text and seen through a
// plain pointer and without a lock, so other code may read them only after waiting for the thread.
struct Answerer {
    int32_t answer = kIdNo;
    std::string text;
    bool seen = false;
    HANDLE thread = nullptr;

    // Passes over dialogs of other processes and a box that is not visible yet; Run's next round
    // looks again. Returning FALSE on a match ends the enumeration, so Run tests the handle and
    // not the result of EnumWindows.
    static BOOL CALLBACK Visit(HWND w, LPARAM p) {
        HWND* found = (HWND*)p;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[64] = "", title[128] = "";
        GetClassNameA(w, cls, sizeof cls);
        GetWindowTextA(w, title, sizeof title);
        if (pid == GetCurrentProcessId() && !std::strcmp(cls, "#32770") && !std::strcmp(title, "Zelvan Installer") &&
            IsWindowVisible(w)) {
            *found = w;
            return FALSE;
        }
        return TRUE;
    }
    static DWORD WINAPI Run(void* p) {
        Answerer* a = (Answerer*)p;
        // 300 rounds of 50 ms give the box about 15 seconds to appear. After that the thread ends
        // with seen still false and text empty.
        for (int i = 0; i < 300; i++) {
            HWND box = nullptr;
            EnumWindows(Visit, (LPARAM)&box);
            if (box) {
                char buf[2048] = "";
                // The text has to be read before the answer is posted, since the answer closes the
                // box.
                GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
                a->text = buf;
                a->seen = true;
                // Ends the dialog as a click on the button with that ID would. Posting does not
                // wait for the box to handle the message.
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(a->answer, BN_CLICKED), 0);
                return 0;
            }
            Sleep(50);
        }
        return 0;
    }
    // The thread starts in the body, after every member has its value, because Run uses the object
    // at once.
    explicit Answerer(int32_t a) : answer(a) { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~Answerer() {
        // Run holds a pointer to this object, so the thread must end before the members go. The 20
        // seconds outlast the 15 of polling.
        WaitForSingleObject(thread, 20000);
        CloseHandle(thread);
    }
};

const char* DllFolder() { return std::getenv("ZELVAN_QUESTION_DLLS"); }

std::string Temp(const char* leaf) {
    char t[MAX_PATH];
    GetTempPathA(MAX_PATH, t);
    return std::string(t) + leaf;
}

// Asks the system for the name, since the wording depends on the system's own language. A failed
// call leaves the name empty.
std::string Language(uint16_t lang) {
    char name[128] = "";
    GetLocaleInfoA(MAKELCID(lang, SORT_DEFAULT), LOCALE_SLANGUAGE, name, sizeof name);
    return name;
}

// Turns silent mode off for one scope, so that the question is really shown, and puts the old
// value back on every way out of the test.
struct Interactive {
    uint8_t silent;
    Interactive() : silent(g_Setup.Silent) { g_Setup.Silent = 0; }
    ~Interactive() { g_Setup.Silent = silent; }
};

bool Ask(const std::string& existing, const FileEntry& e, int32_t answer, std::string& text) {
    // The helper must be running before ShouldReplace is called, or nobody would close the box.
    Answerer a(answer);
    bool replace = ShouldReplace(e, existing.c_str());
    WaitForSingleObject(a.thread, 20000);  // the helper has read and answered the box
    text = a.text;
    EXPECT_TRUE(a.seen) << "no box appeared";
    return replace;
}

}  // namespace

TEST(ReplaceQuestions, ShortQuestionNoReplacesYesKeeps) {
    if (!DllFolder()) GTEST_SKIP() << "needs a display (tests/e2e/replace_questions.sh)";
    Interactive on;
    std::string path = Temp("zelvan-question.txt");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
    FileEntry e;
    e.fileFlags = 1u << layout::kFileOverwriteShift;  // mode 1, unversioned
    std::string text;
    EXPECT_FALSE(Ask(path, e, kIdYes, text));
    EXPECT_EQ(text, "The file " + path + " already exists.\r\nDo you want to keep the existing file?");
    EXPECT_TRUE(Ask(path, e, kIdNo, text));
    EXPECT_EQ(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true) << "mode 1 does not delete first";
    // Mode 6 with an existing file that is not older: the newer text.
    e.fileFlags = 6u << layout::kFileOverwriteShift;
    // A tiny time stamp, so the file created moments ago counts as the newer one.
    e.lastWriteTime = 1;
    // This third question needs the file to have survived the No given in mode 1 above.
    EXPECT_TRUE(Ask(path, e, kIdNo, text));
    EXPECT_EQ(text, "The file " + path +
                        " already exists.\r\nThe existing file is newer than the file being installed.\r\n"
                        "Do you want to keep the existing file?");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << "mode 6 deletes first on No";
}

TEST(ReplaceQuestions, VersionQuestionShowsDescriptionAndVersion) {
    if (!DllFolder()) GTEST_SKIP() << "needs a display (tests/e2e/replace_questions.sh)";
    Interactive on;
    std::string path = std::string(DllFolder()) + "\\old-2.0.0.0-0409.dll";
    FileEntry e;
    e.fileFlags = 1u << layout::kFileOverwriteShift;  // mode 1
    e.attributeFlags = layout::kAttrVersioned;
    e.versionMS = 0x00010005;  // 1.5.0.0
    e.translation = 0x04E40409;
    std::string text;
    EXPECT_FALSE(Ask(path, e, kIdYes, text));
    EXPECT_EQ(text, "The file " + path +
                        " already exists.\r\nThe existing file is newer than the file being installed.\r\n"
                        "Do you want to keep the existing file?\r\n\r\nDescription: Replace test old\r\n"
                        "Version: 1.5.0.0");
}

TEST(ReplaceQuestions, LanguageQuestionNamesBothLanguages) {
    if (!DllFolder()) GTEST_SKIP() << "needs a display (tests/e2e/replace_questions.sh)";
    Interactive on;
    std::string path = std::string(DllFolder()) + "\\old-1.5.0.0-0407.dll";
    FileEntry e;
    e.fileFlags = 4u << layout::kFileOverwriteShift;  // mode 4, the entry is newer
    e.attributeFlags = layout::kAttrVersioned;
    e.versionMS = 0x00020000;
    e.translation = 0x04E40409;
    std::string text;
    // Yes means keep, so the result is false and the DLL stays in place for another run.
    EXPECT_FALSE(Ask(path, e, kIdYes, text));
    EXPECT_EQ(text, "Language conflict:\r\nThe file " + path +
                        " already exists.\r\nThe existing file is older than the file being installed.\r\n"
                        "The existing file is in " + Language(0x0407) + ", the new file is in " +
                        Language(0x0409) + ".\r\nDo you want to keep the existing file?\r\n\r\n"
                        "Description: Replace test old");
    // If both names were equal or empty, the text comparison above could not tell the two
    // languages apart.
    EXPECT_NE(Language(0x0407), Language(0x0409));
}
