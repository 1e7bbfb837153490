// The administrators' extensions that build on the host: the command line
// (/LOG, /LOG=FILE, /D=PATH beside "/SILENT" and "/REVERT"), the default log
// name, the destination rules, the deployment exit codes, and the run log.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "wizard/destination.h"

namespace {

// Holds the switch parser, the log name, the destination rules, the exit codes and the run log to
// fixed results, largely as tables walked row by row, with SCOPED_TRACE naming a failing switch or
// destination row. The destination check gets its drive facts through kQueries, whose two
// functions answer from g_Kind and g_Free, so the results do not depend on the host's drives.
// ClassicExitCodesStay and RunLogLines change fields of the global g_Setup and set them again
// before they end. The run log is global as well: lines count only between RunLogOpen and
// RunLogClose.
struct SwitchCase {
    const char* line;
    bool silent, revert, log;
    const char* logPath;
    bool hasD;
    const char* destination;
};

// "/silent" and "/revert" match anywhere in any case, while "/LOG" and "/D=" must begin a word. A
// given but empty value still counts as given: "/LOG= /LOG=b" yields Log with an empty path, not
// "b", and "/D=" sets HasDestination with an empty destination.
const SwitchCase kSwitchCases[] = {
    // the switches of old: unchanged, substring matches included
    {"setup.exe", false, false, false, "", false, ""},
    {"setup.exe /silent", true, false, false, "", false, ""},
    {"setup.exe /SilentX /revert", true, true, false, "", false, ""},
    {"\"C:\\a b\\setup.exe\" x/SILENTy", true, false, false, "", false, ""},
    // /LOG
    {"setup.exe /LOG", false, false, true, "", false, ""},
    {"setup.exe /silent /log", true, false, true, "", false, ""},
    {"setup.exe /Log=C:\\l.txt /SILENT", true, false, true, "C:\\l.txt", false, ""},
    {"setup.exe /LOG=\"C:\\a b\\l.txt\" /SILENT", true, false, true, "C:\\a b\\l.txt", false, ""},
    {"setup.exe \"/LOG=C:\\a b\\l.txt\" /SILENT", true, false, true, "C:\\a b\\l.txt", false, ""},
    {"setup.exe \"/LOG\"", false, false, true, "", false, ""},
    {"setup.exe /LOGS /LOGGING", false, false, false, "", false, ""},   // not the switch
    {"setup.exe x/LOG", false, false, false, "", false, ""},            // not a word of its own
    {"\"C:\\x /LOG\\setup.exe\"", false, false, false, "", false, ""},  // inside the program's path
    {"setup.exe /LOG= /LOG=b", false, false, true, "", false, ""},      // the first one counts
    // /D=: the rest of the line
    {"setup.exe /S /D=C:\\Program Files\\My App", false, false, false, "", true, "C:\\Program Files\\My App"},
    {"setup.exe /d=C:\\X   ", false, false, false, "", true, "C:\\X"},
    {"setup.exe /SILENT \"/D=C:\\Other Place\\Sub Dir\"", true, false, false, "", true, "C:\\Other Place\\Sub Dir"},
    {"setup.exe /D=\"C:\\Q u\"", false, false, false, "", true, "C:\\Q u"},
    {"setup.exe /D=", false, false, false, "", true, ""},
    {"setup.exe /LOG /D=C:\\a /LOG=x", false, false, true, "", true, "C:\\a /LOG=x"},  // /D= takes it all
    {"setup.exe /D=C:\\a /LOG=x", false, false, false, "", true, "C:\\a /LOG=x"},
    {"setup.exe x/D=C:\\a", false, false, false, "", false, ""},
    {"setup.exe /D=C:\\My /Silent Folder", true, false, false, "", true, "C:\\My /Silent Folder"},  // substring rule stays
};

TEST(AdminSwitches, Table) {
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.line);
        CommandLineSwitches s = ParseSwitches(c.line);
        EXPECT_EQ(s.Silent, c.silent);
        EXPECT_EQ(s.Revert, c.revert);
        EXPECT_EQ(s.Log, c.log);
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(s.LogPath.CStr(), c.logPath);
        EXPECT_EQ(s.HasDestination, c.hasD);
        EXPECT_STREQ(s.Destination.CStr(), c.destination);
    }
    // A null command line is accepted and leaves these switches off.
    CommandLineSwitches none = ParseSwitches(nullptr);
    EXPECT_FALSE(none.Silent || none.Log || none.HasDestination);
}

