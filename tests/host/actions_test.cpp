// The wizard actions: which run and how often, their texts, the program
// command line, and the loop with fake system services (shell, input box,
// program runner, exit path) and the host message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "wizard/actions.h"

namespace {

// Built from Data and Length, not from a terminator, so the comparisons below cover exactly Length
// bytes and a wrong length shows up as a mismatch.
std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

// ------------------------------------------------------------ fake services

std::vector<std::string> g_log;  // what the services and the boxes saw, in order
// SetUp puts this back to 2 before each test. FakeInput hands over a text only for kIdOk, so a
// test that wants an answer must set both this and g_inputText.
int32_t g_inputId = 2;           // what the fake input box answers
std::string g_inputText;         // ... and the text it "entered"

// A null parameters or folder is logged as "(none)", while an empty string would leave nothing
// after the equals sign. The expected lines with "(none)" therefore check that an empty action
// text reaches the service as null.
void FakeShell(void* owner, const char* verb, const char* target, const char* parameters, const char* folder) {
    g_log.push_back(std::string("shell ") + verb + " " + target + " params=" + (parameters ? parameters : "(none)") +
                    " folder=" + (folder ? folder : "(none)") + " owner=" + (owner ? "window" : "none"));
}
int32_t FakeInput(void* owner, const char* caption, const char* prompt, ByteString& answer) {
    g_log.push_back(std::string("input caption=") + caption + " prompt=" + prompt +
                    " owner=" + (owner ? "window" : "none"));
    // On any other id the answer is left untouched, so the Cancel test also shows that the loop
    // does not store an unfilled answer over the variable's old value.
    if (g_inputId == kIdOk) answer.Assign(g_inputText.c_str());
    return g_inputId;
}
// Answers true for every command, so the loop sees each program as started.
bool FakeRun(const char* commandLine, const char* folder) {
    g_log.push_back(std::string("run ") + commandLine + " folder=" + (folder ? folder : "(none)"));
    return true;
}
// Returns to its caller, so the loop itself has to stop after an abort. The abort tests depend on
// this: any action that still ran would add a line after "abort".
void FakeAbort() { g_log.push_back("abort"); }
// Installed by SetUp as the message hook. The style is logged as a decimal number: 0 is a plain OK
// box, 4 a Yes/No box.
void BoxSeen(const char* text, const char* title, uint32_t style) {
    g_log.push_back(std::string("box ") + text + " title=" + title + " style=" + std::to_string(style));
}

// Initialised by position, so the order has to match the fields of ActionServices: shell, input
// box, program runner, exit path.
const ActionServices kFakes = {FakeShell, FakeInput, FakeRun, FakeAbort};

// The defaults give an action that runs every time its phase comes, with no flags. Conditions are
// not set here; a test that needs one assigns it to the record afterwards.
ActionRecord Action(uint32_t type, uint32_t phase, const char* target, const char* parameters = "",
                    const char* folder = "", uint32_t repeat = kRepeatUnlimited, uint32_t flags = 0) {
    ActionRecord a;
    a.Type = type;
    a.Target.Assign(target);
    a.Parameters.Assign(parameters);
    a.Folder.Assign(folder);
    a.Phase = phase;
    a.Repeat = repeat;
    a.Flags = flags;
    return a;
}

// Each test starts from an empty variable table, a non-silent setup and an
// empty log; the actions live in `records`, listed in `list`.
struct ActionsTest : ::testing::Test {
    // `list` holds plain pointers into this vector, so assigning or growing `records` makes the
    // old entries stale. Run refills the list on every call for that reason.
    std::vector<ActionRecord> records;
    PtrArray list;
    int window = 0;
    // Only the address counts: any non-null value stands for the progress window, and the fakes
    // log it as "window". The loop can set this member to null, and it stays null for later Run
    // calls of the same test.
    void* owner = &window;
    // g_Setup is shared by the whole process, so the values SetUp overwrites here are kept and put
    // back by TearDown.
    OsVersionInfo savedOs;
    ByteString savedInstallDir;

