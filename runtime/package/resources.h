// The resources a package carries for the setup's own use, unpacked into
// temporary files at start-up by LoadResources, and the state they leave in
// g_Setup.Res. Layout: format/resource_layout.h.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "foundation/state/resource_state.h"

// Results of LoadResources (Initialize shows a negative one as
// "Initialization failed. Aborting. Error code: %d").
enum : int32_t {
    kResourcesOk = 1,
    kResMusicLibraryExtract = -1,
    kResMusicLibraryLoad = -2,
    kResImageLibraryExtract = -3,
    kResImageLibraryLoad = -4,
    kResPictureCopy = -5,
    kResMusicCopy = -6,
    kResPluginExtract = -7,
    kResPluginLoad = -8,
    kResUninstallerExpand = -15,
    kResLanguageSet = -16,
    kResBitmapExpand = -42,
    kResSetupFonts = -45,
    kResPictureExpand = -47,
    kResRecordsDamaged = -49,  // page records, substitution words or slide names run past the package
};

// The unpacking step of initialisation: every resource of the package in
// order (the wizard's own ones only when not silent), the plug-in DLL loaded
// with its exports. kResourcesOk or one of the codes above.
int32_t LoadResources();

// Clean-up's part: unloads the plug-in and the libraries, deletes every
// extracted file (unregistering the setup fonts), frees the records.
void ReleaseResources();
