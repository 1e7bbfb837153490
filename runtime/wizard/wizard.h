// The wizard of an interactive setup: the one page sequence g_Wizard over
// the package's page records, bound to the real services (the plug-in's
// hook wrappers, the condition evaluator, the show-page message to the main
// window, the quit message at the end, the prerequisites), and what pages
// and the main window call: Next, Back, the exit question and the end
// after a confirmed cancel.
//
// Windows only (wizard_win.cpp); the decisions are in wizard_driver.h.
#pragma once

#include <cstdint>

#include "wizard/page_sequence.h"
#include "wizard/wizard_driver.h"

struct WizardPage;

// The show-page message: WM_USER with wParam the page type, lParam 1.
static const uint32_t kMsgShowPage = 0x400;
static const intptr_t kShowPageMarker = 1;

extern WizardSequence g_Wizard;

// Binds g_Wizard to g_Setup (page records, CurrentPageIndex,
// SelectedInstallType, CollectSystemInfo) and the services, and installs
// the hooks the lower floors call: the closing-page destroyer of the
// plug-in services and the progress page's bar mover. Once, before the
// first WizardGoNext.
void InitWizard();
// GoNext / GoBack on g_Wizard, hooks not suppressed (a page's Next and Back).
int32_t WizardGoNext();
int32_t WizardGoBack();
// The installation ran to its end (the progress page): the wizard's end is
// now a success.
void NoteInstallCompleted();

// The exit question, owned by the main window, with the active page's
// window disabled meanwhile. True unless the answer is No.
bool ConfirmExit();
// Whether the exit question is on screen (the progress page does not start
// the run under it).
bool ExitQuestionOpen();
// After a confirmed cancel: closes the active page and either ends the
// setup through ExitSetup (no return) or ends the wizard, by CancelEndFor.
void EndAfterCancel(CancelSource source);
// Ends the wizard now (once): the closing page is destroyed and the quit is
// posted with the end's code (success exactly when the installation ran).
void EndWizardNow();

// A new page object of the class for `type` (PageClassFor).
WizardPage* CreatePageForType(uint32_t type);
// The clean-up's first step: the active and the closing page destroyed.
void DestroyWizardPages();
