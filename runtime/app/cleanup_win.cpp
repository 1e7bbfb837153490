// The full clean-up, shared by the setup and the uninstaller (through the
// exit path). Its own file, so that what shares it does not carry the
// initialisation and the wizard: the wizard's pages are reached through the
// hook start-up installs.
#include <windows.h>

#include "app/initialize.h"
#include "engine/phases/media_control.h"
#include "foundation/state/setup_state.h"
#include "graphics/background.h"
#include "package/resources.h"
#include "uninstall/kept_files.h"

namespace {

void (*g_DestroyPages)() = nullptr;

}  // namespace

void SetWizardPageCleanup(void (*destroyPages)()) { g_DestroyPages = destroyPages; }

void RunWizardPageCleanup() {
    if (g_DestroyPages) g_DestroyPages();
}

int32_t Cleanup() {
    SetupState& s = g_Setup;
    RunWizardPageCleanup();  // 1. the active page and the one waiting to be destroyed
    s.ActivePage = nullptr;
    DestroyBackground();
    if (s.InitialisingBox) DestroyWindow((HWND)s.InitialisingBox);
    s.InitialisingBox = nullptr;
    EndMusicChannels();  // the music and a conversion, before the library goes
    ReleaseResources();  // libraries, plug-in, slides, bitmaps, fonts, extracted files
    DeleteKeptFiles();   // the abort path has put them back already
    if (s.WizardBitmap) DeleteObject((HGDIOBJ)s.WizardBitmap);
    s.WizardBitmap = nullptr;
    return 1;
}
