// The wizard's page sequence bound to the setup: the real WizardServices,
// Next and Back for the pages, the exit question, the end of the wizard and
// the page factory.
#include <windows.h>

#include "wizard/wizard.h"

#include "engine/phases/later_phases.h"
#include "engine/phases/media_control.h"
#include "engine/phases/run_progress.h"
#include "engine/shared/conditions.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "package/plugin.h"
#include "wizard/page_engine.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

WizardSequence g_Wizard;

namespace {

bool g_Asking = false;  // the exit question is on screen

// The hook wrappers of package/plugin.h by the sequence's hook kind.
int32_t CallHook(WizardHook hook, uint32_t type) {
    RunLogNumber("wizard", "hook of page type", type);
    switch (hook) {
        case kHookStart: return HookEntryPoint1();
        case kHookPage: return HookPage(type);
        case kHookEntry12: return HookEntryPoint12();
        case kHookEntry13: return HookEntryPoint13();
        case kHookCustom: return HookCustom(type);
    }
    return -1;
}

void PostShowPage(uint32_t type) {
    RunLogNumber("wizard", "show page of type", type);
    PostMessageA((HWND)g_Setup.Window, kMsgShowPage, (WPARAM)type, (LPARAM)kShowPageMarker);
}

void PostEnd(bool success) {
    RunLogLine("wizard", success ? "end: the installation ran" : "end: nothing was installed");
    PostQuitMessage(QuitCodeFor(success));
}

void DestroyClosing() { DestroyClosingPage(true); }

// The owner of the boxes shown while the wizard runs: the active page's
// window, else the closing page's (a question asked between two pages).
WindowHandle PageOwner() {
    if (WizardPage* page = ActivePage())
        if (page->Window) return page->Window;
    if (WizardPage* page = ClosingPage())
        if (page->Window) return page->Window;
    return nullptr;
}

// The system check: the report collected behind the please-wait box, once
// a run (the page shows the same report), then whether it counted anything.
const WizardServices kServices = {CallHook,       EvaluateConditions,  PostShowPage, PostEnd,
                                  DestroyClosing, RunPrerequisiteStep, CollectedSystemInfoToShow};

// The page classes by PageClassFor.
WizardPage* (*const kFactories[kPageClassCount])() = {
    NewCustomPage,  NewProgressPage,     NewLanguagePage,     NewWelcomePage,  NewLicensePage, NewReadmePage,
    NewUserInfoPage, NewDestinationPage, NewProgramGroupPage, NewSummaryPage, NewFinishPage,
    NewInstallTypePage, NewComponentsPage, NewSystemInfoPage,
};

}  // namespace

void InitWizard() {
    SetupState& s = g_Setup;
    g_Wizard = WizardSequence();
    g_Wizard.Pages = &s.Res.Pages;
    g_Wizard.CurrentPageIndex = &s.CurrentPageIndex;
    g_Wizard.SelectedInstallType = &s.SelectedInstallType;
    g_Wizard.CollectSystemInfo = s.Toc.CollectSystemInfo != 0;
    g_Wizard.Services = &kServices;
    SetClosingPageDestroyer(DestroyClosing);
    SetPageOwnerFinder(PageOwner);
    SetProgressBarMover(MoveProgressPageBar);
}

int32_t WizardGoNext() { return GoNext(g_Wizard, false); }
int32_t WizardGoBack() { return GoBack(g_Wizard, false); }

void NoteInstallCompleted() { g_Wizard.InstallCompleted = true; }

bool ConfirmExit() {
    HWND main = (HWND)g_Setup.Window;
    HWND page = ActivePageWindow();
    bool own = page && page != main;
    if (own) EnableWindow(page, FALSE);
    bool nested = g_Asking;
    g_Asking = true;
    HoldConversionForQuestion();  // a music conversion waits while the question is shown
    int32_t answer = ShowMessage(main, ExitQuestionText(), ExitQuestionCaption(), kMbYesNo | kMbIconQuestion);
    g_Asking = nested;
    if (answer == kIdNo)
        ResumeConversionAfterQuestion();
    else
        StopMediaAfterCancel();  // the setup ends: a partly written WAV file goes into the log
    if (own) {
        EnableWindow(page, TRUE);
        SetForegroundWindow(page);
    }
    return answer != kIdNo;
}

bool ExitQuestionOpen() { return g_Asking; }

void EndWizardNow() {
    if (g_Wizard.Ended) return;
    g_Wizard.Ended = true;
    DestroyClosingPage(true);
    PostEnd(g_Wizard.InstallCompleted);
}

void EndAfterCancel(CancelSource source) {
    bool ahead = g_Wizard.Pages && ProgressPageAhead(g_Wizard);
    CancelEnd end = CancelEndFor(source, g_Wizard.InstallCompleted, ahead);
    if (WizardPage* active = ActivePage()) ClosePage(active, true);
    if (end == kCancelAborts) {
        RunLogLine("wizard", "cancelled");
        g_Setup.EndReason = kEndCancelled;
        ExitSetup(1);
    }
    EndWizardNow();
}

WizardPage* CreatePageForType(uint32_t type) {
    PageClass c = PageClassFor(type);
    return kFactories[c]();
}

void DestroyWizardPages() {
    if (WizardPage* active = ActivePage()) ClosePage(active, true);
    DestroyClosingPage(true);
}
