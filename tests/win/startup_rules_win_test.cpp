// Start-up and install-run results on the system: Initialize passes on the
// -20 of a destination that must come from the registry and is not there,
// and the silent run's disk-space refusal comes before the destination
// folder is created (so it cannot be mistaken for a folder failure).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/initialize.h"
#include "engine/phases/install_run.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "text/variables.h"
#include "win_test_util.h"

using namespace wintest;

TEST(StartupResults, InitializePassesOnTheMissingRegistryDestination) {
    SetupState& s = g_Setup;
    uint8_t silent = s.Silent;
    s.Silent = 1;  // the message stays shut
    s.Options = kOptDestinationFromRegistry;
    s.InstallDir.Clear();
    s.Toc.DestinationRoot = 0x80000001u;  // HKCU
    s.Toc.DestinationSubkey.Assign("Software\\ZelvanNoSuchProduct\\Nowhere");
    s.Toc.DestinationValue.Assign("InstallPath");
    EXPECT_EQ(Initialize(), -20);
    s.Options = 0;
    s.Toc.DestinationSubkey.Clear();
    s.Toc.DestinationValue.Clear();
    s.Toc.DestinationRoot = 0;
    s.Silent = silent;
}

TEST(StartupResults, TheSilentSpaceRefusalComesBeforeTheFolder) {
    SetupState& s = g_Setup;
    uint8_t silent = s.Silent;
    s.Silent = 1;
    std::string dir = ScratchFolder("space") + "target\\deeper";
    SetVariableText("<InstallDir>", dir.c_str());
    uint64_t required = s.RequiredSpaceTotal;
    s.RequiredSpaceTotal = ~0ull;  // no drive has that much
    EXPECT_FALSE(RunInstallation(nullptr));
    EXPECT_EQ(GetFileAttributesA(dir.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is created after the refusal";
    EXPECT_EQ(GetFileAttributesA((ScratchFolder("space") + "target").c_str()), INVALID_FILE_ATTRIBUTES);
    s.RequiredSpaceTotal = required;
    s.Silent = silent;
    ResetVariables();
}
