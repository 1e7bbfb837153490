// The service table handed to the plug-in DLL (sdk/include/zelvan_plugin.h).
#include <windows.h>

#include <cstring>

#include "foundation/state/setup_state.h"
#include "package/plugin.h"
#include "text/variables.h"
#include "uninstall/log_services.h"

namespace {

// Slots 10-13: the variable operations with the plug-in's calling
// convention (the callee removes its arguments).
const char* __stdcall ServiceGetVariableText(const char* name) { return name ? GetVariableText(name) : nullptr; }
int32_t __stdcall ServiceGetVariableNumber(const char* name) { return name ? GetVariableNumber(name) : -1; }
int32_t __stdcall ServiceSetVariableText(const char* name, const char* text) {
    if (!name || !name[0]) return -1;
    // A null text becomes an empty string here; a null or empty name was already refused with -1.
    return SetVariableText(name, text ? text : "");
}
int32_t __stdcall ServiceSetVariableNumber(const char* name, int32_t number) {
    if (!name || !name[0]) return -1;
    return SetVariableNumber(name, number);
}

}  // namespace

// The table is cleared as a whole, so a slot not assigned here reads as null or 0.
// StorePluginTextSlot and StoreLateServiceSlots fill theirs afterwards; a call to this after
// either would wipe them.
void InitPluginServices() {
    ZelvanPluginServices& t = g_Setup.Plugin.Services;
    std::memset(&t, 0, sizeof(t));
    t.AddUninstallFile = AddUninstallFile;
    t.AddUninstallRegistryKey = AddUninstallRegistryKey;
    t.AddUninstallRegistryValue = AddUninstallRegistryValue;
    t.AddSharedFile = AddSharedFile;
    t.BackupFile = BackupFile;
    t.CreateUninstallDirectory = CreateUninstallDirectory;
    // The plug-in gets the address of the live option bits, not a copy, so a change on either side
    // is seen by the other.
    t.Options = &g_Setup.Options;
    t.GetVariableText = ServiceGetVariableText;
    t.GetVariableNumber = ServiceGetVariableNumber;
    t.SetVariableText = ServiceSetVariableText;
    t.SetVariableNumber = ServiceSetVariableNumber;
}

