// Registrations, event file operations, pending replacements, finish
// actions and RunAndWait, on the system under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/files/file_rules.h"
#include "engine/phases/programs.h"
#include "engine/phases/registrations.h"
#include "foundation/state/setup_state.h"
#include "message_catcher.h"
#include "text/variables.h"
#include "win_test_util.h"

using namespace wintest;

namespace {

std::string ReadText(const std::string& path) {
    std::string out;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
    CloseHandle(h);
    return out;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Waits up to 10 s for a file written by a started program.
std::string WaitForText(const std::string& path, const char* expectedPiece) {
    std::string text;
    for (int i = 0; i < 200; i++) {
        text = ReadText(path);
        if (text.find(expectedPiece) != std::string::npos) break;
        Sleep(50);
    }
    return text;
}

std::string Entries(const StringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.EntryCount(); i++) out += std::string(list.Entry(i)) + "|";
    return out;
}

void Queue(const std::string& path, int32_t order) {
    QueueSelfRegistration(g_Setup.SelfRegistrationList, path.c_str(), order);
}

std::string SystemFile(const char* name) {
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\" + name;
}

}  // namespace

// Two failures (a library without DllRegisterServer, a type library that
// does not exist) give one box: the message, a line feed, the first path, a
// line feed, the second path. The list is emptied.
TEST(RegisterQueuedFiles, TwoFailuresInOneMessage) {
    ResetVariables();
    g_Setup.Silent = 0;
    g_Setup.MessageTable[kMsgRegistrationFailed].Assign("Not registered:");
    std::string noExport = SystemFile("version.dll");
    std::string missing = ScratchFolder("reg") + "missing.tlb";
    Queue(missing, 1);
    Queue(noExport, 5);  // higher order: first
    MessageCatcher catcher;
    ASSERT_TRUE(catcher.Hooked());
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 2);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    EXPECT_EQ(catcher.boxes[0].text, "Not registered:\n" + noExport + "\n" + missing);
    EXPECT_EQ(g_Setup.SelfRegistrationList.Count, 0);

    // The variable wins over message 176, with its "<\n>" as line feeds.
    SetVariableText("<__Internal_RegistrationFailed__>", "Line one<\\n>Line two");
    Queue(missing, 0);
    catcher.boxes.clear();
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 1);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    EXPECT_EQ(catcher.boxes[0].text, "Line one\nLine two\n" + missing);

    // Silent: the failures are counted, nothing is shown.
    g_Setup.Silent = 1;
    Queue(missing, 0);
    catcher.boxes.clear();
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 1);
    EXPECT_TRUE(catcher.boxes.empty());
    g_Setup.Silent = 0;
    g_Setup.MessageTable[kMsgRegistrationFailed].Clear();
    ResetVariables();
}

// A DllRegisterServer that answers a failure code is a failure, one that
// answers S_OK is not.
TEST(RegisterQueuedFiles, AFailingDllRegisterServerIsAFailure) {
    ResetVariables();
    g_Setup.Silent = 0;
    g_Setup.MessageTable[kMsgRegistrationFailed].Assign("Not registered:");
    std::string fails = ToolsFolder() + "regfail.dll";
    std::string works = ToolsFolder() + "regserver.dll";
    ASSERT_TRUE(Exists(fails)) << fails;
    ASSERT_TRUE(Exists(works)) << works;
    MessageCatcher catcher;
    ASSERT_TRUE(catcher.Hooked());
    Queue(fails, 0);
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 1);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    EXPECT_EQ(catcher.boxes[0].text, "Not registered:\n" + fails);
    catcher.boxes.clear();
    Queue(works, 0);
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 0);
    EXPECT_TRUE(catcher.boxes.empty());
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZelvanRegServer", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZelvanRegServer");
    g_Setup.MessageTable[kMsgRegistrationFailed].Clear();
    ResetVariables();
}

// An .EXE is started as a local server with "/RegServer" in its own folder,
// and its result is not waited for or counted.
TEST(RegisterQueuedFiles, LocalServerStartsInItsFolder) {
    std::string folder = ScratchFolder("server");
    std::string exe = folder + "server.exe";
    ASSERT_TRUE(CopyFileA((ToolsFolder() + "record_start.exe").c_str(), exe.c_str(), FALSE));
    Queue(exe, 0);
    EXPECT_EQ(RegisterQueuedFiles(g_Setup.SelfRegistrationList), 0);
    std::string text = WaitForText(folder + "started.txt", "cwd=");
    EXPECT_EQ(text, "cmd=\"" + exe + "\" /RegServer\r\ncwd=" + folder.substr(0, folder.size() - 1) + "\r\n");
}

