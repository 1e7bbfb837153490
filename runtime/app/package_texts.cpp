// PreparePackageTexts: the package's texts that start-up expands once.
#include <initializer_list>

#include "app/startup.h"
#include "foundation/setup_state.h"
#include "text/variables.h"

void PreparePackageTexts() {
    SetupState& s = g_Setup;
    Toc& t = s.Toc;
    // 1. Folder placeholders, then variables, where the package uses them.
    for (ByteString* text : {&t.DestinationSubkey, &t.DestinationValue, &s.InstallDir, &t.PluginText})
        ExpandFolderPlaceholders(*text);
    for (ByteString* text : {&s.InstallDir, &s.ProgramGroup, &t.AppName, &t.VendorKeyName, &s.WindowTitle})
        ExpandVariables(*text);
    // 2-4 (the file-safe product name, the plug-in's text slot, the space and
    // progress totals of the header) join with their owners.
}
