// Names in place of codes (overwrite modes, removal codes, phases and
// events), and the time a built file entry carries ([options] file_times).
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <functional>
#include <string>

#include "foundation/state/setup_state.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "package/locator.h"
#include "project/project.h"
#include "stream/file_stream.h"
#include "test_files.h"
#include "write/package_writer.h"

namespace {

std::string WriteProject(const TempDir& d, const std::string& body) {
    std::string path = d.path + "/p.toml";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "[product]\nname = \"P\"\n%s", body.c_str());
    std::fclose(f);
    return path;
}

using Read = std::function<uint32_t(const Project&)>;

// Each reader picks out the one stored number a case is about, so a single loop can check unlike
// settings. The at(0) calls throw when the loader produced no entry, so an empty list fails the
// test instead of being read past its end.
const Read kOverwrite = [](const Project& p) { return p.files.at(0).overwriteMode; };
const Read kDefaultMode = [](const Project& p) { return p.toc.settings->toc.DefaultOverwriteMode; };
// Index 2 is the tree that HKLM entries land in. Key() and Value() both write root = "HKLM", so a
// body with another root would need another index here.
const Read kKeyRemoval = [](const Project& p) { return p.toc.trees[2].subkeys.at(0).removal; };
const Read kValueRemoval = [](const Project& p) { return p.toc.trees[2].subkeys.at(0).values.at(0).removal; };
const Read kPhase = [](const Project& p) { return p.toc.actions.at(0).Phase; };
const Read kEvent = [](const Project& p) { return p.toc.fileOperations.at(0).event; };

// `v` goes in as raw TOML, so the caller decides its type: File("\"ask\"") writes a string and
// File("6") an integer. Backslashes are escaped twice, once for C++ and once for TOML: four in
// this source are two in p.toml and one in the loaded path.
std::string File(const std::string& v) { return "[[files]]\nsource = \"a\"\ntarget = \"<InstallDir>\\\\b\"\noverwrite = " + v + "\n"; }
std::string SetupTable(const std::string& v) { return "[setup]\ndefault_overwrite_mode = " + v + "\n"; }
std::string Key(const std::string& v) { return "[[registry]]\nroot = \"HKLM\"\nkey = \"Software\\\\P\"\nremoval = " + v + "\n"; }
std::string Value(const std::string& v) {
    return "[[registry]]\nroot = \"HKLM\"\nkey = \"Software\\\\P\"\n[[registry.values]]\nname = \"n\"\ndata = \"d\"\nremoval = " + v + "\n";
}
std::string Action(const std::string& v) { return "[[action]]\ntype = \"set_variable\"\ntarget = \"<V>\"\nphase = " + v + "\n"; }
std::string Operation(const std::string& v) {
    return "[[file_operation]]\noperation = \"delete\"\nsource = \"x\"\nevent = " + v + "\n";
}

// Each name stores its code; the number stores itself.
TEST(ProjectNamedValues, NamesAndNumbersStoreTheCode) {
    // The same word may have a different range from one setting to the next: a file's overwrite is
    // tried up to 6 and also takes "default" as 0, while default_overwrite_mode takes numbers up
    // to 15. Phases and events share codes where both are tried, as "installed" is 12 in each.
    struct Case {
        std::string body;
        Read read;
        uint32_t code;
    } cases[] = {
        {File("\"default\""), kOverwrite, 0},       {File("\"ask\""), kOverwrite, 1},
        {File("\"never\""), kOverwrite, 2},         {File("\"always\""), kOverwrite, 3},
        {File("\"if_higher_version\""), kOverwrite, 4}, {File("\"if_newer\""), kOverwrite, 5},
        {File("\"ask_unless_older\""), kOverwrite, 6},  {File("6"), kOverwrite, 6},
        {File("0"), kOverwrite, 0},
        {SetupTable("\"never\""), kDefaultMode, 2},      {SetupTable("\"if_newer\""), kDefaultMode, 5},
        {SetupTable("15"), kDefaultMode, 15},
        {Key("\"if_created\""), kKeyRemoval, 0},    {Key("\"keep\""), kKeyRemoval, 1},
        {Key("\"always\""), kKeyRemoval, 2},        {Key("\"if_empty\""), kKeyRemoval, 3},
        {Key("\"whole_tree\""), kKeyRemoval, 4},    {Key("3"), kKeyRemoval, 3},
        {Value("\"keep\""), kValueRemoval, 1},      {Value("\"always\""), kValueRemoval, 2},
        {Value("4"), kValueRemoval, 4},
        {Action("\"startup\""), kPhase, 0},         {Action("\"license\""), kPhase, 3},
        {Action("\"components\""), kPhase, 10},     {Action("\"installed\""), kPhase, 12},
        {Action("\"finished\""), kPhase, 13},       {Action("15"), kPhase, 15},
        {Operation("\"summary\""), kEvent, 11},     {Operation("\"installed\""), kEvent, 12},
        {Operation("\"destination\""), kEvent, 7},  {Operation("200"), kEvent, 200},
    };
    // Folder and project are new for each case, so a value left by an earlier one can't satisfy a
    // later check. A failed load ends the test, since the reader would then look into a
    // half-filled project; a wrong code is only recorded and the loop goes on.
    for (const Case& c : cases) {
        TempDir d;
        Project p;
        std::string error;
        ASSERT_TRUE(LoadProject(WriteProject(d, c.body), p, error)) << c.body << "\n" << error;
        EXPECT_EQ(c.read(p), c.code) << c.body;
    }
}

