// The system side of the wizard actions and the phase runner of the hooks.
#include <windows.h>
#include <shellapi.h>

#include "foundation/errors.h"
#include "engine/phases/programs.h"
#include "engine/phases/registrations.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "wizard/actions.h"
#include "wizard/input_box.h"

namespace {

void ShellAction(void* owner, const char* verb, const char* target, const char* parameters, const char* folder) {
    ShellExecuteA((HWND)owner, verb, target, parameters, folder, SW_SHOWNORMAL);
}

bool RunProgramAction(const char* commandLine, const char* folder) { return RunAndWait(commandLine, folder); }

void AbortAction() {
    // Set before ExitSetup, which does not return.
    g_Setup.EndReason = kEndCancelled;
    RunLogLine("action", "abort: the setup is cancelled");
    ExitSetup(1);
}

// The entries must keep the member order of ActionServices: Shell, InputBox, RunProgram, Abort.
const ActionServices kRuntimeServices = {ShellAction, ShowInputBox, RunProgramAction, AbortAction};

}  // namespace

const ActionServices& RuntimeActionServices() { return kRuntimeServices; }

int32_t RunPhaseWork(int32_t event) {
    if (event < 0) return 0;
    SetupState& s = g_Setup;
    // Window is bound by reference, so when RunActions clears it, g_Setup.ProgressWindow is
    // cleared as well and stays so for later phases.
    ProgressState progress = {s.ProgressWindow, s.Toc.Actions, RuntimeActionServices()};
    progress.RunActions((uint32_t)event);
    // File operations come after the actions, so they see variables the actions have set.
    return RunFileOperations(event);
}
