// Start-up and end-of-setup rules decided in portable code: the early
// checks (which run in launcher mode, what stops, the update package's
// option bit), the rights requirement with an injected answer (Wine cannot
// drop rights), the silent finish actions and the answer to a missing
// external source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "stream/file_stream.h"
#include "engine/phases/programs.h"
#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "test_files.h"

namespace {

// ------------------------------------------------------------ early checks

std::string g_Ran;
// Which check answers so that the setup ends ("" none).
std::string g_Stop;
// Notes the letter of the check that ran, then tells whether g_Stop names it. g_Ran thus shows
// both which checks ran and in what order.
bool Ends(char c) {
    g_Ran.push_back(c);
    return g_Stop.find(c) != std::string::npos;
}
// The first two checks end the setup by returning true, the other three by returning false. The
// negation lets one helper serve both kinds, so a letter in g_Stop means "ends" for each of them.
const EarlyChecks kChecks = {
    [] { return Ends('a'); },   // true ends
    [] { return Ends('s'); },   // true ends
    [] { return !Ends('r'); },  // false ends
    [] { return !Ends('p'); },
    [] { return !Ends('c'); },
};

// The rules read the global g_Setup, so its fields are put back before and after each test. The
// tests also call Reset for each table row, to keep one row's settings out of the next.
struct StartupRules : ::testing::Test {
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        g_Setup.Toc.LauncherMode = 0;
        g_Setup.Toc.PackageKind = 0;
        g_Setup.Toc.RequireAdmin = 0;
        g_Setup.Options = 0;
        g_Setup.Silent = 0;
        g_Setup.MessageTable[177].Clear();
        g_Setup.MessageTable[127].Clear();
        // This also removes a hook set earlier, so a test that records boxes must install Box
        // after Reset, not before.
        SetMessageHook(nullptr);
        SetMessageAnswer(0);
        g_Ran.clear();
        g_Stop.clear();
    }
};

TEST_F(StartupRules, EarlyChecksRunInOrderAndStopAtTheFirstThatEnds) {
    struct Case {
        uint32_t launcher;
        const char* stop;
        bool passes;
        const char* ran;
    } cases[] = {
        {0, "", true, "asrpc"},
        {0, "a", false, "a"},
        {0, "s", false, "as"},
        {0, "r", false, "asr"},
        {0, "p", false, "asrp"},
        {0, "c", false, "asrpc"},
        // A launcher runs only the autorun command.
        {1, "", true, "a"},
        {1, "srpc", true, "a"},
        {1, "a", false, "a"},
        {7, "c", true, "a"},
    };
    // In the launcher rows the letters s, r, p and c in g_Stop have no effect, because those
    // checks are never called. The value 7 shows that launcher mode means nonzero, not exactly 1.
    for (const Case& c : cases) {
        Reset();
        g_Setup.Toc.LauncherMode = c.launcher;
        g_Stop = c.stop;
        EXPECT_EQ(PassesEarlyChecks(kChecks), c.passes) << c.launcher << " " << c.stop;
        EXPECT_EQ(g_Ran, c.ran) << c.launcher << " " << c.stop;
    }
}

TEST_F(StartupRules, AnUpdatePackageClearsTheSecondProgramBit) {
    // These bits are set in each row and expected back, which proves that only the second
    // program's bit is cleared.
    const uint32_t others = kOptLaunchProgram | kOptLaunchChecked | kOptNoUninstaller;
    struct Case {
        uint32_t kind, launcher;
        uint32_t want;
    } cases[] = {
        {kKindUpdate, 0, others},
        {kKindUpdate | kKindMusic, 0, others},
        {kKindUpdate, 1, others},  // in launcher mode too
        {0, 0, others | kOptOfferSecondProgram},
        {kKindMusic | kKindSlideshow, 0, others | kOptOfferSecondProgram},
    };
    for (const Case& c : cases) {
        Reset();
        g_Setup.Toc.PackageKind = c.kind;
        g_Setup.Toc.LauncherMode = c.launcher;
        g_Setup.Options = others | kOptOfferSecondProgram;
        // Reset left g_Stop empty, so no check ends the setup here. The call is made for its side
        // effect on g_Setup.Options.
        EXPECT_TRUE(PassesEarlyChecks(kChecks));
        EXPECT_EQ(g_Setup.Options, c.want) << c.kind;
    }
}

// ------------------------------------------------------------ rights

std::vector<std::string> g_Boxes;
// Filled together with g_Boxes: the same index in both belongs to the same box.
std::vector<uint32_t> g_Styles;
// Stands in for the message box through the hook, so nothing waits for a user. The caption is not
// recorded.
void Box(const char* text, const char*, uint32_t style) {
    g_Boxes.push_back(text);
    g_Styles.push_back(style);
}
bool g_IsAdmin = false;
int g_Asked = 0;
// Counts its calls, so a test can tell "not asked" from "asked and answered".
bool AnswerAdmin() {
    g_Asked++;
    return g_IsAdmin;
}