    void SetUp() override {
        savedOs = g_Setup.OsVersion;
        savedInstallDir.Assign(g_Setup.InstallDir);
        // The table holds bare pointers, so the variables are deleted first and the entries
        // dropped right after; nothing may read the table between the two steps.
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete (Variable*)g_Setup.Variables.At(i);
        g_Setup.Variables.Clear();
        g_Setup.Silent = 0;
        g_Setup.WizardTitle.Assign("Acme Setup");
        g_Setup.InstallDir.Assign("C:\\Acme");
        // Platform 2 with version 5.1 is Windows XP. The condition test needs a fixed system on
        // which a Windows 95 condition fails and an any-system condition holds.
        g_Setup.OsVersion.PlatformId = 2;
        g_Setup.OsVersion.Major = 5;
        g_Setup.OsVersion.Minor = 1;
        g_log.clear();
        g_inputId = 2;
        g_inputText.clear();
        SetMessageHook(BoxSeen);
        // 0 forces no particular answer: the host box then answers a question with Yes. A test
        // that wants No sets kIdNo after this point.
        SetMessageAnswer(0);
    }
    void TearDown() override {
        SetMessageHook(nullptr);
        SetMessageAnswer(0);
        g_Setup.Silent = 0;
        g_Setup.WizardTitle.Clear();
        g_Setup.OsVersion = savedOs;
        g_Setup.InstallDir.Assign(savedInstallDir);
        for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete (Variable*)g_Setup.Variables.At(i);
        g_Setup.Variables.Clear();
    }
    // Runs the phases in order with one ProgressState, as the hooks do.
    void Run(std::initializer_list<uint32_t> phases) {
        list.Clear();
        // Position -1 appends, so the list keeps the order of `records`, which the tests of action
        // order rely on.
        for (ActionRecord& r : records) list.Insert(&r, -1);
        // One state serves all phases of a call, so an abort in an early phase still blocks the
        // later ones. A second Run call starts with a fresh state, but with the same owner and the
        // Repeat counts already used up.
        ProgressState p = {owner, list, kFakes};
        // The result is 1 for every phase, also for the one that aborts and for those that come
        // after it.
        for (uint32_t phase : phases) EXPECT_EQ(p.RunActions(phase), 1);
    }
    // Gives a marker text for an unknown variable, so a test can tell "never set" from "set to an
    // empty text".
    std::string Var(const char* name) {
        const char* t = GetVariableText(name);
        return t ? t : "(missing)";
    }
};

}  // namespace

// ------------------------------------------------------------ selection

TEST(ActionSelection, DueAndCounted) {
    struct Case {
        uint32_t phase, repeat, askedPhase;
        bool due;
        uint32_t afterRun;  // Repeat after CountActionRun
    } cases[] = {
        {3, 1, 3, true, 0},
        {3, 2, 3, true, 1},
        {3, 0, 3, false, 0},                               // 0: never runs (and stays 0)
        {3, kRepeatUnlimited, 3, true, kRepeatUnlimited},  // unlimited: never counted down
        {3, 5, 4, false, 4},                               // another phase
        {0, 1, 0, true, 0},                                // phase 0, start-up
        {13, 1, 12, false, 0},
    };
    for (const Case& c : cases) {
        ActionRecord a = Action(kActionSetVariable, c.phase, "<X>", "", "", c.repeat);
        EXPECT_EQ(ActionDue(a, c.askedPhase), c.due) << "phase " << c.phase << " repeat " << c.repeat;
        // Called for the cases that are not due as well: counting looks at Repeat alone, so 5
        // becomes 4 even though another phase was asked for. The caller must therefore count only
        // actions that really ran. A Repeat of 0 stays 0 and does not wrap round.
        CountActionRun(a);
        EXPECT_EQ(a.Repeat, c.afterRun) << "repeat " << c.repeat;
    }
}

// ------------------------------------------------------------ texts

