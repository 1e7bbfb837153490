// The wizard's page sequence: GoNext and GoBack over page records with a
// recording set of services (hooks, conditions, show-page, end,
// prerequisites, system information). One row per rule and edge case: the
// pages, the settings, the plug-in's answers, a script of button presses
// and every call the sequence made, in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "package/resource_records.h"
#include "wizard/page_sequence.h"

namespace {

// Plays button scripts against GoNext and GoBack and compares the calls they cause with the list a
// table row expects. The parameterized test loads the row's answers into the globals, builds the
// page records, runs the script one character at a time and puts a bar between the steps. Smaller
// tests check the choice of hook, Back on an empty list and the position queries directly. The
// services are free functions without a context argument, so they share their log and answers
// through globals, and a test that reads these must reset them first.
std::vector<std::string> g_calls;
std::map<std::string, int32_t> g_answers;  // hook name -> wrapper result; missing: -1 (no export)
bool g_systemInfoToShow = false;
// Used for its address alone: Conditions compares pointers and does not look at the contents, so
// one object can serve every page marked "f".
ConditionSet g_failing;  // a page whose condition is this one does not apply

// The names serve twice, as entries in the call log and as keys of g_answers. Page and custom
// hooks carry the page type, so a row can answer for a single page; the two entry hooks are named
// without it, so "entry12" is the whole key.
std::string HookName(WizardHook hook, uint32_t type) {
    switch (hook) {
        case kHookStart: return "start";
        case kHookPage: return "page " + std::to_string(type);
        case kHookEntry12: return "entry12";
        case kHookEntry13: return "entry13";
        case kHookCustom: return "custom " + std::to_string(type);
    }
    return "?";
}
// Logs the call before looking up the answer, so a hook that refuses still appears in the list.
// The rows show that the same answer counts differently by direction: 1 to "page 2" on Next shows
// page 2 again, while 0 lets Next through but refuses Back, as in BackRefusedMovesForwardAgain,
// where B logs "page 2" and then "show 4".
int32_t RecordHook(WizardHook hook, uint32_t type) {
    std::string name = HookName(hook, type);
    g_calls.push_back(name);
    auto it = g_answers.find(name);
    return it == g_answers.end() ? -1 : it->second;
}
// Writes nothing to the log, so condition checks do not appear in the expected lists. A page
// without a condition passes too, since null differs from the address of g_failing.
bool Conditions(const ConditionSet* set) { return set != &g_failing; }
void ShowPage(uint32_t type) { g_calls.push_back("show " + std::to_string(type)); }
void EndWizard(bool success) { g_calls.push_back(success ? "end ok" : "end fail"); }
void DestroyClosing() { g_calls.push_back("destroy"); }
void Prerequisites() { g_calls.push_back("prereq"); }
// The result decides whether page 5 is shown: false logs "sysinfo", "page 5" and moves on, true
// logs "sysinfo", "show 5". With CollectSystemInfo off the rows expect no "sysinfo" entry at all.
bool SystemInfo() {
    g_calls.push_back("sysinfo");
    return g_systemInfoToShow;
}
// Filled by position, so the order must follow the members of WizardServices; functions of the
// same signature, such as DestroyClosing and Prerequisites, could be swapped without a compile
// error.
const WizardServices kRecording = {RecordHook, Conditions, ShowPage, EndWizard, DestroyClosing, Prerequisites, SystemInfo};

// A page of the row: its type, and "o" show-once, "f" conditions fail.
struct PageSpec {
    uint32_t type;
    const char* marks;
};

// The rows are filled by position and the trailing members have defaults. A row that wants to
// check finalIndex therefore has to spell out the four members before it, as in "2, false, false,
// {}, 0".
struct Row {
    const char* name;
    std::vector<PageSpec> pages;
    const char* script;  // N Next, B Back, I the install run completes
    std::vector<std::string> calls;
    uint32_t installType = 2;
    bool collectSystemInfo = false;
    bool systemInfoToShow = false;
    std::map<std::string, int32_t> answers = {};
    // The mark is -2 because -1 is a real position, the one before the first page is shown.
    int32_t finalIndex = -2;  // -2: not checked
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Owns the records it allocates; the array holds bare pointers. An object of this type must
// outlive the WizardSequence calls that use its list.
struct Pages {
    PtrArray list;
    explicit Pages(const std::vector<PageSpec>& specs) {
        for (const PageSpec& s : specs) {
            PageRecord* p = new PageRecord;
            p->Type = s.type;
            p->ShowOnce = std::string(s.marks).find('o') != std::string::npos;
            if (std::string(s.marks).find('f') != std::string::npos) p->condition = &g_failing;
            // Position -1 appends, so the record indexes equal the positions in the row's page
            // list, which finalIndex relies on.
            list.Insert(p, -1);
        }
    }
    // The condition is cleared before the delete so that the record's destructor cannot reach
    // g_failing, a global that several pages may point to.
    ~Pages() {
        for (int32_t i = 0; i < list.Count; i++) {
            PageRecord* p = (PageRecord*)list.At(i);
            p->condition = nullptr;  // not owned here
            delete p;
        }
    }
};

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " | ") + x;
    return s;
}

