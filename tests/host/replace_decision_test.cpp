// The replace decision as a table: every overwrite mode, versioned and not,
// with the question it asks and the outcome of each answer. The silent
// column is the answer the silent message box gives to a Yes/No question.
#include <gtest/gtest.h>

#include "engine/files/replace_decision.h"
#include "foundation/errors.h"

namespace {

// Just the order of the three times matters to the expected outcomes.
const uint64_t T_OLD = 100, T_MID = 200, T_NEW = 300;
const uint32_t V1_5 = 0x00010005, V2_0 = 0x00020000;  // versionMS of 1.5 and 2.0
// The two differ in the low half, 0x0409 against 0x0407, and share the high half, so the language
// differs while the code page does not.
const uint32_t EN = 0x04E40409, DE = 0x04E40407;

// Expected (replace, deleteFirst) pairs.
enum Out { KEEP, REPL, REPL_DEL };

// One row holds the inputs, the question expected from PlanReplace and the outcomes expected from
// ResolveReplace. The rows are filled by position, so a new field needs a value at the same place
// in the table.
struct Case {
    const char* name;
    bool versioned;
    uint32_t mode, defaultMode;
    uint64_t existingTime, entryTime;
    uint32_t entryMS, existingMS;
    bool hasTranslation;
    uint32_t existingTr, entryTr;
    ReplaceQuestion question;
    // In the rows that ask, Yes keeps the existing file and No replaces it.
    Out yes, no;  // outcome for Yes and for No (equal when nothing is asked)
    // -1 means that the entry's version is higher, 1 that the existing file's is, 0 that they are
    // equal: entry 2.0 against existing 1.5 gives -1.
    int32_t cmp;  // only checked for versioned cases
};

// The mode picks the rule. For versioned files 0 takes the package default, 1 asks, 2 keeps, 3
// replaces, 4 goes by version, 5 by time, and 6 asks when the existing version is higher. For
// unversioned files 0 replaces and 4 compares nothing. Another language can turn a plain
// replacement into a question: in mode 4 an entry of 2.0 over 1.5 replaces when both are EN, asks
// when the existing file is DE, and replaces again when the existing file has no translation.
const Case kCases[] = {
    // ---- unversioned: the entry's own mode, the package default unused
    {"u0 replaces, delete", false, 0, 2, T_MID, T_MID, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u0 over newer", false, 0, 2, T_NEW, T_OLD, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u1 asks short", false, 1, 0, T_OLD, T_NEW, 0, 0, false, 0, 0, kAskShort, KEEP, REPL, 0},
    {"u2 keeps", false, 2, 0, T_OLD, T_NEW, 0, 0, false, 0, 0, kAskNothing, KEEP, KEEP, 0},
    {"u3 replaces, delete", false, 3, 0, T_NEW, T_OLD, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u4 replaces, delete", false, 4, 0, T_NEW, T_OLD, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u5 existing older", false, 5, 0, T_OLD, T_MID, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u5 same time keeps", false, 5, 0, T_MID, T_MID, 0, 0, false, 0, 0, kAskNothing, KEEP, KEEP, 0},
    {"u5 existing newer", false, 5, 0, T_NEW, T_MID, 0, 0, false, 0, 0, kAskNothing, KEEP, KEEP, 0},
    {"u6 existing older", false, 6, 0, T_OLD, T_MID, 0, 0, false, 0, 0, kAskNothing, REPL_DEL, REPL_DEL, 0},
    {"u6 same asks newer", false, 6, 0, T_MID, T_MID, 0, 0, false, 0, 0, kAskShortNewer, KEEP, REPL_DEL, 0},
    {"u6 newer asks newer", false, 6, 0, T_NEW, T_MID, 0, 0, false, 0, 0, kAskShortNewer, KEEP, REPL_DEL, 0},
    {"u7 plain replace", false, 7, 0, T_NEW, T_OLD, 0, 0, false, 0, 0, kAskNothing, REPL, REPL, 0},
    {"u15 plain replace", false, 15, 0, T_NEW, T_OLD, 0, 0, false, 0, 0, kAskNothing, REPL, REPL, 0},
    {"u versions ignored", false, 4, 0, T_NEW, T_OLD, V1_5, V2_0, true, DE, EN, kAskNothing, REPL_DEL, REPL_DEL, 0},

    // ---- versioned, same language (or no translation on the existing file)
    {"v0 uses default 2", true, 0, 2, T_OLD, T_NEW, V2_0, V1_5, true, EN, EN, kAskNothing, KEEP, KEEP, -1},
    {"v0 default 0 replaces", true, 0, 0, T_NEW, T_OLD, V1_5, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 1},
    {"v1 asks version", true, 1, 0, T_OLD, T_NEW, V2_0, V1_5, true, EN, EN, kAskVersion, KEEP, REPL, -1},
    {"v2 keeps", true, 2, 0, T_OLD, T_NEW, V2_0, V1_5, true, EN, EN, kAskNothing, KEEP, KEEP, -1},
    {"v3 replaces older version", true, 3, 0, T_OLD, T_NEW, V1_5, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 1},
    {"v4 newer entry replaces", true, 4, 0, T_NEW, T_OLD, V2_0, V1_5, true, EN, EN, kAskNothing, REPL, REPL, -1},
    {"v4 same version keeps", true, 4, 0, T_OLD, T_NEW, V2_0, V2_0, true, EN, EN, kAskNothing, KEEP, KEEP, 0},
    {"v4 older entry keeps", true, 4, 0, T_OLD, T_NEW, V1_5, V2_0, true, EN, EN, kAskNothing, KEEP, KEEP, 1},
    {"v4 existing unversioned", true, 4, 0, T_OLD, T_NEW, V1_5, 0, false, 0, DE, kAskNothing, REPL, REPL, -1},
    {"v5 existing older time", true, 5, 0, T_OLD, T_NEW, V1_5, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 1},
    {"v5 same time keeps", true, 5, 0, T_MID, T_MID, V2_0, V1_5, true, EN, EN, kAskNothing, KEEP, KEEP, -1},
    {"v6 existing newer asks", true, 6, 0, T_OLD, T_NEW, V1_5, V2_0, true, EN, EN, kAskVersion, KEEP, REPL, 1},
    {"v6 same version replaces", true, 6, 0, T_NEW, T_OLD, V2_0, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 0},
    {"v6 entry newer replaces", true, 6, 0, T_NEW, T_OLD, V2_0, V1_5, true, EN, EN, kAskNothing, REPL, REPL, -1},
    {"v9 replaces", true, 9, 2, T_NEW, T_OLD, V1_5, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 1},
    {"v default 9 replaces", true, 0, 9, T_NEW, T_OLD, V1_5, V2_0, true, EN, EN, kAskNothing, REPL, REPL, 1},

    // ---- versioned, other language (low 16 bits differ; code pages ignored)
    {"vl1 asks language", true, 1, 0, T_OLD, T_NEW, V1_5, V2_0, true, DE, EN, kAskLanguage, KEEP, REPL, 1},
    {"vl4 entry newer asks", true, 4, 0, T_OLD, T_NEW, V2_0, V1_5, true, DE, EN, kAskLanguage, KEEP, REPL, -1},
    {"vl4 entry older keeps", true, 4, 0, T_OLD, T_NEW, V1_5, V2_0, true, DE, EN, kAskNothing, KEEP, KEEP, 1},
    {"vl6 entry newer asks", true, 6, 0, T_OLD, T_NEW, V2_0, V1_5, true, DE, EN, kAskLanguage, KEEP, REPL, -1},
    {"vl6 entry older: version q", true, 6, 0, T_OLD, T_NEW, V1_5, V2_0, true, DE, EN, kAskVersion, KEEP, REPL, 1},
    {"vl5 existing newer asks", true, 5, 0, T_NEW, T_OLD, V2_0, V1_5, true, DE, EN, kAskLanguage, KEEP, REPL, -1},
    {"vl5 existing older replaces", true, 5, 0, T_OLD, T_NEW, V1_5, V2_0, true, DE, EN, kAskNothing, REPL, REPL, 1},
    {"vl5 same time keeps", true, 5, 0, T_MID, T_MID, V2_0, V1_5, true, DE, EN, kAskNothing, KEEP, KEEP, -1},
    {"vl2 keeps", true, 2, 0, T_OLD, T_NEW, V2_0, V1_5, true, DE, EN, kAskNothing, KEEP, KEEP, -1},
    {"vl0 replaces", true, 0, 0, T_NEW, T_OLD, V1_5, V2_0, true, DE, EN, kAskNothing, REPL, REPL, 1},
    {"vl code page only", true, 1, 0, T_OLD, T_NEW, V2_0, V1_5, true, 0x04B00409, EN, kAskVersion, KEEP, REPL, -1},
    {"vl no translation", true, 4, 0, T_OLD, T_NEW, V2_0, V1_5, false, DE, EN, kAskNothing, REPL, REPL, -1},
};

// Copies the inputs alone; question, yes, no and cmp stay behind as expectations.
ReplaceInputs InputsOf(const Case& c) {
    ReplaceInputs in;
    in.versioned = c.versioned;
    in.mode = c.mode;
    in.defaultMode = c.defaultMode;
    in.existingTime = c.existingTime;
    in.entryTime = c.entryTime;
    in.entryVersionMS = c.entryMS;
    in.existingVersionMS = c.existingMS;
    in.existingHasTranslation = c.hasTranslation;
    in.existingTranslation = c.existingTr;
    in.entryTranslation = c.entryTr;
    return in;
}

// Turns one Out value into three flags: REPL_DEL is replace with deleteFirst, REPL is replace
// alone, KEEP is neither. A backup is expected for a versioned file that is replaced with the
// option on; an unversioned REPL_DEL row expects none even then.
void ExpectOutcome(const Case& c, const ReplaceOutcome& o, Out want, const char* answer, bool backupOption) {
    SCOPED_TRACE(std::string(c.name) + " / " + answer);
    EXPECT_EQ(o.replace, want != KEEP);
    EXPECT_EQ(o.deleteFirst, want == REPL_DEL);
    EXPECT_EQ(o.backup, c.versioned && want != KEEP && backupOption);
}

}  // namespace

// PlanReplace decides whether a question is needed, then ResolveReplace combines the inputs, that
// plan and the answer. For "v1 asks version", mode 1 plans kAskVersion with cmp -1; Yes replaces
// nothing, No replaces without deleting first, and the backup follows the option.
TEST(ReplaceDecision, TableOfCases) {
    int32_t silentYes = SilentAnswer(kMbYesNo | kMbIconExclamation);
    // The yes column is checked with this value, so the test stops if the silent answer is
    // anything else.
    ASSERT_EQ(silentYes, kIdYes);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ReplaceInputs in = InputsOf(c);
        ReplacePlan p = PlanReplace(in);
        EXPECT_EQ(p.question, c.question);
        if (c.versioned) EXPECT_EQ(p.cmp, c.cmp);
        for (bool backup : {false, true}) {
            ExpectOutcome(c, ResolveReplace(in, p, silentYes, backup), c.yes, "silent/Yes", backup);
            // Where nothing is asked, yes equals no, so these two calls also show that the answer
            // has no effect there.
            ExpectOutcome(c, ResolveReplace(in, p, kIdNo, backup), c.no, "No", backup);
        }
    }
}