TEST_F(ActionsTest, TextsExpandedExceptVariableNamesAndMarkersOnlyForBoxes) {
    // The value differs from the name, so a field that was expanded ("Bob") is told apart from one
    // that was kept ("<Who>").
    SetVariableText("<Who>", "Bob");
    struct Case {
        uint32_t type;
        const char* target;
        const char* parameters;
        const char* folder;
        const char* wantTarget;
        const char* wantParameters;
        const char* wantFolder;
    } cases[] = {
        // Type 9: Target is a variable name (kept), Parameters a value (expanded).
        {9, "<Who>", "<Who> in <InstallDir>", "<Who>", "<Who>", "Bob in C:\\Acme", "Bob"},
        // Types 7 and 8: Folder names the variable (kept).
        {7, "<Who>?", "<Who>", "<Who>", "Bob?", "Bob", "<Who>"},
        {8, "<Who>", "<Who>", "<Who>", "Bob", "Bob", "<Who>"},
        // Type 6: everything expanded, markers left alone.
        {6, "<InstallDir>\\a.exe", "<\\t>", "<InstallDir>", "C:\\Acme\\a.exe", "<\\t>", "C:\\Acme"},
        // Types 4 and 7: markers in Target and Parameters, TAB, CR, LF.
        {4, "a<\\t>b<\\r><\\n>c", "x<\\n>y", "<\\n>", "a\tb\r\nc", "x\ny", "<\\n>"},
        {7, "<\\r><\\n>", "<\\t>", "", "\r\n", "\t", ""},
        // A capital letter inside a marker: not a marker.
        {4, "a<\\T>b<\\N>c<\\R>", "<\\N>", "", "a<\\T>b<\\N>c<\\R>", "<\\N>", ""},
        // Type 0: expanded, no markers.
        {0, "<InstallDir>\\readme.txt<\\n>", "", "", "C:\\Acme\\readme.txt<\\n>", "", ""},
    };
    for (const Case& c : cases) {
        ActionRecord a = Action(c.type, 1, c.target, c.parameters, c.folder);
        ActionTexts t;
        PrepareActionTexts(a, t);
        EXPECT_EQ(Str(t.Target), c.wantTarget) << "type " << c.type << " " << c.target;
        EXPECT_EQ(Str(t.Parameters), c.wantParameters) << "type " << c.type << " " << c.parameters;
        EXPECT_EQ(Str(t.Folder), c.wantFolder) << "type " << c.type << " " << c.folder;
        // Expansion goes into the separate ActionTexts. A repeated action must start from its
        // placeholders again, since variables can change between two runs.
        EXPECT_EQ(Str(a.Target), c.target) << "the record keeps its stored text";
    }
}

// The target is quoted even when empty, then come one blank and the parameters, and trailing
// blanks are cut: run.exe with "/x   " gives "run.exe" in quotes followed by /x. Without a Folder
// the working folder is the target up to, but not including, its last backslash.
TEST(ActionProgram, CommandLineAndWorkingFolder) {
    struct Case {
        const char* target;
        const char* parameters;
        const char* folder;
        const char* wantCommand;
        const char* wantFolder;
    } cases[] = {
        {"C:\\Tools\\run.exe", "/a /b", "", "\"C:\\Tools\\run.exe\" /a /b", "C:\\Tools"},
        {"run.exe", "", "", "\"run.exe\"", ""},                      // bare name: no folder, no trailing blank
        {"run.exe", "/x   ", "", "\"run.exe\" /x", ""},              // trailing blanks removed
        {"C:\\Tools\\run.exe", "", "D:\\Work", "\"C:\\Tools\\run.exe\"", "D:\\Work"},  // Folder wins
        {"C:\\run.exe", "a b", "", "\"C:\\run.exe\" a b", "C:"},       // before the last backslash
        {"\\\\srv\\share\\x.exe", "", "", "\"\\\\srv\\share\\x.exe\"", "\\\\srv\\share"},
        {"", "", "", "\"\"", ""},
        {"x.exe", "\tq ", "", "\"x.exe\" \tq", ""},                  // only blanks are removed
    };
    for (const Case& c : cases) {
        ActionTexts t;
        t.Target.Assign(c.target);
        t.Parameters.Assign(c.parameters);
        t.Folder.Assign(c.folder);
        ProgramStart s;
        ComposeProgramStart(t, s);
        EXPECT_EQ(Str(s.CommandLine), c.wantCommand) << c.target << " " << c.parameters;
        EXPECT_EQ(Str(s.WorkingFolder), c.wantFolder) << c.target << " " << c.folder;
    }
}

// ------------------------------------------------------------ the loop