TEST_F(StartupRules, TheRightsRequirementAsksAndShowsMessage177) {
    struct Case {
        uint32_t required;
        bool admin;
        bool met;
    } cases[] = {
        {0, false, true}, {0, true, true}, {1, true, true}, {1, false, false}, {5, false, false},
    };
    // A required value of 5 counts like 1: nonzero makes the rights necessary.
    for (const Case& c : cases) {
        Reset();
        g_Boxes.clear();
        g_Styles.clear();
        SetMessageHook(Box);
        g_Setup.MessageTable[177] = "Administrator rights are required.";
        g_Setup.Toc.RequireAdmin = c.required;
        g_IsAdmin = c.admin;
        EXPECT_EQ(MeetsRightsRequirement(AnswerAdmin), c.met) << c.required << " " << c.admin;
        if (c.met) {
            EXPECT_TRUE(g_Boxes.empty());
        } else {
            // ASSERT leaves the test when no box was shown, so the reads of element 0 below never
            // touch an empty vector.
            ASSERT_EQ(g_Boxes.size(), 1u);
            EXPECT_EQ(g_Boxes[0], "Administrator rights are required.");
            EXPECT_EQ(g_Styles[0], (uint32_t)kMbIconHand);
        }
    }
    // Without the requirement the rights are not even asked for.
    Reset();
    // Reset does not clear this counter, and the loop above has raised it. g_IsAdmin is still
    // false from the last row, so passing here cannot come from an administrator's answer.
    g_Asked = 0;
    EXPECT_TRUE(MeetsRightsRequirement(AnswerAdmin));
    EXPECT_EQ(g_Asked, 0);
}

// ------------------------------------------------------------ silent finish

TEST_F(StartupRules, SilentFinishActionsNeedBothOptionBits) {
    // Launch and readme each need their own pair of bits: one to offer the action, one for its
    // checked state. The second program has no such partner, so its single bit is enough.
    struct Case {
        uint32_t options;
        bool launch, readme, second;
    } cases[] = {
        {0, false, false, false},
        {kOptLaunchProgram, false, false, false},
        {kOptLaunchChecked, false, false, false},
        {kOptLaunchProgram | kOptLaunchChecked, true, false, false},
        {kOptOpenReadme, false, false, false},
        {kOptReadmeChecked, false, false, false},
        {kOptOpenReadme | kOptReadmeChecked, false, true, false},
        {kOptLaunchProgram | kOptReadmeChecked, false, false, false},  // crossed pairs
        {kOptOpenReadme | kOptLaunchChecked, false, false, false},
        {kOptOfferSecondProgram, false, false, true},
        {0xFFFFFFFFu, true, true, true},
    };
    for (const Case& c : cases) {
        SilentFinish f = SilentFinishChoices(c.options);
        EXPECT_EQ(f.launchProgram, c.launch) << std::hex << c.options;
        EXPECT_EQ(f.openReadme, c.readme) << std::hex << c.options;
        EXPECT_EQ(f.runSecondProgram, c.second) << std::hex << c.options;
    }
}

// ------------------------------------------------------------ external source

// A missing external source asks message 127 (Yes/No): Yes skips the file
// (0), No abandons the installation (-1); a silent setup skips it.
TEST_F(StartupRules, AMissingExternalSourceAsksAndTheAnswerDecides) {
    TempDir d;
    std::string volume = d.path + "/setup.exe";
    std::string missing = d.path + "/no-such-source.dat";
    // The entry's data is the path of the source, not file content. It is placed after 100 filler
    // bytes, so a read from the wrong position would give 0xAA bytes.
    std::vector<uint8_t> bytes(100, 0xAA);
    bytes.insert(bytes.end(), missing.begin(), missing.end());
    WriteFile(volume, bytes);
    struct Case {
        uint8_t silent;
        int32_t answer;
        int32_t want;
    } cases[] = {
        {0, kIdYes, 0},
        {0, kIdNo, -1},
        {1, kIdNo, 0},  // silent: no box, the answer of a user who goes on
    };
    for (const Case& c : cases) {
        Reset();
        g_Boxes.clear();
        g_Styles.clear();
        // Both the hook and the answer are set after Reset, which would otherwise clear them.
        SetMessageHook(Box);
        SetMessageAnswer(c.answer);
        g_Setup.Silent = c.silent;
        g_Setup.CurrentVolumePath = volume.c_str();
        // The path text starts at byte 100 of the volume, right behind the filler.
        g_Setup.PackagePosition = 100;
        g_Setup.MessageTable[127] = "Missing: %s. Abandon?";
        FileEntry e;
        // The size of the entry is the length of the path text, which sets how many bytes are read
        // as the path.
        e.dataSize = (uint32_t)missing.size();
        ByteString source;
        bool consumed = false;
        EXPECT_EQ(ResolveExternalFile(e, source, 100, &consumed), c.want) << (int)c.silent << " " << c.answer;
        // The path counts as read in each row, even when the answer abandons the installation.
        EXPECT_TRUE(consumed);
        EXPECT_EQ(std::string((const char*)source.Data, source.Length), missing);
        // The position ends just past the path, so reading can go on with whatever follows this
        // entry.
        EXPECT_EQ(g_Setup.PackagePosition, 100 + missing.size());
        if (c.silent) {
            EXPECT_TRUE(g_Boxes.empty());
        } else {
            ASSERT_EQ(g_Boxes.size(), 1u);
            // The %s of the message is replaced by the path that was looked for.
            EXPECT_EQ(g_Boxes[0], "Missing: " + missing + ". Abandon?");
            // The low four bits of the style hold the button set; masking leaves the icon and
            // other flags out of the comparison.
            EXPECT_EQ(g_Styles[0] & 0xF, (uint32_t)kMbYesNo);
        }
    }
    // Reset does not cover these two fields, so they are put back by hand; otherwise later tests
    // would see the path of this test's temporary file.
    g_Setup.CurrentVolumePath.Clear();
    g_Setup.PackagePosition = 0;
}

}  // namespace
