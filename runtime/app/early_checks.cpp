// The start-up's early checks (steps 8 to 13) and the rights requirement
// (step 15), as decisions on checks the caller passes in: the entry point
// passes the real ones, tests their own.
#include "app/startup.h"

#include "foundation/errors.h"
#include "foundation/setup_state.h"
#include "package/toc.h"

bool PassesEarlyChecks(const EarlyChecks& c) {
    const SetupState& s = g_Setup;
    const bool launcher = s.Toc.LauncherMode != 0;
    if (c.runAutorunCommand()) return false;                             // 8
    if (!launcher && c.checkSingleInstance()) return false;              // 9
    if (!launcher && !c.checkRegistryAccess()) return false;             // 10
    if (!launcher && !c.checkPreviousInstallation()) return false;       // 11
    if (s.Toc.PackageKind & kKindUpdate) g_Setup.Options &= ~kOptOfferSecondProgram;  // 12
    if (!launcher && !c.confirmInstallation()) return false;             // 13
    return true;
}

bool MeetsRightsRequirement(bool (*isAdministrator)()) {
    if (!g_Setup.Toc.RequireAdmin || isAdministrator()) return true;
    ShowMessage(nullptr, g_Setup.MessageTable[177].CStr(), nullptr, kMbIconHand);
    return false;
}