TEST_F(ActionsTest, RepeatCountsAcrossRecurringPhases) {
    records = {
        Action(kActionRun, 13, "once.exe", "", "", 1),
        Action(kActionRun, 13, "always.exe", "", "", kRepeatUnlimited),
        Action(kActionRun, 13, "never.exe", "", "", 0),
        Action(kActionRun, 13, "twice.exe", "", "", 2),
    };
    // The first 13 runs once, always and twice; phase 12 runs nothing and uses up no count; the
    // second 13 runs always and twice; the third only always.
    Run({13, 12, 13, 13});  // phase 13 comes three times
    std::vector<std::string> want = {
        "run \"once.exe\" folder=(none)",   "run \"always.exe\" folder=(none)", "run \"twice.exe\" folder=(none)",
        "run \"always.exe\" folder=(none)", "run \"twice.exe\" folder=(none)",  "run \"always.exe\" folder=(none)",
    };
    EXPECT_EQ(g_log, want);
    // The count is kept in the record itself, which is how it lasts from one phase to the next.
    EXPECT_EQ(records[0].Repeat, 0u);
    EXPECT_EQ(records[1].Repeat, kRepeatUnlimited);
    EXPECT_EQ(records[3].Repeat, 0u);
}

TEST_F(ActionsTest, ConditionsAreEvaluatedWhenTheActionComes) {
    ConditionSet otherSystem;  // Windows 95 only: never holds on XP
    otherSystem.conditionFlags = kCondWin95;
    Condition gateOn;
    gateOn.left.Assign("<Gate>");
    gateOn.op = 0;  // equal
    gateOn.right.Assign("7");
    ConditionSet gated;
    // Lets the system part of the condition pass on any Windows, so that the comparison of <Gate>
    // with 7 alone decides.
    gated.conditionFlags = kCondAnyOS;
    gated.count = 1;
    gated.comparisons = &gateOn;

    records = {
        Action(kActionSetVariable, 2, "<Before>", "ran"),
        Action(kActionSetVariable, 2, "<Skipped>", "ran", "", 1),
        Action(kActionSetVariable, 2, "<Gate>", "7"),
        Action(kActionSetVariable, 2, "<Gated>", "ran"),
    };
    records[1].Condition = &otherSystem;
    records[0].Condition = &gated;  // comes before <Gate> is set: skipped
    records[3].Condition = &gated;  // comes after: runs
    Run({2});
    EXPECT_EQ(Var("<Before>"), "(missing)");
    EXPECT_EQ(Var("<Skipped>"), "(missing)");
    EXPECT_EQ(records[1].Repeat, 1u) << "a skipped action is not counted";
    EXPECT_EQ(Var("<Gated>"), "ran");
    // The condition sets are locals of this test while `records` belongs to the fixture and lives
    // longer, so the pointers are dropped before they dangle.
    for (ActionRecord& r : records) r.Condition = nullptr;
}

// For a question, Target is the text, Parameters the caption and Folder the variable that takes
// the answer. Yes is stored as 1, not as the Windows button id 6. An empty caption falls back to
// WizardTitle, set to "Acme Setup" in SetUp.
TEST_F(ActionsTest, MessageAndQuestionBoxes) {
    records = {
        Action(kActionMessage, 4, "Line 1<\\n>Line 2", "My caption"),
        Action(kActionMessage, 4, "No caption", ""),
        Action(kActionQuestion, 4, "Go on<\\t>?", "Ask <InstallDir>", "<Answer>"),
        Action(kActionSetVariable, 4, "<Copy>", "answer=<Answer>"),  // a later action sees the answer
    };
    Run({4});
    std::vector<std::string> want = {
        "box Line 1\nLine 2 title=My caption style=0",
        "box No caption title=Acme Setup style=0",  // the installer title
        "box Go on\t? title=Ask C:\\Acme style=4",
    };
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(Var("<Answer>"), "1") << "Yes (the host box answers as a user who goes on)";
    EXPECT_EQ(GetVariableNumber("<Answer>"), 1);
    EXPECT_EQ(Var("<Copy>"), "answer=1");
}

TEST_F(ActionsTest, QuestionAnsweredNoGivesTwo) {
    // Preset to 0 so that the 2 checked below can only come from the question. No is stored as 2,
    // not as the Windows button id 7.
    SetVariableNumber("<Answer>", 0);
    records = {Action(kActionQuestion, 4, "Sure?", "", "<Answer>")};
    SetMessageAnswer(kIdNo);
    Run({4});
    EXPECT_EQ(GetVariableNumber("<Answer>"), 2);
    EXPECT_EQ(Var("<Answer>"), "2");
}