// The name is the program's file name with its last extension replaced by ".log", in the given
// folder, with a backslash added only where one is lacking. "My Setup.1.exe" loses just ".exe",
// and the dot in the folder "x.y" is not taken for an extension. An empty program path falls back
// to "setup.log".
TEST(AdminSwitches, DefaultLogPath) {
    EXPECT_STREQ(RunLogDefaultPath("C:\\Temp", "D:\\x\\setup.exe").CStr(), "C:\\Temp\\setup.log");
    EXPECT_STREQ(RunLogDefaultPath("C:\\Temp\\", "D:\\x.y\\My Setup.1.exe").CStr(), "C:\\Temp\\My Setup.1.log");
    EXPECT_STREQ(RunLogDefaultPath("C:\\T\\", "D:\\x.y\\noext").CStr(), "C:\\T\\noext.log");
    EXPECT_STREQ(RunLogDefaultPath("C:\\T", "").CStr(), "C:\\T\\setup.log");
}

// ---------------------------------------------------------------- destination
DriveKind g_Kind = kDriveUsable;
// The rows requiring 1000 and 1001 lie on either side of this value, so changing it means changing
// them too.
uint64_t g_Free = 1000;
std::string g_AskedRoot;
// The answer ignores the root's letter, so "Q:" and "R:" in the table matter only through the kind
// given in their row. The root is copied into a string, so it can be checked after the call.
DriveKind Kind(const char* root) {
    g_AskedRoot = root;
    return g_Kind;
}
uint64_t Free(const char*) { return g_Free; }
const DestinationQueries kQueries = {Kind, Free};

struct DestinationCase {
    const char* text;
    DriveKind kind;
    uint64_t required;
    int32_t message;
};

// Message 0 means accepted. The network row asks for 1u << 30 with only 1000 free and a missing
// drive, and still expects 0, which shows that neither answer is used for such a path. Its leading
// double backslash is allowed, but a second one later gives 80.
const DestinationCase kDestinationCases[] = {
    {"", kDriveUsable, 0, 76},
    {"C:\\Program Files\\App", kDriveUsable, 0, 0},
    {"C:\\Program Files\\App\\", kDriveUsable, 1000, 0},  // exactly the free space
    {"C:\\App", kDriveUsable, 1001, 82},
    {"relative\\x", kDriveUsable, 0, 77},
    {"C:", kDriveUsable, 0, 77},
    {"C:/x", kDriveUsable, 0, 77},
    {"Q:\\x", kDriveMissing, 0, 78},
    {"R:\\x", kDriveUnsuitable, 0, 79},
    {"C:\\a\\\\b", kDriveUsable, 0, 80},
    {"C:\\a\\\\", kDriveUsable, 0, 80},  // the test covers the end too
    {"C:\\a|b", kDriveUsable, 0, 81},
    {"C:\\a\"b", kDriveUsable, 0, 81},
    {"C:\\a:b", kDriveUsable, 0, 81},
    {"C:\\a?", kDriveUsable, 0, 81},
    {"\\\\server\\share\\x", kDriveMissing, 1u << 30, 0},  // network: no drive or space test
    {"\\\\server\\\\share", kDriveUsable, 0, 80},
    {"\\\\server\\a*b", kDriveUsable, 0, 81},
};

TEST(AdminSwitches, DestinationRules) {
    for (const DestinationCase& c : kDestinationCases) {
        SCOPED_TRACE(c.text);
        // Must come before the call, because Kind reads g_Kind when the check asks for it.
        g_Kind = c.kind;
        DestinationCheck r = CheckDestination(ByteString(c.text), c.required, kQueries);
        EXPECT_EQ(r.message, c.message);
    }
    // Set again so that the check below does not depend on the kind in the table's last row.
    g_Kind = kDriveUsable;
    DestinationCheck r = CheckDestination(ByteString("d:\\App"), 5000, kQueries);
    EXPECT_EQ(r.message, 82);
    // The root keeps the letter's case as typed, and the same text goes to the drive query.
    EXPECT_STREQ(r.root, "d:\\");
    EXPECT_EQ(g_AskedRoot, "d:\\");
    // The measured space is reported even though the check refuses: 5000 required against 1000
    // free.
    EXPECT_TRUE(r.measured);
    EXPECT_EQ(r.freeSpace, 1000u);
}

