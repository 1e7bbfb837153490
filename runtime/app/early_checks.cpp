// The start-up's early checks (steps 8 to 13) and the rights requirement
// (step 15), as decisions on checks the caller passes in: the entry point
// passes the real ones, tests their own.
#include "app/startup.h"

#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"

// A failed check: its line in the run log, then false.
static bool Checked(const char* check, const char* result) {
    RunLogLine("check", check, "-", result);
    return false;
}

bool PassesEarlyChecks(const EarlyChecks& c) {
    SetupState& s = g_Setup;
    const bool launcher = s.Toc.LauncherMode != 0;
    if (c.runAutorunCommand()) return Checked("autorun command", "started: the setup ends");  // 8
    if (!launcher && c.checkSingleInstance()) {                                              // 9
        s.EndReason = kEndAnotherRunning;
        return Checked("single instance", "another run of this setup is going on");
    }
    if (!launcher && !c.checkRegistryAccess()) return Checked("registry write access", "refused");  // 10
    if (!launcher && !c.checkPreviousInstallation()) return Checked("previous installation", "the setup ends");  // 11
    if (s.Toc.PackageKind & kKindUpdate) s.Options &= ~kOptOfferSecondProgram;  // 12
    if (!launcher && !c.confirmInstallation()) {                                // 13
        s.EndReason = kEndCancelled;
        return Checked("confirmation", "declined");
    }
    RunLogLine("check", "early checks passed");
    return true;
}

bool MeetsRightsRequirement(bool (*isAdministrator)()) {
    if (!g_Setup.Toc.RequireAdmin || isAdministrator()) return true;
    RunLogLine("check", "administrator rights - missing");
    ShowMessage(nullptr, g_Setup.MessageTable[177].CStr(), nullptr, kMbIconHand);
    return false;
}
