// The destination page (type 7): the installation folder, typed or chosen
// with Browse, checked by the destination rules before the wizard goes on.
#include <cstring>

#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "fsutil/file_utils.h"
#include "wizard/destination.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

enum : int {
    kMsgBrowseCaption = 1,
    kMsgDestinationTitle = 72,
    kMsgDestinationText = 73,
    kMsgDestinationFolder = 74,
    kMsgDestinationNote = 75,
};
enum : int { kBrowseButton = 4, kFolderEdit = 10 };
static const WPARAM kPathLimit = 259;

struct DestinationPage : StandardPage {
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetupState& s = g_Setup;
        InitStandard(window, kMsgDestinationTitle);
        SetTextFromMessage(window, kBrowseButton, kMsgBrowseCaption);
        if (HWND edit = GetDlgItem(window, kFolderEdit)) {
            SendMessageA(edit, EM_SETLIMITTEXT, kPathLimit, 0);
            SetWindowTextA(edit, s.InstallDir.CStr());
        }
        SetTextFromMessageWith(window, 30, kMsgDestinationText, s.Toc.AppName.CStr());
        SetTextFromMessageWith(window, 31, kMsgDestinationFolder, s.AppNameSafe.CStr());
        SetTextFromMessage(window, 32, kMsgDestinationNote);
        return true;
    }

    // Browse: the folder browser with the free-space gate; the chosen
    // folder gets a backslash and (unless the browsed folder is kept as it
    // is) the product's default folder name.
    bool OnButton(int id) override {
        if (id != kBrowseButton) return false;
        SetupState& s = g_Setup;
        char buffer[MAX_PATH] = {};
        uint64_t required = s.RequiredSpaceTotal;
        BrowseForFolder(Window, s.Message(kMsgDestinationTitle, ""), buffer, &required);
        if (!buffer[0]) return true;
        ByteString folder;
        folder.Assign(buffer);
        if (folder.Data[folder.Length - 1] != '\\') folder.Append("\\");
        if (!(s.Options & kOptKeepBrowsedFolder)) folder.Append(s.AppNameSafe);
        SetWindowTextA(Item(kFolderEdit), folder.CStr());
        return true;
    }

    // Next: the destination rules; a refusal has shown its message and
    // keeps the user here, nothing stored.
    bool BeforeNext() override {
        ByteString folder;
        if (!ValidateDestination(Window, ItemText(kFolderEdit), folder)) return false;
        g_Setup.InstallDir = folder;
        return true;
    }

    // Back keeps what was typed only when the rules would take it: a
    // refused folder never becomes the installation folder (the page shows
    // the last accepted one when it comes back).
    void BeforeBack() override {
        ByteString text = ItemText(kFolderEdit);
        if (DestinationAcceptable(text)) g_Setup.InstallDir = DestinationFolder(text);
    }
};

}  // namespace

WizardPage* NewDestinationPage() { return new DestinationPage; }
