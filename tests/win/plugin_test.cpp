// The plug-in DLL under Wine: loading and the 19 exports, the service table
// (every slot called by the recording plug-in), and every hook with its
// arguments, answers (1, 2, 0, an access violation), buffers and phase work.
// The install run calls the silent-order hooks later; here the hook callers
// are called directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/seh_guard.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "codec/crc32.h"
#include "package/plugin.h"
#include "private/private_files.h"
#include "text/variables.h"
#include "uninstall/log_reader.h"
#include "uninstall/uninstall_log.h"
#include "win_test_util.h"

namespace {

std::string PluginsFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\') + 1) + "plugins\\";
}

std::vector<int32_t> g_Phases;  // events the phase runner saw, in order
int32_t g_FileOperations = 0;   // what the runner reports as performed
std::string g_Order;
int32_t RecordPhase(int32_t event) {
    g_Phases.push_back(event);
    g_Order += "p" + std::to_string(event);
    return g_FileOperations;
}
int g_ClosingPageCalls = 0;
void CountClosingPage() { g_ClosingPageCalls++; }
// What happened, in order: "m" for a log merge, "p<event>" for phase work
// (g_Order).
bool RecordMerge() {
    g_Order += "m";
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Has(const StringList& list, const char* entry) {
    for (const char* e = list.First(); e; e = list.Next(e))
        if (std::string(e) == entry) return true;
    return false;
}

class PluginTest : public ::testing::Test {
  protected:
    std::string folder, log;

    void SetUp() override {
        folder = wintest::ScratchFolder("plugin");
        log = folder + "calls.log";
        SetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", log.c_str());
        g_Phases.clear();
        g_FileOperations = 0;
        g_ClosingPageCalls = 0;
        SetPhaseRunner(RecordPhase);
        savedDestroyer = SetClosingPageDestroyer(CountClosingPage);
        SetLogMerger(RecordMerge);
        g_Order.clear();
        g_Setup.CurrentPageIndex = -1;
        g_Setup.Toc.PackageKind = 0;
        g_Setup.Toc.PluginText.Clear();
        g_Setup.Window = (void*)0x1234;
        InitPluginServices();
        StorePluginTextSlot();
    }
    ClosingPageDestroyer savedDestroyer = nullptr;
    void TearDown() override {
        UnloadPlugin();
        SetPhaseRunner(nullptr);
        SetClosingPageDestroyer(savedDestroyer);  // the page engine's, when a page was built before
        SetLogMerger(nullptr);
        SetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", nullptr);
        g_Setup.Window = nullptr;
    }
    void Load(const char* name) {
        ASSERT_EQ(LoadPlugin((PluginsFolder() + name).c_str()), kPluginLoaded) << name;
    }
    std::string Calls() { return ReadAll(log); }
};

TEST_F(PluginTest, LoadsTheNineteenExportsAndMarksOnMessage) {
    Load("plugin_record.dll");
    for (int32_t i = 0; i < kPluginExportCount; i++)
        EXPECT_NE(g_Setup.Plugin.Exports[i], nullptr) << kPluginExportNames[i];
    EXPECT_EQ(g_Setup.Toc.PackageKind & kKindPluginOnMessage, kKindPluginOnMessage);
    UnloadPlugin();
    g_Setup.Toc.PackageKind = 0;
    Load("sample_plugin.dll");
    int found = 0;
    for (void* e : g_Setup.Plugin.Exports) found += e != nullptr;
    EXPECT_EQ(found, 3);  // AdvancedEntry, EntryPoint7, EntryPoint12
    EXPECT_EQ(g_Setup.Toc.PackageKind & kKindPluginOnMessage, 0u);
    EXPECT_EQ(LoadPlugin((folder + "missing.dll").c_str()), kPluginNotLoaded);
}

// The SDK's sample: a drive root as destination becomes "<root>Sample".
TEST_F(PluginTest, SamplePluginFixesADriveRootDestination) {
    wintest::ResetVariables();
    Load("sample_plugin.dll");
    CallAdvancedEntry();
    EXPECT_STREQ(GetVariableText("<SamplePlugin>"), "active");
    g_Setup.InstallDir.Assign("D:\\");
    EXPECT_EQ(HookPage(7), 0);
    EXPECT_EQ(wintest::Str(g_Setup.InstallDir), "D:\\Sample");
    g_Setup.InstallDir.Assign("D:\\Programs\\App");
    EXPECT_EQ(HookPage(7), 0);
    EXPECT_EQ(wintest::Str(g_Setup.InstallDir), "D:\\Programs\\App");
    EXPECT_EQ(HookPage(8), -1);  // no EntryPoint8
    wintest::ResetVariables();
}

TEST_F(PluginTest, WithoutPluginEveryHookIsMinusOneAndThePhasesStillRun) {
    for (uint32_t type = 1; type <= 11; type++) EXPECT_EQ(HookPage(type), -1) << type;
    EXPECT_EQ(HookEntryPoint0(), -1);
    EXPECT_EQ(HookEntryPoint1(), -1);
    EXPECT_EQ(HookEntryPoint12(), -1);
    EXPECT_EQ(HookEntryPoint13(), -1);
    EXPECT_EQ(HookCustom(20), -1);
    EXPECT_EQ(CallSystemInformation(1, 2, 3), 0);
    EXPECT_EQ(CallOnMessage(nullptr, 0x111, 0, 0, 0), 0);
    CallAdvancedEntry();  // nothing to call, nothing happens
    std::vector<int32_t> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13, 20};
    EXPECT_EQ(g_Phases, want);
    EXPECT_EQ(g_ClosingPageCalls, 0);  // no export was called
}