TEST_F(ActionsTest, SilentBoxesAnswerYesWithoutShowing) {
    g_Setup.Silent = 1;
    records = {
        Action(kActionMessage, 4, "shown?"),
        Action(kActionQuestion, 4, "Sure?", "", "<Answer>"),
    };
    Run({4});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(g_log.empty()) << g_log.front();
    // The variable is set even though no box was shown, so later actions and conditions that read
    // the answer work in a silent setup too.
    EXPECT_EQ(GetVariableNumber("<Answer>"), 1);
}

TEST_F(ActionsTest, InputBoxOkCancelAndSilent) {
    SetVariableText("<Name>", "before");
    records = {Action(kActionInput, 6, "Your <InstallDir>:", "Caption <InstallDir>", "<Name>")};

    g_inputId = kIdCancel;  // Cancel (Escape): unchanged
    g_inputText = "ignored";
    Run({6});
    EXPECT_EQ(Var("<Name>"), "before");
    // ASSERT ends the test here on a wrong size, before g_log[0] is read.
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "input caption=Caption C:\\Acme prompt=Your C:\\Acme: owner=window");

    g_inputId = kIdOk;  // OK: the text entered
    g_inputText = "typed <InstallDir>";
    Run({6});
    // The placeholder in the typed text stays as it is: the prompt and caption are expanded, the
    // user's answer is not.
    EXPECT_EQ(Var("<Name>"), "typed <InstallDir>") << "the answer is stored as entered";

    // g_inputId is still kIdOk, so if the box were called after all, the variable would change to
    // "silent" and the check below would fail.
    g_Setup.Silent = 1;  // silent: not shown, unchanged
    g_log.clear();
    g_inputText = "silent";
    Run({6});
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(Var("<Name>"), "typed <InstallDir>");
    EXPECT_EQ(records[0].Repeat, kRepeatUnlimited);
}

TEST_F(ActionsTest, ShellActionsAndTheirOwner) {
    records = {
        Action(kActionOpen, 10, "<InstallDir>\\readme.txt", "/p", "<InstallDir>"),
        Action(kActionExplore, 10, "<InstallDir>"),
        Action(kActionOpen, 10, "http://example.invalid/"),  // the window stays none
        Action(12, 11, "unknown.doc"),                       // above 9: as 0, unowned
    };
    Run({10});
    // The loop works on the caller's owner, not on a copy. The first open still has the window,
    // explore clears it, and the open after explore logs none.
    EXPECT_EQ(owner, nullptr) << "explore set the progress window to none";
    Run({11});
    std::vector<std::string> want = {
        "shell open C:\\Acme\\readme.txt params=/p folder=C:\\Acme owner=window",
        "shell explore C:\\Acme params=(none) folder=(none) owner=none",
        "shell open http://example.invalid/ params=(none) folder=(none) owner=none",
        "shell open unknown.doc params=(none) folder=(none) owner=none",
    };
    EXPECT_EQ(g_log, want);
}

TEST_F(ActionsTest, UnownedOpenClearsTheWindowForLaterActions) {
    // The unowned open is the first action, so the input box after it shows that the cleared
    // window reaches other kinds of action as well, not just shell calls.
    records = {
        Action(kActionOpenUnowned, 1, "a.txt"),
        Action(kActionInput, 1, "p", "c", "<V>"),
    };
    Run({1});
    std::vector<std::string> want = {
        "shell open a.txt params=(none) folder=(none) owner=none",
        "input caption=c prompt=p owner=none",
    };
    EXPECT_EQ(g_log, want);
}

// The first action is expanded before it is composed: "/q <InstallDir> " becomes "/q C:\Acme " and
// then loses its last blank, and its folder comes from the target. A bare name has no folder to
// derive, so the runner gets null unless Folder is given.
TEST_F(ActionsTest, RunProgramWithAndWithoutFolder) {
    records = {
        Action(kActionRun, 9, "<InstallDir>\\bin\\tool.exe", "/q <InstallDir> ", ""),
        Action(kActionRun, 9, "notepad.exe", "", ""),
        Action(kActionRun, 9, "tool.exe", "", "C:\\Work"),
    };
    Run({9});
    std::vector<std::string> want = {
        "run \"C:\\Acme\\bin\\tool.exe\" /q C:\\Acme folder=C:\\Acme\\bin",
        "run \"notepad.exe\" folder=(none)",
        "run \"tool.exe\" folder=C:\\Work",
    };
    EXPECT_EQ(g_log, want);
}