namespace {
FileOperation* Op(uint32_t operation, const std::string& source, const std::string& destination, int32_t event) {
    FileOperation* op = new FileOperation;
    op->operation = operation;
    op->source.Assign(source.c_str());
    op->destination.Assign(destination.c_str());
    op->event = event;
    g_Setup.Toc.FileOperations.Insert(op, -1);
    return op;
}
void ClearOperations() {
    PtrArray& ops = g_Setup.Toc.FileOperations;
    for (int32_t i = 0; i < ops.Count; i++) {
        FileOperation* op = (FileOperation*)ops.At(i);
        delete op->condition;
        delete op;
    }
    ops.Clear();
}
const char* kDejaVu = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";
}  // namespace

// The operations of event 12 run once, in order, with placeholders; a copy
// to a new file counts and is recorded, a folder creation counts; a failed
// condition keeps its record for later; other events wait.
TEST(RunFileOperations, EventOperationsRunOnceWithRecords) {
    ResetVariables();
    g_Setup.Uninstall.fileList.Clear();
    std::string dir = ScratchFolder("fileops");
    SetVariableText("<Scratch>", dir.c_str());
    WriteFile(dir + "a.txt", "A");
    WriteFile(dir + "b.txt", "B");
    WriteFile(dir + "old.txt", "old");
    WriteFile(dir + "exists.txt", "was here");
    CreateDirectoryA((dir + "empty").c_str(), nullptr);
    Op(kFileOpCopy, "<Scratch>a.txt", "<Scratch>copy.txt", 12);
    Op(kFileOpCopy, "<Scratch>b.txt", "<Scratch>exists.txt", 12);  // existed: no count, no record
    Op(kFileOpCreateFolder, "<Scratch>made\\deep", "", 12);
    Op(kFileOpMove, "<Scratch>b.txt", "<Scratch>moved.txt", 12);
    Op(kFileOpRename, "<Scratch>old.txt", "<Scratch>renamed.txt", 12);
    Op(kFileOpDelete, "<Scratch>a.txt", "", 12);
    Op(kFileOpRemoveFolder, "<Scratch>empty", "", 12);
    FileOperation* later = Op(kFileOpCopy, "<Scratch>copy.txt", "<Scratch>later.txt", 13);
    FileOperation* never = Op(kFileOpCopy, "<Scratch>copy.txt", "<Scratch>never.txt", 12);
    never->condition = new ConditionSet;
    never->condition->conditionFlags = kCondWin95;  // Wine is not posed as 95 here

    EXPECT_EQ(RunFileOperations(12), 2);
    EXPECT_EQ(ReadText(dir + "copy.txt"), "A");
    EXPECT_EQ(ReadText(dir + "exists.txt"), "B");
    EXPECT_TRUE(Exists(dir + "made\\deep"));
    EXPECT_EQ(ReadText(dir + "moved.txt"), "B");
    EXPECT_FALSE(Exists(dir + "b.txt"));
    EXPECT_EQ(ReadText(dir + "renamed.txt"), "old");
    EXPECT_FALSE(Exists(dir + "old.txt"));
    EXPECT_FALSE(Exists(dir + "a.txt"));
    EXPECT_FALSE(Exists(dir + "empty"));
    EXPECT_FALSE(Exists(dir + "later.txt"));
    EXPECT_FALSE(Exists(dir + "never.txt"));
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), dir + "copy.txt|");
    EXPECT_EQ(never->event, 12);

    // A second event 12 runs nothing again.
    DeleteFileA((dir + "copy.txt").c_str());
    EXPECT_EQ(RunFileOperations(12), 0);
    EXPECT_FALSE(Exists(dir + "copy.txt"));
    // Event 13 has its own operation (its source is gone now: no count).
    EXPECT_EQ(RunFileOperations(13), 0);
    EXPECT_EQ(later->event, -1);

    ClearOperations();
    g_Setup.Uninstall.fileList.Clear();
    ResetVariables();
}