TEST_F(PluginTest, ServiceTableSlotsAndEveryServiceFromThePlugin) {
    wintest::ResetVariables();
    g_Setup.Uninstall.fileList.Clear();
    g_Setup.Uninstall.registryKeyList.Clear();
    g_Setup.Uninstall.registryValueList.Clear();
    g_Setup.Uninstall.directoryList.Clear();
    g_Setup.InstallDir.Assign("C:\\Program Files\\Service Test");
    // Slot 5 creates (and records) these folders; slot 3 counts in SharedDLLs.
    for (const char* d : {"C:\\plugin\\made\\by\\plugin", "C:\\plugin\\made\\by", "C:\\plugin\\made"})
        RemoveDirectoryA(d);
    HKEY shared;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &shared, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueA(shared, "C:\\plugin\\shared.dll");
    SetVariableNumber("<PluginNumber>", 77);
    g_Setup.Options = 0x20000u;
    g_Setup.Silent = 1;
    g_Setup.WizardBitmap = (void*)0x4321;
    g_Setup.Toc.PluginText.Assign(log.c_str());  // the plug-in's record file, through slot 6
    StorePluginTextSlot();
    StoreLateServiceSlots();
    SetEnvironmentVariableA("ZELVAN_PLUGIN_LOG", nullptr);

    const ZelvanPluginServices& t = g_Setup.Plugin.Services;
    EXPECT_EQ(t.Options, &g_Setup.Options);
    EXPECT_EQ(t.Silent, 1u);
    EXPECT_EQ(t.WizardBitmap, (void*)0x4321);
    EXPECT_STREQ(t.PluginText, log.c_str());

    Load("plugin_record.dll");
    CallAdvancedEntry();
    g_Setup.Silent = 0;
    g_Setup.WizardBitmap = nullptr;
    std::string calls = Calls();
    char services[64];
    std::snprintf(services, sizeof(services), "AdvancedEntry services=%08X",
                  (unsigned)(uintptr_t)&g_Setup.Plugin.Services);
    EXPECT_NE(calls.find(services), std::string::npos) << calls;
    for (const char* line : {"slot6 PluginText=", "slot7 WizardBitmap=00004321", "slot8 Silent=1",
                             "slot9 Options=0x00020000", "slot0 1", "slot1 1", "slot2 1", "slot3 1", "slot4 -2", "slot5 1",
                             "slot10 <InstallDir>=C:\\Program Files\\Service Test", "slot11 <PluginNumber>=77",
                             "slot12 1", "slot13 1", "slot10 <PluginText2>=set by the plug-in",
                             "slot11 <PluginNumber2>=4242"})
        EXPECT_NE(calls.find(line), std::string::npos) << line << "\n" << calls;
    // What the services did, seen from the installer's side.
    EXPECT_EQ(g_Setup.Options, 0x40020000u);
    EXPECT_TRUE(Has(g_Setup.Uninstall.fileList, "C:\\plugin\\file.txt"));
    EXPECT_FALSE(g_Setup.Uninstall.registryKeyList.IsEmpty());
    EXPECT_FALSE(g_Setup.Uninstall.registryValueList.IsEmpty());
    EXPECT_NE(GetFileAttributesA("C:\\plugin\\made\\by\\plugin"), INVALID_FILE_ATTRIBUTES);
    // Before the install run sets its recorder, created folders wait in
    // CreatedFolders() for the log to take them over.
    bool recorded = Has(g_Setup.Uninstall.directoryList, "C:\\plugin\\made\\by\\plugin");
    for (int32_t i = 0; i < CreatedFolders().Count; i++)
        recorded = recorded || wintest::Str(*(ByteString*)CreatedFolders().At(i)) == "C:\\plugin\\made\\by\\plugin";
    EXPECT_TRUE(recorded);
    EXPECT_TRUE(Has(g_Setup.Uninstall.sharedList, "C:\\plugin\\shared.dll"));
    DWORD count = 0, size = sizeof(count);
    RegQueryValueExA(shared, "C:\\plugin\\shared.dll", nullptr, nullptr, (BYTE*)&count, &size);
    RegDeleteValueA(shared, "C:\\plugin\\shared.dll");
    RegCloseKey(shared);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(GetVariableText("<PluginText2>"), "set by the plug-in");
    EXPECT_EQ(GetVariableNumber("<PluginNumber2>"), 4242);
    g_Setup.Options = 0;
    wintest::ResetVariables();
}

