// PreparePackageTexts: the package's texts that start-up expands once.
#include <initializer_list>

#include "app/initialize.h"
#include "app/startup.h"
#include "engine/shared/progress.h"
#include "foundation/state/setup_state.h"
#include "package/plugin.h"
#include "text/variables.h"

void PreparePackageTexts() {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    // 1. Folder placeholders, then variables, where the package uses them.
    for (ByteString* text : {&t.DestinationSubkey, &t.DestinationValue, &s.InstallDir, &t.PluginText})
        ExpandFolderPlaceholders(*text);
    for (ByteString* text : {&s.InstallDir, &s.ProgramGroup, &t.AppName, &t.VendorKeyName, &s.WindowTitle})
        ExpandVariables(*text);
    // 2. The file-safe product name (the single-instance mutex).
    s.AppNameSafe = FileSafeName(t.AppName);
    // 3. The plug-in's text slot.
    StorePluginTextSlot();
    // 4. The required space and the progress totals of the selected type
    // (typical unless a page chose otherwise: see docs/install-run.md).
    TakeHeaderTotals();
}
