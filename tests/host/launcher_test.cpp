// Launcher packages: the inner installer's command line, how its exit code
// is read, the trailer a check takes its size and CRC from, and what the
// builder makes of [launcher] inner.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/launcher/launcher.h"
#include "project/project.h"

namespace {

std::string Str(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

// Each call gets a folder of its own. mkdtemp replaces the X's in place, so the template has to be
// a writable array. The stream is a temporary that closes at the end of its statement, which puts
// the text on disk before the path is returned.
std::string WriteProject(const std::string& text) {
    char dir[] = "/tmp/zelvan-launcher-test.XXXXXX";
    std::string path = std::string(mkdtemp(dir)) + "/p.toml";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Launcher, CommandLineIsTheQuotedCommandAndTheSwitches) {
    struct Case {
        bool silent, revert;
        const char* line;
    } cases[] = {
        {false, false, "\"C:\\T\\installer\\in ner.exe\""},
        {true, false, "\"C:\\T\\installer\\in ner.exe\" /silent"},
        {false, true, "\"C:\\T\\installer\\in ner.exe\" /revert"},
        {true, true, "\"C:\\T\\installer\\in ner.exe\" /silent /revert"},
    };
    ByteString command;
    command.Assign("C:\\T\\installer\\in ner.exe");
    for (const Case& c : cases) {
        ByteString out;
        // Old content must be replaced, not appended to; if it survived, the line would start with
        // "left over".
        out.Assign("left over");
        LauncherCommandLine(command, c.silent, c.revert, out);
        EXPECT_EQ(Str(out), c.line) << c.silent << c.revert;
    }
}

TEST(Launcher, TheChildsExitCodeFollowsTheLaunchersConvention) {
    // The meaning flips with `revert`. For an install the nonzero codes here are success, 1603
    // included, and 0 is failure; for a revert 0 is success and both 1 and 0xFFFFFFFF are
    // failures.
    struct Case {
        uint32_t code;
        bool revert, success;
    } cases[] = {
        {1, false, true}, {0, false, false}, {1603, false, true},
        {0, true, true},  {1, true, false},  {0xFFFFFFFFu, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherChildSucceeded(c.code, c.revert), c.success) << c.code << " revert " << c.revert;
}

TEST(Launcher, TrailerGivesCrcThenSize) {
    // The last 8 bytes of a gzip member, written by hand: CRC-32 0x12345678,
    // ISIZE 0x00010203, each little-endian.
    const uint8_t tail[8] = {0x78, 0x56, 0x34, 0x12, 0x03, 0x02, 0x01, 0x00};
    uint32_t size = 0, crc = 0;
    // The second argument is the length of the whole member, not of the buffer, which holds only
    // its last 8 bytes. A gzip header takes at least 10 bytes and the trailer 8, so 18 is the
    // smallest length accepted.
    ASSERT_TRUE(ReadMemberTrailer(tail, 18, &size, &crc));
    EXPECT_EQ(crc, 0x12345678u);
    EXPECT_EQ(size, 0x00010203u);
    EXPECT_FALSE(ReadMemberTrailer(tail, 17, &size, &crc));  // shorter than any member
}

TEST(Launcher, InnerBecomesAFileInTheInstallerFolderAndTheCommand) {
    struct Case {
        const char* launcher;
        const char* command;
        const char* fileSource;  // null: no file added
    } cases[] = {
        {"inner = \"build/Inner Setup.exe\"\n", "<ResourceDir>\\installer\\Inner Setup.exe", "build/Inner Setup.exe"},
        {"inner = \"sub\\\\x.exe\"\n", "<ResourceDir>\\installer\\x.exe", "sub\\x.exe"},
        {"inner = \"x.exe\"\ncommand = \"<ResourceDir>\\\\installer\\\\x.exe /q\"\n", "<ResourceDir>\\installer\\x.exe /q", "x.exe"},
        {"command = \"<InstallDir>\\\\other.exe\"\n", "<InstallDir>\\other.exe", nullptr},
    };
    for (const Case& c : cases) {
        Project p;
        std::string error;
        // Backslashes are unescaped twice: C++ turns four into two and TOML turns two into one, so
        // the second case ends up as sub\x.exe.
        std::string text = std::string("[product]\nname = \"L\"\n[launcher]\n") + c.launcher;
        ASSERT_TRUE(LoadProject(WriteProject(text), p, error)) << c.launcher << error;
        const Toc& t = p.toc.settings->toc;
        EXPECT_EQ(t.LauncherMode, 1u);
        EXPECT_EQ(Str(t.LauncherCommand), c.command) << c.launcher;
        // With only `command` given there is nothing to pack. The file list stays empty, and the
        // checks below would index past its end.
        if (!c.fileSource) {
            EXPECT_TRUE(p.files.empty()) << c.launcher;
            continue;
        }
        ASSERT_EQ(p.files.size(), 1u) << c.launcher;
        EXPECT_EQ(p.files[0].source, c.fileSource);
        std::string source = c.fileSource;
        // In "build/Inner Setup.exe" the last separator is at 5, so the name starts at 6.
        std::string name = source.substr(source.find_last_of("/\\") + 1);  // npos + 1: the whole text
        EXPECT_EQ(p.files[0].target, "<ResourceDir>\\installer\\" + name) << c.launcher;
    }
}