// What the plug-in records through slots 0-3 reaches the uninstaller's log
// when the log is written (FinishUninstallLog, after the install run).
TEST_F(PluginTest, RecordedEntriesReachTheUninstallerLog) {
    UninstallLog& u = g_Setup.Uninstall;
    u.fileList.Clear();
    u.directoryList.Clear();
    u.registryKeyList.Clear();
    u.registryValueList.Clear();
    u.sharedList.Clear();
    u.logWritten = 0;
    // The uninstaller extracted at start-up: any program serves.
    std::string extracted = folder + "qzt1.EXE";
    ASSERT_TRUE(CopyFileA((wintest::ToolsFolder() + "log_probe.exe").c_str(), extracted.c_str(), FALSE));
    ByteString bytes;
    ASSERT_GE(bytes.LoadFileRange(extracted.c_str(), 0, 0), 0);
    ASSERT_TRUE(HoldVerifiedFile(extracted.c_str(), bytes.Length, Crc32Update(0, bytes.Data, bytes.Length)));
    u.extractedUninstaller.Assign(extracted.c_str());
    CreateDirectoryA((folder + "Demo").c_str(), nullptr);
    std::string uninstaller = folder + "Demo\\uninstall.exe";
    g_Setup.UninstallerName.Assign(uninstaller.c_str());
    g_Setup.Toc.AppName.Assign("Demo");
    g_Setup.Toc.UninstallRoot.Assign("C:\\Program Files\\Demo");
    HKEY shared;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &shared, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(shared);
    uint8_t silent = g_Setup.Silent;
    g_Setup.Silent = 1;

    Load("plugin_record.dll");
    CallAdvancedEntry();
    ASSERT_TRUE(FinishUninstallLog(nullptr));
    g_Setup.Silent = silent;
    UninstallLogData d;
    ASSERT_EQ(ReadUninstallLog(uninstaller.c_str(), d), kLogRead);
    EXPECT_TRUE(Has(d.sections[kLoggedFiles], "C:\\plugin\\file.txt"));
    bool sharedLogged = false;
    for (const char* e = d.sections[kLoggedShared].First(); e; e = d.sections[kLoggedShared].Next(e))
        sharedLogged = sharedLogged || std::string(e).find("C:\\plugin\\shared.dll") == 0;
    EXPECT_TRUE(sharedLogged);
    EXPECT_NE(d.registryPart.Length, 0u);  // the plug-in's key and value
    EXPECT_GT(d.roots[1].subkeys.Count, 0);  // under HKEY_CURRENT_USER
    g_Setup.UninstallerName.Clear();
    g_Setup.Toc.AppName.Clear();
    g_Setup.Toc.UninstallRoot.Clear();
    u.extractedUninstaller.Clear();
    u.logWritten = 0;
    RemovePrivateFolder();  // closes the held handle
}