// An unknown name or a number out of range names the place, the value, the
// names and the range.
TEST(ProjectNamedValues, UnknownNamesListTheNames) {
    // `line` is where the faulty value stands in p.toml, counted with the two [product] lines: 4
    // for a key right under [setup], 6 for a file's overwrite, 9 for a value's removal. `says`
    // need only be a part of the message, so some cases give the whole list of names and others
    // just its start.
    struct Case {
        std::string body;
        int line;
        const char* says;
    } cases[] = {
        {File("\"newr\""), 6,
         "[[files]] overwrite: \"newr\" is not one of: default, ask, never, always, if_higher_version, if_newer, "
         "ask_unless_older or a number 0 .. 6"},
        {File("7"), 6, "overwrite: 7 is not one of: default, ask"},
        {File("true"), 6, "'overwrite' in [[files]] must be a name or an integer"},
        {SetupTable("\"default\""), 4,
         "[setup] default_overwrite_mode: \"default\" is not one of: ask, never, always, if_higher_version, "
         "if_newer, ask_unless_older or a number 0 .. 15"},
        {Key("\"if-created\""), 6,
         "[[registry]] #1 removal: \"if-created\" is not one of: if_created, keep, always, if_empty, whole_tree or "
         "a number 0 .. 4"},
        {Value("\"Keep\""), 9, "removal: \"Keep\" is not one of: if_created, keep"},
        {Action("\"finish\""), 6,
         "[[action]] #1 phase: \"finish\" is not one of: startup, language, welcome, license, readme, system_info, "
         "user_info, destination, program_group, install_type, components, summary, installed, finished or a "
         "number 0 .. 65535"},
        {Operation("-1"), 6, "[[file_operation]] #1 event: -1 is not one of: startup"},
    };
    for (const Case& c : cases) {
        TempDir d;
        Project p;
        std::string error;
        std::string path = WriteProject(d, c.body);
        EXPECT_FALSE(LoadProject(path, p, error)) << c.body;
        EXPECT_EQ(error.rfind(path + ":" + std::to_string(c.line) + ":", 0), 0u) << c.body << "\n  got: " << error;
        // The text is searched for anywhere, because more of the message may stand between the
        // line number and the words wanted.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.body << "\n  got: " << error;
    }
}

// The first entry of a built setup, read back by the runtime's reader.
FileEntry FirstEntry(const std::string& exe) {
    FileEntry e;
    // Without a located package `e` goes back unread, and the reader's global state below is left
    // as it was.
    if (LocatePackageIn(exe.c_str()) != 1) return e;
    // The reader takes no file argument; it works from g_Setup, so volume, path and position must
    // be set before ReadFileEntry. The position comes from the package header, which is why
    // LocatePackageIn has to succeed first.
    g_Setup.ExePath = exe.c_str();
    g_Setup.CurrentVolumePath = exe.c_str();
    g_Setup.CurrentVolume = 1;
    g_Setup.PackagePosition = g_Setup.PackageHeader.ReadU32BE(layout::hdr::kFileOffset);
    ByteString target;
    uint32_t conditionSize = 0;
    EXPECT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
    // The entry is freed before it is returned, so callers should use only its plain numbers, as
    // EntryTimes does with the time and the flags.
    FreeFileEntry(e);
    return e;
}

