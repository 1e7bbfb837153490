// The wizard's page sequence: which page record comes next on Next and on
// Back, which records are passed over, which plug-in hook runs when, and
// when the wizard ends.
//
// The records are the PageRecords that the resource reader loads
// (package/resource_records.h), in package order. The decisions are
// portable; everything they set off goes through WizardServices, so the
// window side installs the real ones (posting the show-page message, the
// hook wrappers of package/plugin.h, EvaluateConditions, ...) and the host
// tests record them.
//
// Passing over a record: GoNext leaves it like a shown page (its hook runs)
// and walks on; GoBack walks on backward, its hook runs on the next record
// stepped onto. A record is passed over when, in this order,
//   - it is the system-information page (type 5) with CollectSystemInfo on
//     and the check found nothing to show;
//   - it is show-once and was shown already (by GoNext);
//   - its conditions are not met;
//   - it is the components page (10) while the installation type is not
//     Custom (4): going forward only when the wizard has an installation-type
//     page (9), going back always.
// The prerequisite installation runs once: when GoNext leaves (or passes)
// the license page (3) or reaches the progress page (13), whichever is first.
//
// End. The wizard ends when GoNext runs past the last record (a trailing
// uninstaller record, type 14, does not count) or GoBack steps onto the
// progress page. It ends as a success only when the install run completed
// (the progress page sets InstallCompleted); a wizard that never ran it (no
// progress page, or one passed over) ends as a failure.
#pragma once

#include <cstdint>

#include "foundation/ptr_array.h"
#include "foundation/state/records.h"

// Page types with a meaning for the sequence.
enum : uint32_t {
    kPageLanguage = 1,
    kPageLicense = 3,
    kPageSystemInfo = 5,
    kPageInstallType = 9,
    kPageComponents = 10,
    kPageFinish = 12,
    kPageProgress = 13,
    kPageUninstaller = 14,
    kFirstCustomPage = 15,
};
static const uint32_t kInstallCustom = 4;

// The plug-in hook that a step of the sequence calls (package/plugin.h; the
// wrapper also runs the phase's actions and file operations).
enum WizardHook : int32_t {
    kHookStart = 0,   // EntryPoint1: GoNext before the first page
    kHookPage,        // HookPage(type): EntryPoint1_5, EntryPoint2 .. EntryPoint11
    kHookEntry12,     // HookEntryPoint12: leaving the progress page
    kHookEntry13,     // HookEntryPoint13: leaving the finish page, running past the end
    kHookCustom,      // HookCustom(type): acts for types 15 and above only
};

// The hook for leaving a page of `type` forward (GoNext) or re-entering it
// backward (GoBack).
WizardHook PageHookFor(uint32_t type, bool forward);

struct WizardServices {
    // The hook wrapper: -1 no export, 0 go on, 1 stay (another answer ends
    // the setup inside the wrapper and does not return).
    int32_t (*callHook)(WizardHook hook, uint32_t type);
    bool (*conditionsMet)(const ConditionSet* set);  // null set: met
    void (*showPage)(uint32_t type);                 // posts the show-page message
    void (*endWizard)(bool success);                 // posts the quit message
    void (*destroyClosingPage)();                    // before the last hook
    void (*runPrerequisites)();
    // Collects the system information unless done already; true when the
    // check counted a failure or a warning (the page has something to show).
    bool (*systemInfoToShow)();
};

struct WizardSequence {
    const PtrArray* Pages = nullptr;        // PageRecord*, package order
    int32_t* CurrentPageIndex = nullptr;    // the setup's index, -1 before the first page
    const uint32_t* SelectedInstallType = nullptr;  // 1 Minimal, 2 Typical, 4 Custom
    bool CollectSystemInfo = false;         // the table of contents' setting
    bool PrerequisitesDone = false;
    bool InstallCompleted = false;          // set by the progress page after the install run
    bool Ended = false;                     // the quit has been posted
    const WizardServices* Services = nullptr;
};

// Results of GoNext and GoBack.
enum : int32_t {
    kWizardShown = 1,     // a page was posted
    kWizardEnded = 2,     // the wizard ended (endWizard was called)
    kWizardNoPages = -1,  // GoBack with no record to show
};

// Leave the current page forward; `suppressHooks` only when GoBack hands
// over. Returns kWizardShown or kWizardEnded.
int32_t GoNext(WizardSequence& w, bool suppressHooks);
// Leave the current page backward; `suppressHooks` only when GoNext hands
// over. Returns kWizardShown, kWizardEnded or kWizardNoPages.
int32_t GoBack(WizardSequence& w, bool suppressHooks);

// Index of the first record of `type`, or -1.
int32_t FindPageByType(const PtrArray& pages, uint32_t type);
bool HasPageOfType(const PtrArray& pages, uint32_t type);
// Whether the current page is the last one shown (a trailing type-14
// record not counted).
bool IsLastPage(const WizardSequence& w);
// Whether the record right after the current one is the progress page (its
// Next button then reads "install").
bool NextRecordIsProgress(const WizardSequence& w);
// Whether a progress page lies ahead of the current index.
bool ProgressPageAhead(const WizardSequence& w);