class PageSequence : public ::testing::TestWithParam<Row> {};

TEST_P(PageSequence, CallsInOrder) {
    const Row& row = GetParam();
    // The log survives from one test to the next in the same process; without this the previous
    // row's calls would come first.
    g_calls.clear();
    g_answers = row.answers;
    g_systemInfoToShow = row.systemInfoToShow;
    Pages pages(row.pages);
    // Starts before record 0, so the first N runs the start hook and then looks for a page from
    // record 0 on. The sequence sees index and installType through pointers, which lets the test
    // read the one and change the other while the script runs.
    int32_t index = -1;
    uint32_t installType = row.installType;
    WizardSequence w;
    w.Pages = &pages.list;
    w.CurrentPageIndex = &index;
    w.SelectedInstallType = &installType;
    w.CollectSystemInfo = row.collectSystemInfo;
    w.Services = &kRecording;
    for (const char* c = row.script; *c; c++) {
        if (*c == 'N') GoNext(w, false);
        if (*c == 'B') GoBack(w, false);
        if (*c == 'I') w.InstallCompleted = true;
        // Changes the selected type between presses without a call of its own. In
        // ComponentsShownWithCustom the script "N4NNB" selects 4 after page 9, so the next N shows
        // page 10, which the default type 2 would pass over.
        if (*c == '4') installType = 4;
        g_calls.push_back("|");
    }
    // Drops the bar after the last step. This needs a script of at least one character, because
    // pop_back on an empty vector is undefined.
    g_calls.pop_back();
    std::vector<std::string> expected;
    for (const std::string& step : row.calls) expected.push_back(step);
    // Compared as joined text, so a failure prints both whole sequences on one line each.
    EXPECT_EQ(Join(expected), Join(g_calls));
    if (row.finalIndex != -2) EXPECT_EQ(row.finalIndex, index);
}

