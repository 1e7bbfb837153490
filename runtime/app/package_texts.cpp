// PreparePackageTexts: the package's texts that start-up expands once.
#include <initializer_list>

#include "app/startup.h"
#include "foundation/setup_state.h"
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
    // 3. The plug-in's text slot.
    StorePluginTextSlot();
    // 2 and 4 (the file-safe product name, the space and progress totals of
    // the header) join with their owners.
}