// Every page hook with its arguments, as the recording plug-in saw them.
TEST_F(PluginTest, PageHooksPassTheirArguments) {
    Load("plugin_record.dll");
    g_Setup.LanguageId = 1031;
    g_Setup.SelectedInstallType = 4;
    g_Setup.SystemCheckResults[1] = 7;
    g_Setup.UserName.Assign("Ann User");
    g_Setup.UserCompany.Assign("Ann's Company");
    g_Setup.InstallDir.Assign("C:\\Program Files\\Before");
    g_Setup.ProgramGroup.Assign("Before Group");
    for (uint32_t type = 1; type <= 11; type++) EXPECT_EQ(HookPage(type), 0) << type;
    std::string calls = Calls();
    char block[96];
    std::snprintf(block, sizeof(block), "EntryPoint5 window=00001234 block=%08X byte1=7",
                  (unsigned)(uintptr_t)g_Setup.SystemCheckResults);
    for (const char* line : std::initializer_list<const char*>
         {"EntryPoint1_5 window=00001234 language=1031", "EntryPoint2 window=00001234", "EntryPoint3 window=00001234",
          "EntryPoint4 window=00001234", (const char*)block,
          "EntryPoint6 window=00001234 name=Ann User company=Ann's Company spare0=0 spare259=0",
          "EntryPoint7 window=00001234 folder=C:\\Program Files\\Before",
          "EntryPoint8 window=00001234 group=Before Group", "EntryPoint9 window=00001234 type=4",
          "EntryPoint10 window=00001234", "EntryPoint11 window=00001234"})
        EXPECT_NE(calls.find(line), std::string::npos) << line << "\n" << calls;
    std::vector<int32_t> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(g_Phases, want);
    EXPECT_EQ(g_ClosingPageCalls, 11);
    // The buffers came back.
    EXPECT_EQ(wintest::Str(g_Setup.UserName), "Plugin Name");
    EXPECT_EQ(wintest::Str(g_Setup.UserCompany), "Plugin Company");
    EXPECT_EQ(wintest::Str(g_Setup.InstallDir), "C:\\Rewritten\\By Plugin");
    EXPECT_EQ(wintest::Str(g_Setup.ProgramGroup), "Plugin Group");
    g_Setup.SystemCheckResults[1] = 0;
}

// A value longer than the buffer reaches the plug-in cut to 259 bytes.
TEST_F(PluginTest, LongValuesAreCutToTheBuffer) {
    Load("plugin_record.dll");
    g_Setup.InstallDir.Assign(std::string(400, 'x').c_str());
    EXPECT_EQ(HookPage(7), 0);
    std::string calls = Calls();
    EXPECT_NE(calls.find("folder=" + std::string(259, 'x') + "\r\n"), std::string::npos);
}

TEST_F(PluginTest, EntryPoint0And1And12And13) {
    Load("plugin_record.dll");
    EXPECT_EQ(HookEntryPoint0(), 0);
    EXPECT_EQ(HookEntryPoint1(), -1);
    EXPECT_EQ(HookEntryPoint12(), -1);
    g_FileOperations = 1;
    EXPECT_EQ(HookEntryPoint13(), -1);
    std::vector<int32_t> want = {0, 12, 13};  // EntryPoint1 has no phase work
    EXPECT_EQ(g_Phases, want);
    std::string calls = Calls();
    for (const char* line : {"EntryPoint0 window=00001234 dc=00000000", "EntryPoint1 window=00001234",
                             "EntryPoint12 window=00001234", "EntryPoint13 window=00001234"})
        EXPECT_NE(calls.find(line), std::string::npos) << line;
    EXPECT_EQ(g_ClosingPageCalls, 3);  // EntryPoint0 is no wizard event
}

// The last hooks merge the log at once after the plug-in's export (before
// its answer can end the setup), and again after phase work that performed
// file operations; without the export only the phase's merge remains.
TEST_F(PluginTest, TheLastHooksMergeTheLogRightAfterTheExport) {
    Load("plugin_record.dll");
    EXPECT_EQ(HookEntryPoint12(), -1);
    EXPECT_EQ(g_Order, "mp12");
    g_Order.clear();
    g_FileOperations = 2;
    EXPECT_EQ(HookEntryPoint13(), -1);
    EXPECT_EQ(g_Order, "mp13m");
    UnloadPlugin();
    g_Order.clear();
    EXPECT_EQ(HookEntryPoint12(), -1);
    EXPECT_EQ(g_Order, "p12m");
    g_Order.clear();
    g_FileOperations = 0;
    EXPECT_EQ(HookEntryPoint13(), -1);
    EXPECT_EQ(g_Order, "p13");
    // A plug-in that answers stop: the merge comes before the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Load("plugin_stop.dll");
    EXPECT_EXIT(
        {
            SetLogMerger([] {
                std::fprintf(stderr, "merged\n");
                return true;
            });
            g_Setup.RevertExitCode = 0;
            HookEntryPoint13();
            std::exit(77);
        },
        ::testing::ExitedWithCode(0), "merged");
}