// Each expected call list has a "|" between the script's presses.
const Row kRows[] = {
    {"StartCallsEntryPoint1ThenRecord0", {{2, ""}, {13, ""}}, "N", {"start", "show 2"}, 2, false, false, {}, 0},
    {"WholeWalkEndsAsSuccessAfterTheInstall",
     {{2, ""}, {13, ""}, {12, ""}},
     "NNINN",
     {"start", "show 2", "|", "page 2", "prereq", "show 13", "|", "|", "entry12", "show 12", "|", "entry13",
      "destroy", "entry13", "end ok"}},
    {"NoProgressPageEndsAsFailure",
     {{2, ""}, {12, ""}},
     "NNN",
     {"start", "show 2", "|", "page 2", "show 12", "|", "entry13", "destroy", "entry13", "end fail"}},
    {"ProgressPagePassedOverEndsAsFailure",
     {{2, ""}, {13, "f"}, {12, ""}},
     "NNN",
     {"start", "show 2", "|", "page 2", "prereq", "entry12", "show 12", "|", "entry13", "destroy", "entry13",
      "end fail"}},
    {"EveryRecordPassedOverEndsAtOnce",
     {{2, "f"}, {3, "f"}},
     "N",
     {"start", "page 2", "page 3", "destroy", "entry13", "end fail"}},
    {"EmptyListEndsAtOnce", {}, "N", {"start", "destroy", "entry13", "end fail"}},
    {"TrailingUninstallerRecordNeverShown",
     {{2, ""}, {13, ""}, {14, ""}},
     "NNIN",
     {"start", "show 2", "|", "page 2", "prereq", "show 13", "|", "|", "entry12", "destroy", "entry13", "end ok"},
     2, false, false, {}, 2},
    {"StayAnswerShowsTheSamePageAgain",
     {{2, ""}, {3, ""}},
     "NN",
     {"start", "show 2", "|", "page 2", "show 2"},
     2, false, false, {{"page 2", 1}}, 0},
    {"StayAnswerOnACustomPage",
     {{15, ""}, {3, ""}},
     "NN",
     {"start", "show 15", "|", "custom 15", "show 15"},
     2, false, false, {{"custom 15", 1}}, 0},
    {"StayIgnoredWhenLeavingTheProgressPage",
     {{13, ""}, {12, ""}},
     "NN",
     {"start", "prereq", "show 13", "|", "entry12", "show 12"},
     2, false, false, {{"entry12", 1}}, 1},
    {"StayOnAPassedPageStepsBackOntoIt",
     {{2, ""}, {4, "f"}, {3, ""}},
     "NN",
     {"start", "show 2", "|", "page 2", "page 4", "page 2", "show 2"},
     2, false, false, {{"page 4", 1}}, 0},
    {"BackShowsThePreviousPage",
     {{2, ""}, {3, ""}},
     "NNB",
     {"start", "show 2", "|", "page 2", "show 3", "|", "page 2", "show 2"},
     2, false, false, {}, 0},
    {"BackRefusedMovesForwardAgain",
     {{2, ""}, {4, ""}},
     "NNB",
     {"start", "show 2", "|", "page 2", "show 4", "|", "page 2", "show 4"},
     2, false, false, {{"page 2", 0}}, 1},
    {"RefusedBackStillHooksPassedPages",  // the forward walk after a refusal hooks what it passes
     {{2, ""}, {3, "f"}, {4, ""}},
     "NNB",
     {"start", "show 2", "|", "page 2", "page 3", "prereq", "show 4", "|", "page 3", "page 2", "page 3", "show 4"},
     2, false, false, {{"page 2", 0}}, 2},
    {"BackOnTheFirstPageShowsRecord0",
     {{2, ""}, {3, ""}},
     "NB",
     {"start", "show 2", "|", "show 2"},
     2, false, false, {}, 0},
    {"BackOntoTheProgressPageEnds",
     {{13, ""}, {12, ""}},
     "NINB",
     {"start", "prereq", "show 13", "|", "|", "entry12", "show 12", "|", "end ok"}},
    {"BackOntoTheFinishPageCallsCustom12",
     {{12, ""}, {2, ""}},
     "NNB",
     {"start", "show 12", "|", "entry13", "show 2", "|", "custom 12", "show 12"}},
    {"ShowOncePassedOverBothWays",
     {{4, ""}, {2, "o"}, {3, ""}},
     "NNNBN",
     {"start", "show 4", "|", "page 4", "show 2", "|", "page 2", "show 3", "|", "page 2", "page 4", "show 4", "|",
      "page 4", "page 2", "show 3"}},
    {"ShowOnceNotSetByBack",  // shown only by Back, the show-once page stays showable
     {{9, ""}, {10, "o"}, {11, ""}},
     "NN4BNB",
     {"start", "show 9", "|", "page 9", "page 10", "show 11", "|", "|", "page 10", "show 10", "|", "page 10",
      "show 11", "|", "page 10", "show 10"}},
    {"ConditionFailingPassedOverBackward",
     {{2, ""}, {4, "f"}, {3, ""}},
     "NNB",
     {"start", "show 2", "|", "page 2", "page 4", "show 3", "|", "page 4", "page 2", "show 2"}},
    {"ComponentsPassedWithTypicalAndAnInstallTypePage",
     {{9, ""}, {10, ""}, {11, ""}},
     "NNB",
     {"start", "show 9", "|", "page 9", "page 10", "show 11", "|", "page 10", "page 9", "show 9"}},
    {"ComponentsShownWithCustom",
     {{9, ""}, {10, ""}, {11, ""}},
     "N4NNB",
     {"start", "show 9", "|", "|", "page 9", "show 10", "|", "page 10", "show 11", "|", "page 10", "show 10"}},
    {"ComponentsShownForwardWithoutAnInstallTypePage",
     {{2, ""}, {10, ""}, {11, ""}},
     "NNNB",
     {"start", "show 2", "|", "page 2", "show 10", "|", "page 10", "show 11", "|", "page 10", "page 2", "show 2"}},
    {"SystemInfoPassedWhenNothingToReport",
     {{2, ""}, {5, ""}, {3, ""}},
     "NNB",
     {"start", "show 2", "|", "page 2", "sysinfo", "page 5", "show 3", "|", "page 5", "sysinfo", "page 2",
      "show 2"},
     2, true, false},
    {"SystemInfoShownWhenSomethingToReport",
     {{2, ""}, {5, ""}},
     "NN",
     {"start", "show 2", "|", "page 2", "sysinfo", "show 5"},
     2, true, true},
    {"SystemInfoShownWithoutCollecting",
     {{2, ""}, {5, ""}},
     "NN",
     {"start", "show 2", "|", "page 2", "show 5"}},
    {"PrerequisitesOnceWhenLeavingTheLicense",
     {{3, ""}, {13, ""}},
     "NN",
     {"start", "show 3", "|", "page 3", "prereq", "show 13"}},
    {"PrerequisitesAlsoWhenTheLicenseIsPassedOver",
     {{3, "f"}, {2, ""}, {13, ""}},
     "NN",
     {"start", "page 3", "prereq", "show 2", "|", "page 2", "show 13"}},
    {"NothingAfterTheEnd",
     {{2, ""}},
     "NNNB",
     {"start", "show 2", "|", "page 2", "destroy", "entry13", "end fail", "|", "|"}},
    {"HighCustomTypeUsesCustomHook",
     {{20, ""}, {3, ""}},
     "NNB",
     {"start", "show 20", "|", "custom 20", "show 3", "|", "custom 20", "show 20"}},
};

