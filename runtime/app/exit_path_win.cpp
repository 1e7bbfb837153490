// ExitSetup: the one way a cancelled, refused or failed setup ends.
#include <windows.h>

#include "foundation/errors.h"
#include "app/initialize.h"
#include "foundation/file_io.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "package/resources.h"
#include "uninstall/uninstall_log.h"

void ExitSetup(int) {
    RunExitHook(ExitCodeFor(false));  // 0. test programs see every exit
    RunWizardPageCleanup();  // 1. the wizard's pages (the one waiting to be destroyed first)
    // 2. close the codec's output when in the file phase (codec)
    if (g_Setup.CodecOutput) {
        FileClose(g_Setup.CodecOutput);
        g_Setup.CodecOutput = nullptr;
    }
    RunLogLine("rollback", "undoing what the uninstall log recorded");
    RollBack();  // 3. undo what the uninstall log recorded
    RunLogLine("rollback", "done");
    Cleanup();  // 4. the full clean-up

    uint32_t code = ExitCodeFor(false);
    RunLogNumber("exit", g_Setup.EndReason == kEndCancelled ? "cancelled, exit code" : "failure, exit code", code);
    ExitProcess(code);
}