TEST_F(ActionsTest, AbortWithFinishFirstRunsPhase13Once) {
    records = {
        Action(kActionRun, 13, "finish.exe", "", "", 1),
        Action(kActionRun, 11, "before.exe"),
        Action(kActionAbort, 11, "", "", "", kRepeatUnlimited, kActionFinishFirst),
        Action(kActionRun, 11, "after.exe"),
        Action(kActionRun, 13, "finish2.exe"),
    };
    // In phase 11 the abort first runs the phase 13 actions, then calls the exit path. The real
    // phases 12 and 13 that follow must stay empty: finish2.exe has no limit and would be logged
    // again if the loop forgot that it had ended.
    Run({11, 12, 13});
    std::vector<std::string> want = {
        "run \"before.exe\" folder=(none)",
        "run \"finish.exe\" folder=(none)",
        "run \"finish2.exe\" folder=(none)",
        "abort",
    };
    EXPECT_EQ(g_log, want) << "nothing after the abort, in this phase or later";
    EXPECT_EQ(records[2].Repeat, 0u) << "the abort's own Repeat is 0 before phase 13 runs";
    EXPECT_EQ(records[0].Repeat, 0u);
}

TEST_F(ActionsTest, AbortWithoutFlagAndAbortInPhase13) {
    records = {
        Action(kActionRun, 13, "finish.exe"),
        Action(kActionAbort, 11, ""),
    };
    Run({11});
    std::vector<std::string> want = {"abort"};
    EXPECT_EQ(g_log, want) << "no phase 13 without flag bit 0";

    // Flag bit 0 on an abort of phase 13 itself: it aborts at once, the
    // phase-13 actions before it ran once, those after it not at all.
    g_log.clear();
    // The new records make the pointers in `list` stale; the next Run clears and refills it before
    // use. That Run also gets a new state, so the abort above does not block it.
    records = {
        Action(kActionRun, 13, "first.exe"),
        Action(kActionAbort, 13, "", "", "", kRepeatUnlimited, kActionFinishFirst),
        Action(kActionRun, 13, "later.exe"),
    };
    Run({13});
    want = {"run \"first.exe\" folder=(none)", "abort"};
    // A detour from within phase 13 would start the phase again and log first.exe twice.
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(records[1].Repeat, kRepeatUnlimited) << "only the phase-13 detour sets Repeat to 0";
}

// The abort of phase 13 is reached inside the detour started by the abort of phase 11. It ends the
// setup there, skipping never.exe, and the outer abort must not call the exit path a second time
// when the detour returns.
TEST_F(ActionsTest, AbortInsideTheFinishDetourEndsOnce) {
    records = {
        Action(kActionAbort, 11, "", "", "", kRepeatUnlimited, kActionFinishFirst),
        Action(kActionRun, 13, "finish.exe"),
        Action(kActionAbort, 13, ""),
        Action(kActionRun, 13, "never.exe"),
    };
    Run({11});
    std::vector<std::string> want = {"run \"finish.exe\" folder=(none)", "abort"};
    EXPECT_EQ(g_log, want);
}

TEST_F(ActionsTest, PhaseZeroAndOtherPhasesKeepListOrder) {
    records = {
        Action(kActionSetVariable, 0, "<Trail>", "a"),
        Action(kActionSetVariable, 1, "<Trail>", "<Trail>b"),
        Action(kActionSetVariable, 0, "<Trail>", "<Trail>c"),
        Action(kActionSetVariable, 2, "<Trail>", "<Trail>d"),
    };
    // Phase 0 gives "a" and then "ac", phase 1 makes it "acb" and phase 2 "acbd". Running the list
    // straight through without regard to phases would give "abcd".
    Run({0, 1, 2});
    EXPECT_EQ(Var("<Trail>"), "acbd");
}
