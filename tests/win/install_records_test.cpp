// What the file phase records, on a real package: the uninstall log's file,
// folder and shared lists, the self-registration queue and the launcher's
// cleanup list. tests/e2e/install_records.sh builds the package and names it
// in ZELVAN_RECORDS_PACKAGE; skipped elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "engine/files/file_rules.h"
#include "stream/file_stream.h"
#include "engine/files/install_files.h"
#include "engine/phases/install_run.h"
#include "uninstall/uninstall_log.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "text/variables.h"
#include "uninstall/log_services.h"
#include "uninstall/uninstall_log.h"

namespace {

std::string Entries(const StringList& list) {
    std::string out;
    for (int32_t i = 0; i < list.EntryCount(); i++) out += std::string(list.Entry(i)) + ";";
    return out;
}

std::string NulList(const ByteString& b) {
    std::string out;
    for (uint32_t i = 0; i < b.Length; i++) out += b.Data[i] ? (char)b.Data[i] : ';';
    return out;
}

void Touch(const char* path, const char* text) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD put;
    WriteFile(h, text, lstrlenA(text), &put, nullptr);
    CloseHandle(h);
}

}  // namespace

TEST(InstallRecords, WhatTheFilePhaseRecords) {
    const char* package = std::getenv("ZELVAN_RECORDS_PACKAGE");
    if (!package) GTEST_SKIP() << "needs a built package (tests/e2e/install_records.sh)";
    SetupState& s = g_Setup;
    ClearToc();
    s.ExePath.Assign(package);
    s.CurrentVolumePath.Clear();
    s.CurrentVolume = 1;
    ASSERT_EQ(ReadToc(), 1);
    PreparePackageTexts();
    s.Silent = 1;
    ASSERT_EQ(s.Toc.LauncherMode, 1u);

    // Existing targets, and the SharedDLLs key with one count.
    CreateDirectoryA("C:\\Records", nullptr);
    Touch("C:\\Records\\existing.txt", "old");
    Touch("C:\\Records\\always.txt", "old");
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSharedDllsKey, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // The file phase as the run starts it (the run's phase 8 consumes the
    // self-registration queue, so the phase is run on its own here).
    TakeOverCreatedFolders();
    SetSourcePathExpander(ExpandStandard);
    char cwd[MAX_PATH] = {}, cwdAfter[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    ASSERT_TRUE(InstallFiles());
    GetCurrentDirectoryA(MAX_PATH, cwdAfter);
    EXPECT_STREQ(cwdAfter, cwd) << "the current directory is as before";
    UninstallLog& log = s.Uninstall;
    // Installed and new, or always recorded; not the replaced existing file,
    // not never-uninstall, not the shared file.
    EXPECT_EQ(Entries(log.fileList),
              "C:\\Records\\new.txt;C:\\Records\\always.txt;C:\\Records\\sub\\deeper\\f5.dll;"
              "C:\\Records\\sub\\deeper\\g9.dll;C:\\Records\\sub\\deeper\\h5.dll;"
              "C:\\Records\\sub\\side\\s1.txt;C:\\Records\\SUB\\Side\\inner\\s2.txt;");
    // Each created folder once, outermost first, named as the target writes
    // it: two levels made by the walk, then one beside the prepared folder
    // and one below it (another case, as written).
    EXPECT_EQ(Entries(log.directoryList),
              "C:\\Records\\sub;C:\\Records\\sub\\deeper;C:\\Records\\sub\\side;C:\\Records\\SUB\\Side\\inner;");
    EXPECT_EQ(Entries(log.sharedList), "C:\\Records\\shared.dll;C:\\Records\\sub\\deeper\\shared-reg.dll|ctrl;");
    std::string order;
    for (int32_t i = 0; i < s.SelfRegistrationList.Count; i++) {
        SelfRegistrationItem* it = (SelfRegistrationItem*)s.SelfRegistrationList.At(i);
        order += std::string(it->path.CStr()) + "@" + std::to_string(it->registerOrder) + ";";
    }
    EXPECT_EQ(order,
              "C:\\Records\\sub\\deeper\\g9.dll@9;C:\\Records\\sub\\deeper\\shared-reg.dll@7;"
              "C:\\Records\\sub\\deeper\\f5.dll@5;C:\\Records\\sub\\deeper\\h5.dll@5;");
    EXPECT_EQ(NulList(s.LauncherCleanupList),
              "C:\\Records\\new.txt;C:\\Records\\existing.txt;C:\\Records\\always.txt;C:\\Records\\never.txt;"
              "C:\\Records\\shared.dll;C:\\Records\\sub\\deeper\\f5.dll;C:\\Records\\sub\\deeper\\g9.dll;"
              "C:\\Records\\sub\\deeper\\h5.dll;C:\\Records\\sub\\deeper\\shared-reg.dll;"
              "C:\\Records\\sub\\side\\s1.txt;C:\\Records\\SUB\\Side\\inner\\s2.txt;");
    EXPECT_EQ(s.PendingReplacements.Length, 0u);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDllsKey);
}