namespace {
// The DejaVu font with its family renamed: every "DejaVu" in the file (the
// name table, as ASCII and as UTF-16BE) becomes `family` (six letters), so
// that the system knows no font of that name until the test adds one.
bool WriteRenamedFont(const std::string& path, const char* family) {
    std::string data = ReadText(kDejaVu);
    if (data.empty()) return false;
    std::string from = "DejaVu", to = family, wideFrom, wideTo;
    for (char c : from) wideFrom += std::string(1, '\0') + c;
    for (char c : to) wideTo += std::string(1, '\0') + c;
    for (auto& pair : {std::make_pair(from, to), std::make_pair(wideFrom, wideTo)})
        for (size_t at = data.find(pair.first); at != std::string::npos; at = data.find(pair.first, at + 1))
            data.replace(at, pair.first.size(), pair.second);
    WriteFile(path, data);
    return true;
}
// True when the system enumerates a font family named `face` (enumerated,
// not selected: Wine keeps the substitute it chose for a face it lacked).
int CALLBACK CountFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
    ++*(int*)count;
    return 1;
}
bool FaceKnown(const char* face) {
    HDC dc = GetDC(nullptr);
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    int count = 0;
    EnumFontFamiliesExA(dc, &lf, CountFamily, (LPARAM)&count, 0);
    ReleaseDC(nullptr, dc);
    return count > 0;
}
int g_FontChanges = 0;
LRESULT CALLBACK FontChangeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_FONTCHANGE) g_FontChanges++;
    return DefWindowProcA(w, m, wp, lp);
}
}  // namespace

// A copied .TTF is known to the system at once and recorded; a move onto an
// existing .ttf counts nothing but registers its font too; the top-level
// windows hear WM_FONTCHANGE.
TEST(RunFileOperations, CopiedAndMovedFontsAreRegistered) {
    std::string dir = ScratchFolder("fonts");
    if (!WriteRenamedFont(dir + "copied-source.ttf", "Zelvan") || !WriteRenamedFont(dir + "spare.ttf", "Zelvaa"))
        GTEST_SKIP() << "no DejaVu font on the host";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FontChangeProc;
    wc.lpszClassName = "ZelvanFontChangeProbe";
    RegisterClassA(&wc);
    HWND probe = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(FaceKnown("Zelvan Sans"));
    ASSERT_FALSE(FaceKnown("Zelvaa Sans"));
    g_Setup.Uninstall.fileList.Clear();
    g_FontChanges = 0;
    WriteFile(dir + "there.ttf", "placeholder");
    Op(kFileOpCopy, dir + "copied-source.ttf", dir + "ZelvanSans.TTF", 1);
    Op(kFileOpMove, dir + "spare.ttf", dir + "there.ttf", 1);
    EXPECT_EQ(RunFileOperations(1), 1);
    EXPECT_EQ(Entries(g_Setup.Uninstall.fileList), dir + "ZelvanSans.TTF|");
    EXPECT_TRUE(FaceKnown("Zelvan Sans"));
    EXPECT_TRUE(FaceKnown("Zelvaa Sans"));
    if (probe) EXPECT_EQ(g_FontChanges, 2);
    if (probe) DestroyWindow(probe);
    ClearOperations();
    g_Setup.Uninstall.fileList.Clear();
}

namespace {
const char* kSession = "System\\CurrentControlSet\\Control\\Session Manager";
std::string PendingValue() {
    HKEY key;
    std::string out;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSession, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        out.resize(size);
        RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, (BYTE*)&out[0], &size);
    }
    RegCloseKey(key);
    return out;
}
void SetPending(const std::string& pending) {
    g_Setup.PendingReplacements.Clear();
    g_Setup.PendingReplacements.AppendBytes(pending.data(), (uint32_t)pending.size());
}
}  // namespace

// On NT the pairs go to PendingFileRenameOperations (temporary onto target).
TEST(PendingReplacements, NtSchedulesDelayedMoves) {
    std::string dir = ScratchFolder("pendnt");
    std::string target = dir + "Target File.dll", temporary = dir + "qzt1.tmp";
    WriteFile(target, "old");
    WriteFile(temporary, "new");
    std::string before = PendingValue();
    uint32_t wasNT = g_Setup.IsNT;
    g_Setup.IsNT = 1;
    SetPending(target + '\0' + temporary + '\0');
    EXPECT_EQ(RegisterPendingReplacements(), 0);
    EXPECT_EQ(g_Setup.PendingReplacements.Length, 0u);
    std::string after = PendingValue();
    std::string pair = "\\??\\" + temporary + '\0' + "!\\??\\" + target + '\0';
    EXPECT_NE(after.find(pair), std::string::npos) << "pending: " << after;
    g_Setup.IsNT = wasNT;
    // Leave the prefix's value as it was.
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSession, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        if (before.empty())
            RegDeleteValueA(key, "PendingFileRenameOperations");
        else
            RegSetValueExA(key, "PendingFileRenameOperations", 0, REG_MULTI_SZ, (const BYTE*)before.data(),
                           (DWORD)before.size());
        RegCloseKey(key);
    }
}

