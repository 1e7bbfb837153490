// The replace decision: tables for unversioned entries, the two steps of the
// language and version rules for versioned ones.
#include "engine/files/replace_decision.h"

#include "foundation/errors.h"

namespace {

// What an unversioned mode does, once for an existing file that is older
// than the entry and once for any other existing file.
enum Act : uint8_t {
    kReplaceDelete,  // replace, delete first
    kReplacePlain,   // replace without deleting first
    kKeep,
    kShort,          // short question; No replaces without deleting first
    kShortNewer,     // short question with the newer text; No replaces, delete first
};

struct UnversionedRule {
    Act older;
    Act otherwise;
};

// Indexed by mode 0..6; modes 7-15 replace without deleting first.
const UnversionedRule kUnversioned[7] = {
    {kReplaceDelete, kReplaceDelete},  // 0
    {kShort, kShort},                  // 1
    {kKeep, kKeep},                    // 2
    {kReplaceDelete, kReplaceDelete},  // 3
    {kReplaceDelete, kReplaceDelete},  // 4
    {kReplaceDelete, kKeep},           // 5
    {kReplaceDelete, kShortNewer},     // 6
};

void Apply(Act a, ReplacePlan& p) {
    switch (a) {
        case kReplaceDelete: p.replace = true; p.deleteFirst = true; break;
        case kReplacePlain: p.replace = true; break;
        case kKeep: break;
        case kShort: p.question = kAskShort; break;
        case kShortNewer: p.question = kAskShortNewer; p.deleteOnNo = true; break;
    }
}

uint32_t Field(uint32_t ms, uint32_t ls, int i) {
    switch (i) {
        case 0: return ms >> 16;
        case 1: return ms & 0xFFFF;
        case 2: return ls >> 16;
        default: return ls & 0xFFFF;
    }
}

ReplacePlan PlanVersioned(const ReplaceInputs& in) {
    ReplacePlan p;
    uint32_t mode = in.mode ? in.mode : in.defaultMode;
    p.effectiveMode = mode;
    int32_t cmp = CompareEntryVersion(in.entryVersionMS, in.entryVersionLS, in.existingVersionMS,
                                      in.existingVersionLS);
    p.cmp = cmp;
    bool older = in.existingTime < in.entryTime;
    bool newer = in.existingTime > in.entryTime;
    bool languagesDiffer = in.existingHasTranslation &&
                           (in.existingTranslation & 0xFFFF) != (in.entryTranslation & 0xFFFF);

    // Step 1: a different language.
    if (languagesDiffer) {
        if (mode == 1 || ((mode == 4 || mode == 6) && cmp == -1)) {
            p.question = kAskLanguage;
            return p;
        }
        if (mode == 5) {
            if (newer) p.question = kAskLanguage;
            else if (older) p.replace = true;
            return p;  // same time: keep
        }
    }
    // Step 2: the version rules.
    switch (mode) {
        case 1: p.question = kAskVersion; break;
        case 2: break;
        case 4: p.replace = cmp == -1; break;
        case 5: p.replace = older; break;
        case 6:
            if (cmp == 1) p.question = kAskVersion;
            else p.replace = true;
            break;
        default: p.replace = true; break;  // 0, 3, 7-15
    }
    return p;
}

}  // namespace

int32_t CompareEntryVersion(uint32_t entryMS, uint32_t entryLS, uint32_t existingMS, uint32_t existingLS) {
    for (int i = 0; i < 4; i++) {
        uint32_t e = Field(entryMS, entryLS, i);
        uint32_t x = Field(existingMS, existingLS, i);
        if (e != x) return e > x ? -1 : 1;
    }
    return 0;
}

ReplacePlan PlanReplace(const ReplaceInputs& in) {
    if (in.versioned) return PlanVersioned(in);
    ReplacePlan p;
    p.effectiveMode = in.mode;
    bool older = in.existingTime < in.entryTime;
    if (in.mode >= 7) {
        Apply(kReplacePlain, p);
    } else {
        const UnversionedRule& r = kUnversioned[in.mode];
        Apply(older ? r.older : r.otherwise, p);
    }
    return p;
}

ReplaceOutcome ResolveReplace(const ReplaceInputs& in, const ReplacePlan& plan, int32_t answer,
                              bool backupOption) {
    ReplaceOutcome o;
    if (plan.question == kAskNothing) {
        o.replace = plan.replace;
        o.deleteFirst = plan.replace && plan.deleteFirst;
    } else {
        o.replace = answer != kIdYes;
        o.deleteFirst = o.replace && plan.deleteOnNo;
    }
    if (in.versioned) {
        o.deleteFirst = false;  // a versioned replace never deletes
        o.backup = o.replace && backupOption;
    }
    return o;
}