// Windows counts file times in units of 100 nanoseconds from 1601, Unix in seconds from 1970;
// 11644473600 is the number of seconds between the two. For 1234567890 the sum is 12879041490, and
// the result 128790414900000000.
uint64_t FileTime(uint64_t unixSeconds) { return (unixSeconds + 11644473600ull) * 10000000ull; }

// The entry carries the source file's time unless [options] file_times says
// "build" (SOURCE_DATE_EPOCH, else the clock); the installed file takes it
// (set_last_write_time) unless it says "install".
TEST(ProjectNamedValues, EntryTimes) {
    // All cases share this folder, so a.txt keeps its set time throughout, while p.toml is written
    // anew for each case.
    TempDir d;
    WriteFile(d.path + "/runtime.exe", std::vector<uint8_t>(4096, 0x4D));
    WriteFile(d.path + "/a.txt", {'a'});
    const uint64_t sourceTime = 981173106;  // 2001-02-03 04:05:06 UTC
    // The first element is the access time and the second the modification time. They are set
    // after the file is written, because writing would put the present time back.
    struct timeval tv[2] = {{(time_t)sourceTime, 0}, {(time_t)sourceTime, 0}};
    ASSERT_EQ(utimes((d.path + "/a.txt").c_str(), tv), 0);
    // The largest 64-bit value is no time a case could ask for, so it can mark the case whose
    // exact second isn't known beforehand.
    const uint64_t kClock = ~0ull;  // the clock during the build
    struct Case {
        const char* option;  // the [options] line, or ""
        const char* epoch;   // SOURCE_DATE_EPOCH, or null
        uint64_t seconds;
        bool setsTime;
    } cases[] = {
        {"", nullptr, sourceTime, true},
        {"", "1234567890", sourceTime, true},
        {"file_times = \"source\"", "1234567890", sourceTime, true},
        {"file_times = \"build\"", "1234567890", 1234567890, true},
        {"file_times = \"build\"", nullptr, kClock, true},
        {"file_times = \"install\"", nullptr, sourceTime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " SOURCE_DATE_EPOCH=" + (c.epoch ? c.epoch : "(unset)"));
        // An empty option leaves out the whole [options] table, so the first two cases test the
        // default and not an empty table.
        std::string options = *c.option ? std::string("[options]\n") + c.option + "\n" : std::string();
        Project p;
        std::string error;
        ASSERT_TRUE(LoadProject(WriteProject(d, options + "[[files]]\nsource = \"a.txt\"\ntarget = \"<InstallDir>\\\\a.txt\"\n"),
                                p, error))
            << error;
        // The variable is also removed when a case has none, since the shell running the tests may
        // have set it, and the clock case would then get that value.
        if (c.epoch) setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        else unsetenv("SOURCE_DATE_EPOCH");
        // Both bounds are cut to whole seconds, so the clock case holds only if the entry's time
        // is whole seconds too: a time of 100.7 would lie above an `after` of 100.
        auto now = [] {
            return (uint64_t)std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
        };
        uint64_t before = now();
        bool built = BuildSetup(p, d.path + "/runtime.exe", d.path + "/setup.exe", error);
        uint64_t after = now();
        // This comes before the assertion, which leaves the test on failure and would otherwise
        // pass the variable on to later tests.
        unsetenv("SOURCE_DATE_EPOCH");
        ASSERT_TRUE(built) << error;
        FileEntry e = FirstEntry(d.path + "/setup.exe");
        if (c.seconds == kClock) {
            EXPECT_GE(e.lastWriteTime, FileTime(before));
            EXPECT_LE(e.lastWriteTime, FileTime(after));
        } else {
            EXPECT_EQ(e.lastWriteTime, FileTime(c.seconds));
        }
        // The flag is checked apart from the time: with "install" the entry still carries the
        // source time, and only the flag is off.
        EXPECT_EQ((e.fileFlags & layout::kFileSetLastWriteTime) != 0, c.setsTime);
    }
}

// The bad word must be refused on loading, so no runtime or source file is needed. The option is
// the second line after the [product] pair, hence ":4:".
TEST(ProjectNamedValues, UnknownFileTimes) {
    TempDir d;
    Project p;
    std::string error;
    std::string path = WriteProject(d, "[options]\nfile_times = \"now\"\n");
    EXPECT_FALSE(LoadProject(path, p, error));
    EXPECT_NE(error.find(path + ":4:"), std::string::npos) << error;
    EXPECT_NE(error.find("[options] file_times: must be one of \"source\", \"build\" or \"install\""),
              std::string::npos)
        << error;
}

}  // namespace