// On the Windows 95 family WININIT.INI in the Windows folder gets
// short target = short temporary in [Rename]; a path without a short form
// is written empty.
TEST(PendingReplacements, NineXWritesWininitWithShortPaths) {
    std::string dir = ScratchFolder("pend9x");
    std::string target = dir + "Long Target Name.dll", temporary = dir + "qzt12345.tmp";
    WriteFile(target, "old");
    WriteFile(temporary, "new");
    std::string gone = dir + "Never Created File.dll";
    ByteString savedWindows(g_Setup.WindowsDir);
    g_Setup.WindowsDir.Assign(dir.substr(0, dir.size() - 1).c_str());
    uint32_t wasNT = g_Setup.IsNT;
    g_Setup.IsNT = 0;
    SetPending(target + '\0' + temporary + '\0' + target + '\0' + gone + '\0');
    EXPECT_EQ(RegisterPendingReplacements(), 2);
    char shortTarget[MAX_PATH], shortTemp[MAX_PATH];
    GetShortPathNameA(target.c_str(), shortTarget, MAX_PATH);
    GetShortPathNameA(temporary.c_str(), shortTemp, MAX_PATH);
    EXPECT_NE(std::string(shortTarget), target);  // the check below compares short forms
    std::string ini = ReadText(dir + "WININIT.INI");
    // The second pair has the same key: WritePrivateProfileString replaces it.
    EXPECT_EQ(ini, std::string("[Rename]\r\n") + shortTarget + "=\r\n") << ini;
    g_Setup.IsNT = wasNT;
    SetPending(target + '\0' + temporary + '\0');
    g_Setup.IsNT = 0;
    DeleteFileA((dir + "WININIT.INI").c_str());
    EXPECT_EQ(RegisterPendingReplacements(), 1);
    EXPECT_EQ(ReadText(dir + "WININIT.INI"), std::string("[Rename]\r\n") + shortTarget + "=" + shortTemp + "\r\n");
    g_Setup.IsNT = wasNT;
    g_Setup.WindowsDir.Assign(savedWindows);
}

namespace {
// A copy of record_start.exe at `folder` + `name`, folders made.
std::string PlaceRecorder(const std::string& folder, const char* name) {
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string exe = folder + "\\" + name;
    CopyFileA((ToolsFolder() + "record_start.exe").c_str(), exe.c_str(), FALSE);
    return exe;
}
}  // namespace

// A quoted program with arguments starts with its folder and the command
// line as written; an unquoted one is wrapped in quotes as a whole; the
// readme is opened through the shell in its folder; the second program runs
// in quotes.
TEST(FinishActions, ProgramReadmeAndSecondProgram) {
    ResetVariables();
    std::string root = ScratchFolder("finish");
    std::string quoted = PlaceRecorder(root + "Program Files App", "app.exe");
    std::string plain = PlaceRecorder(root + "Plain App", "plain.exe");
    std::string readme = PlaceRecorder(root + "Readme Folder", "readme.exe");
    std::string second = PlaceRecorder(root + "Second", "second.exe");
    SetVariableText("<Root>", root.c_str());
    Toc& t = g_Setup.Toc;
    t.FinishProgram.Assign("\"<Root>Program Files App\\app.exe\" /x \"two words\"");
    t.FinishReadme.Assign("<Root>Readme Folder\\readme.exe");
    t.SecondProgram.Assign("<Root>Second\\second.exe");
    FinishActions(true, true, true);
    EXPECT_EQ(WaitForText(root + "Program Files App\\started.txt", "cwd="),
              "cmd=\"" + quoted + "\" /x \"two words\"\r\ncwd=" + root + "Program Files App\r\n");
    std::string r = WaitForText(root + "Readme Folder\\started.txt", "cwd=");
    EXPECT_NE(r.find("cwd=" + root + "Readme Folder\r\n"), std::string::npos) << r;
    // No working folder: it inherits this process's current folder.
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    EXPECT_EQ(WaitForText(root + "Second\\started.txt", "cwd="),
              "cmd=\"" + second + "\"\r\ncwd=" + here + "\r\n");

    // Unquoted, with a blank in its folder: the whole text is the program.
    t.FinishProgram.Assign("<Root>Plain App\\plain.exe");
    FinishActions(true, false, false);
    EXPECT_EQ(WaitForText(root + "Plain App\\started.txt", "cwd="),
              "cmd=\"" + plain + "\"\r\ncwd=" + root + "Plain App\r\n");
    // Unquoted with an argument: "...plain.exe /x" in quotes names no program.
    DeleteFileA((root + "Plain App\\started.txt").c_str());
    t.FinishProgram.Assign("<Root>Plain App\\plain.exe /x");
    FinishActions(true, false, false);
    Sleep(500);
    EXPECT_FALSE(Exists(root + "Plain App\\started.txt"));
    // Flags off: nothing starts.
    DeleteFileA((root + "Second\\started.txt").c_str());
    FinishActions(false, false, false);
    Sleep(300);
    EXPECT_FALSE(Exists(root + "Second\\started.txt"));
    t.FinishProgram.Clear();
    t.FinishReadme.Clear();
    t.SecondProgram.Clear();
    ResetVariables();
}