TEST(AdminSwitches, DestinationFolder) {
    EXPECT_STREQ(DestinationFolder(ByteString("C:\\A b")).CStr(), "C:\\A b\\");
    EXPECT_STREQ(DestinationFolder(ByteString("C:\\A b\\ \\ ")).CStr(), "C:\\A b\\");
    EXPECT_STREQ(DestinationFolder(ByteString("C:\\")).CStr(), "C:\\");
}

// ---------------------------------------------------------------- exit codes
TEST(AdminSwitches, DeploymentExitCodes) {
    // On success only the restart value counts, on failure only the reason. So a cancelled reason
    // with success still gives 0, and a needed restart with failure still gives 1603. The value 9
    // stands outside the named ones: as a reason it falls back to 1603, as a restart state to 0.
    struct Case {
        bool success;
        uint8_t reason, restart;
        uint32_t code;
    } const cases[] = {
        {true, kEndFailed, kRestartNone, 0},        {true, kEndFailed, kRestartNeeded, 3010},
        {true, kEndFailed, kRestartStarted, 1641},  {false, kEndFailed, kRestartNone, 1603},
        {false, kEndCancelled, kRestartNone, 1602}, {false, kEndAnotherRunning, kRestartNone, 1618},
        {false, kEndFailed, kRestartNeeded, 1603},  {false, 9, kRestartNone, 1603},
        {true, kEndCancelled, 9, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DeploymentExitCode(c.success, c.reason, c.restart), c.code);
}

TEST(AdminSwitches, ClassicExitCodesStay) {
    // The host image's build-options slot is as built: flags 0.
    uint8_t revert = g_Setup.RevertExitCode;
    // RevertExitCode turns the results round: true gives 1 while it is 0, and 0 while it is 1. The
    // EXPECT checks do not leave the test, so the lines that set the fields back run even after a
    // mismatch.
    g_Setup.RevertExitCode = 0;
    g_Setup.EndReason = kEndCancelled;
    EXPECT_EQ(ExitCodeFor(true), 1u);
    EXPECT_EQ(ExitCodeFor(false), 0u);
    g_Setup.RevertExitCode = 1;
    EXPECT_EQ(ExitCodeFor(true), 0u);
    EXPECT_EQ(ExitCodeFor(false), 1u);
    g_Setup.RevertExitCode = revert;
    g_Setup.EndReason = kEndFailed;
}

// ---------------------------------------------------------------- run log
std::string ReadAll(const std::string& path) {
    // Binary mode keeps "\r\n" as two bytes on Windows, which the comparison of line ends needs.
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(AdminSwitches, RunLogLines) {
    std::string path = testing::TempDir() + "run_log_test.log";
    RunLogLine("before", "not written");  // off: nothing, no crash
    // An ASSERT, since everything after it reads this file.
    ASSERT_TRUE(RunLogOpen(path.c_str()));
    RunLogLine("file", "installed:", "C:\\a b\\x.txt");
    RunLogNumber("exit", "exit code", -1603);
    RunLogNumber("exit", "exit code", 0);
    RunLogError("folder", "cannot create C:\\x", 2);
    uint8_t silent = g_Setup.Silent;
    // With Silent set, ShowMessage answers by itself and logs the answer: Yes for a yes/no
    // question, Cancel for retry/cancel. Without it the call would not get these fixed answers.
    g_Setup.Silent = 1;
    EXPECT_EQ(ShowMessage(nullptr, "Go on?\r\nReally?", nullptr, kMbYesNo), kIdYes);
    EXPECT_EQ(ShowMessage(nullptr, "Try again?", nullptr, kMbRetryCancel), kIdCancel);
    g_Setup.Silent = silent;
    // Each line is in the file as soon as it is made.
    std::string text = ReadAll(path);
    // Comes after the read above, so the text proves that lines reach the file without waiting for
    // the close.
    RunLogClose();
    RunLogLine("after", "not written");
    // Stops after "system error 2: " because the words that follow come from the system and can
    // differ between hosts. The messages behind them are therefore looked for with find, not at a
    // fixed place.
    std::string expected = "file: installed: C:\\a b\\x.txt\r\nexit: exit code -1603\r\nexit: exit code 0\r\n"
                           "folder: cannot create C:\\x system error 2: ";
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The carriage return and the line feed each become a blank, hence the two blanks, and the
    // message stays on one line.
    EXPECT_NE(text.find("message (silent): Go on?  Really? -> Yes\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("message (silent): Try again? -> Cancel\r\n"), std::string::npos) << text;
    EXPECT_EQ(ReadAll(path), text);  // nothing after the close
    EXPECT_FALSE(RunLogOpen(""));
    std::remove(path.c_str());
}

}  // namespace