// The row name becomes part of the test name, so it must be unique and made of letters and digits,
// without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, PageSequence, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The numbers cross over: leaving page 12 forward calls entry 13, and leaving page 13 forward
// calls entry 12. Page 12 going back falls to the custom hook, as do type 0 and the types from 14
// up that are tried here.
TEST(PageSequenceHooks, HookForEachType) {
    struct {
        uint32_t type;
        bool forward;
        WizardHook hook;
    } const rows[] = {
        {1, true, kHookPage},    {1, false, kHookPage},    {2, true, kHookPage},       {11, false, kHookPage},
        {12, true, kHookEntry13}, {12, false, kHookCustom}, {13, true, kHookEntry12},   {14, true, kHookCustom},
        {15, true, kHookCustom},  {0, true, kHookCustom},   {100, false, kHookCustom},
    };
    for (const auto& r : rows) EXPECT_EQ(r.hook, PageHookFor(r.type, r.forward)) << r.type << " " << r.forward;
}

// Back on an empty list returns a code of its own and calls no service, not even the start hook.
// Next on an empty list differs: it runs the start hook and ends the wizard, see
// EmptyListEndsAtOnce.
TEST(PageSequenceHooks, GoBackWithoutRecords) {
    g_calls.clear();
    Pages pages({});
    int32_t index = -1;
    uint32_t installType = 2;
    WizardSequence w;
    w.Pages = &pages.list;
    w.CurrentPageIndex = &index;
    w.SelectedInstallType = &installType;
    w.Services = &kRecording;
    EXPECT_EQ(kWizardNoPages, GoBack(w, false));
    EXPECT_TRUE(g_calls.empty());
}

// The queries look past the current index only: at index 1, on page 13 itself, no progress page is
// ahead any more. A trailing page 14 does not count as a page to come, so index 2 of the
// four-record list is already the last. Services is not set here, so the queries have to work from
// the list and the index alone.
TEST(PageSequenceQueries, LastPageProgressAhead) {
    Pages plain({{2, ""}, {13, ""}, {12, ""}});
    Pages withUninstaller({{2, ""}, {13, ""}, {12, ""}, {14, ""}});
    int32_t index = -1;
    uint32_t installType = 2;
    WizardSequence w;
    w.CurrentPageIndex = &index;
    w.SelectedInstallType = &installType;
    struct {
        Pages* pages;
        int32_t index;
        bool last, nextIsProgress, progressAhead;
    } const rows[] = {
        {&plain, -1, false, false, true},          {&plain, 0, false, true, true},
        {&plain, 1, false, false, false},          {&plain, 2, true, false, false},
        {&withUninstaller, 1, false, false, false}, {&withUninstaller, 2, true, false, false},
        {&withUninstaller, 0, false, true, true},
    };
    for (const auto& r : rows) {
        w.Pages = &r.pages->list;
        index = r.index;
        EXPECT_EQ(r.last, IsLastPage(w)) << r.index;
        EXPECT_EQ(r.nextIsProgress, NextRecordIsProgress(w)) << r.index;
        EXPECT_EQ(r.progressAhead, ProgressPageAhead(w)) << r.index;
    }
    EXPECT_EQ(1, FindPageByType(plain.list, 13));
    EXPECT_EQ(-1, FindPageByType(plain.list, 5));
    EXPECT_TRUE(HasPageOfType(withUninstaller.list, 14));
    EXPECT_FALSE(HasPageOfType(plain.list, 14));
}

}  // namespace
