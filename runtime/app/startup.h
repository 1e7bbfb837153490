// The entry point's steps, in the order the start-up sequence calls them.
#pragma once

#include <cstdint>

// Sets the start-up state: switches, own path, system version. Returns 1.
int32_t ParseCommandLine(void* instance);
// ReadToc (package/toc.h) follows; any negative result shows kMsgTocNotRead.

extern const char* const kMsgTocNotRead;

// Expands the package's texts that start-up prepares once: folder
// placeholders in the destination registry texts, InstallDir and the
// plug-in text; variables in InstallDir, ProgramGroup, AppName,
// VendorKeyName and WindowTitle.
void PreparePackageTexts();

// The early checks of steps 8 to 13, each a function of its own Part:
// true from the first two ends the setup, false from the others.
struct EarlyChecks {
    bool (*runAutorunCommand)();          // 8: the product's autorun command was started
    bool (*checkSingleInstance)();        // 9: another installer of the product runs
    bool (*checkRegistryAccess)();        // 10
    bool (*checkPreviousInstallation)();  // 11
    bool (*confirmInstallation)();        // 13
};
// Runs them in order and stops at the first that ends the setup (each shows
// its own message); false then. A launcher package runs only step 8. Step
// 12: an update package clears Options bit 27 (no second program).
bool PassesEarlyChecks(const EarlyChecks& checks);

// Step 15: true unless the package requires administrator rights
// (RequireAdmin) and `isAdministrator` answers false; then message 177 is
// shown with the stop icon and the result is false (the setup ends).
bool MeetsRightsRequirement(bool (*isAdministrator)());
