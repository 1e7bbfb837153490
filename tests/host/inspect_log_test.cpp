// `zelvan-build inspect` on an uninstaller file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "inspect/inspect.h"
#include "uninstall/log_services.h"
#include "ulog_fixture.h"

// Puts together an uninstaller file from filler bytes, a log text and a closing word, and checks
// the report printed for it, then two refusals. Inspect lets InspectSetup write to a temporary
// stream and returns that text, with the verdict in ok. The log entries live in the global
// g_Setup, so the test resets them before and after.
static std::string Inspect(const std::string& path, bool* ok) {
    FILE* f = std::tmpfile();
    *ok = InspectSetup(path.c_str(), f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back((char)c);
    std::fclose(f);
    return s;
}

TEST(InspectLog, ShowsTheLogOfAnUninstaller) {
    ResetUninstallLog();
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\Demo\\a.exe");
    AddLogEntry(g_Setup.Uninstall.sharedList, "C:\\Win\\s.ocx|ctrl");
    // 0x80000002 is HKEY_LOCAL_MACHINE. The path is reported as two nested keys, and only the last
    // one, Demo, carries flags.
    AddUninstallRegistryValue(0x80000002u, "Software\\Demo", "Path");
    ByteString log;
    BuildLogText(log);
    std::string path = testing::TempDir() + "inspect_uninst.exe";
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(64, 'M');
        f.write((const char*)log.Data, log.Length);
        // The closing word is 0x40 = 64 in little-endian order, the length of the filler and so
        // the offset of the log. The explicit length 4 is needed because the literal contains
        // NULs.
        f.write("\x40\0\0\0", 4);
    }
    bool ok = false;
    std::string out = Inspect(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find("uninstaller: executable 64 bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("  product         Demo\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  version         103\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Files: 1\n  C:\\Demo\\a.exe\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Shared: 1\n  C:\\Win\\s.ocx|ctrl\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  HKEY_LOCAL_MACHINE\n    key \"Software\" flags none\n      key \"Demo\" flags Remove+Recorded\n"
                       "        value \"Path\" flags Remove\n"),
              std::string::npos)
        << out;

    // inspect --json reads setups only: an uninstaller is refused, with
    // nothing on standard output.
    {
        FILE* j = std::tmpfile();
        EXPECT_FALSE(InspectSetupJson(path.c_str(), j));
        EXPECT_EQ(std::ftell(j), 0L);
        std::fclose(j);
    }

    // The same file with its log block damaged is refused.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The log starts at offset 64, so this overwrites its byte 6 and leaves the filler and the
    // closing word intact.
    f.seekp(70);
    f.put('\x7f');
    f.close();
    out = Inspect(path, &ok);
    EXPECT_FALSE(ok);
    std::remove(path.c_str());
    ResetUninstallLog();
}