TEST_F(PluginTest, CustomHookOnlyFromType15) {
    Load("plugin_record.dll");
    EXPECT_EQ(HookCustom(14), -1);
    EXPECT_EQ(HookPage(12), -1);  // through the custom hook: nothing below 15
    EXPECT_EQ(HookCustom(15), 0);
    EXPECT_EQ(HookPage(31), 0);
    std::string calls = Calls();
    EXPECT_EQ(calls.find("type=14"), std::string::npos);
    EXPECT_EQ(calls.find("type=12"), std::string::npos);
    EXPECT_NE(calls.find("EntryPointCustom window=00001234 type=15"), std::string::npos);
    EXPECT_NE(calls.find("EntryPointCustom window=00001234 type=31"), std::string::npos);
    std::vector<int32_t> want = {15, 31};
    EXPECT_EQ(g_Phases, want);
}

TEST_F(PluginTest, SystemInformationAndOnMessageReturnTheAnswer) {
    Load("plugin_record.dll");
    EXPECT_EQ(CallSystemInformation(1, 2, 40), 43);
    EXPECT_EQ(CallOnMessage((void*)0x99, 0x111, 5, 6, 3), 1);
    EXPECT_EQ(CallOnMessage((void*)0x99, 0x10, 5, 6, 3), 0);
    EXPECT_NE(Calls().find("OnMessage window=00000099 message=273 wParam=5 lParam=6 page=3"), std::string::npos);
}

// Answer 2: stay on the page while one is current; before the first page
// (CurrentPageIndex -1) the same as 1.
TEST_F(PluginTest, AnswerTwoStaysOnlyOnAPage) {
    Load("plugin_stay.dll");
    EXPECT_EQ(HookPage(3), 0);
    g_Setup.CurrentPageIndex = 2;
    EXPECT_EQ(HookPage(3), 1);
    EXPECT_EQ(HookCustom(16), 1);
    g_Setup.InstallDir.Assign("C:\\Kept");
    EXPECT_EQ(HookPage(7), 1);  // the buffer is still taken back
    EXPECT_EQ(wintest::Str(g_Setup.InstallDir), "C:\\Rewritten\\By Plugin");
    std::vector<int32_t> want = {3};  // a page that stays runs no phase work
    EXPECT_EQ(g_Phases, want);
    g_Setup.CurrentPageIndex = -1;
}

// An access violation inside an export is the answer 1.
TEST_F(PluginTest, AccessViolationCountsAsAnswerOne) {
    Load("plugin_fault.dll");
    uintptr_t chain = CurrentExceptionChain();
    CallAdvancedEntry();
    EXPECT_EQ(HookEntryPoint0(), 0);
    EXPECT_EQ(HookEntryPoint1(), -1);
    for (uint32_t type = 1; type <= 11; type++) EXPECT_EQ(HookPage(type), 0) << type;
    EXPECT_EQ(HookEntryPoint12(), -1);
    EXPECT_EQ(HookCustom(15), 0);
    EXPECT_EQ(CallSystemInformation(1, 2, 3), 1);
    EXPECT_EQ(CallOnMessage(nullptr, 0x111, 0, 0, 0), 0);
    EXPECT_EQ(CurrentExceptionChain(), chain);
    std::vector<int32_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15};
    EXPECT_EQ(g_Phases, want);
    // The exports ran up to their fault.
    std::string calls = Calls();
    EXPECT_NE(calls.find("EntryPoint3 window=00001234"), std::string::npos);
    EXPECT_NE(calls.find("EntryPoint12 window=00001234"), std::string::npos);
}

// Answer 0 ends the setup through the exit path: the failure exit code, and
// the phase's work never runs.
TEST_F(PluginTest, AnswerZeroEndsTheSetup) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Load("plugin_stop.dll");
    EXPECT_EXIT(
        {
            g_Setup.RevertExitCode = 0;
            HookPage(3);
            std::exit(77);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            g_Setup.RevertExitCode = 1;
            HookEntryPoint13();
            std::exit(77);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            HookEntryPoint0();
            std::exit(77);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
