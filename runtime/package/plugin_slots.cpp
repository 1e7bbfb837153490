// The service-table slots that start-up fills after the command line: the
// plug-in text (6), the wizard bitmap (7) and the silent flag (8).
#include "foundation/state/setup_state.h"
#include "package/plugin.h"

void StorePluginTextSlot() { g_Setup.Plugin.Services.PluginText = g_Setup.Toc.PluginText.CStr(); }

void StoreLateServiceSlots() {
    g_Setup.Plugin.Services.WizardBitmap = g_Setup.WizardBitmap;
    g_Setup.Plugin.Services.Silent = g_Setup.Silent ? 1 : 0;
}