TEST(ReplaceDecision, SilentModeKeepsOnEveryQuestion) {
    int32_t silentYes = SilentAnswer(kMbYesNo);
    for (const Case& c : kCases) {
        ReplaceInputs in = InputsOf(c);
        ReplacePlan p = PlanReplace(in);
        // Rows without a question may well replace in silent mode, so they are left out.
        if (p.question == kAskNothing) continue;
        EXPECT_FALSE(ResolveReplace(in, p, silentYes, true).replace) << c.name;
    }
}

// The arguments are the entry's high and low words, then the existing file's. The first differing
// field decides, from major down to revision: 0x00010002 against 0x0001000A has equal majors, and
// minor 2 is below 10, so the answer is 1 although the entry's low word is the larger one.
TEST(ReplaceDecision, VersionComparisonIsFieldByFieldUnsigned) {
    struct V {
        uint32_t ems, els, xms, xls;
        int32_t want;
    } cases[] = {
        {0x00020000, 0, 0x00010005, 0, -1},
        {0x00010005, 0, 0x00020000, 0, 1},
        {0x00010002, 0x00030004, 0x00010002, 0x00030004, 0},
        {0x00010002, 0x00030004, 0x0001000A, 0, 1},          // minor 10 beats 2
        {0x00010000, 0x0000FFFF, 0x00010000, 0x00000001, -1},  // revision 65535, unsigned
        {0x00010000, 0x00010000, 0x00010000, 0x0000FFFF, -1},  // build before revision
        {0x80000000, 0, 0x00010000, 0, -1},                    // major 32768, unsigned
    };
    for (const V& v : cases) EXPECT_EQ(CompareEntryVersion(v.ems, v.els, v.xms, v.xls), v.want);
}