namespace {
HWND g_Owner = nullptr;
int g_Ticks = 0;
bool g_OwnerDisabledSeen = false;
std::string g_DialogText, g_DialogTitle;
BOOL CALLBACK FindWaitDialog(HWND w, LPARAM) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
    char text[256] = {}, title[256] = {};
    GetDlgItemTextA(w, 1058, text, sizeof text);
    GetWindowTextA(w, title, sizeof title);
    g_DialogText = text;
    g_DialogTitle = title;
    return FALSE;
}
void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    g_Ticks++;
    if (!IsWindowEnabled(g_Owner)) g_OwnerDisabledSeen = true;
    EnumThreadWindows(GetCurrentThreadId(), FindWaitDialog, 0);
}
}  // namespace

// While the program runs the "please wait" dialog shows the wait text and
// the window title, the owner is disabled and timers keep firing; it returns
// when the program ends. A program that does not exist returns at once.
TEST(RunAndWait, WaitsWithTheDialogAndKeepsWindowsAlive) {
    HWND display = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!display) GTEST_SKIP() << "no display";
    std::string setup = ToolsFolder() + "..\\zelvan-setup.exe";
    HMODULE resources = LoadLibraryExA(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources, nullptr);
    void* savedModule = g_Setup.ModuleInstance;
    void* savedWindow = g_Setup.Window;
    g_Setup.ModuleInstance = resources;
    g_Owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    g_Setup.Window = g_Owner;
    g_Setup.Silent = 0;
    g_Setup.WindowTitle.Assign("Zelvan Wait Title");
    ResetVariables();
    SetVariableText("<__Internal_WaitExternal__>", "Waiting<\\n>for it");
    std::string folder = ScratchFolder("wait");
    std::string exe = PlaceRecorder(folder.substr(0, folder.size() - 1), "sleeper.exe");
    UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTick);
    ByteString command;
    command.Format("\"%s\" /sleep=800", exe.c_str());
    DWORD start = GetTickCount();
    EXPECT_TRUE(RunAndWait(command.CStr(), folder.c_str()));
    DWORD elapsed = GetTickCount() - start;
    KillTimer(nullptr, timer);
    EXPECT_GE(elapsed, 700u);
    EXPECT_GE(g_Ticks, 5);
    EXPECT_TRUE(g_OwnerDisabledSeen);
    EXPECT_TRUE(IsWindowEnabled(g_Owner));
    EXPECT_EQ(g_DialogText, "Waiting\nfor it");
    EXPECT_EQ(g_DialogTitle, "Zelvan Wait Title");
    EXPECT_NE(ReadText(folder + "started.txt").find("/sleep=800"), std::string::npos);
    // After the wait the dialog is gone.
    g_DialogText.clear();
    EnumThreadWindows(GetCurrentThreadId(), FindWaitDialog, 0);
    EXPECT_EQ(g_DialogText, "");

    // A program that does not exist: false, owner enabled again. Timed
    // silently (no dialog): under Xvfb without a window manager, showing and
    // hiding a window alone costs Wine up to a second or two.
    EXPECT_FALSE(RunAndWait("\"C:\\no such folder\\none.exe\"", nullptr));
    EXPECT_TRUE(IsWindowEnabled(g_Owner));
    g_Setup.Silent = 1;
    start = GetTickCount();
    EXPECT_FALSE(RunAndWait("\"C:\\no such folder\\none.exe\"", nullptr));
    EXPECT_LT(GetTickCount() - start, 300u);
    EXPECT_TRUE(IsWindowEnabled(g_Owner));
    g_Setup.Silent = 0;

    DestroyWindow(g_Owner);
    DestroyWindow(display);
    g_Setup.Window = savedWindow;
    g_Setup.ModuleInstance = savedModule;
    g_Setup.WindowTitle.Clear();
    FreeLibrary(resources);
    ResetVariables();
}
