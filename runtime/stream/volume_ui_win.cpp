// The next-volume dialog (resource 138) and its open-file dialog.
#include <windows.h>
#include <commdlg.h>

#include "foundation/errors.h"
#include "fsutil/system_library.h"
#include "stream/volume_ui.h"
#include "foundation/state/setup_state.h"
#include "resources/resource_ids.h"

namespace {

// Builds and runs the modal prompt for the next package volume. NextVolumeDialog passes the
// caller's string by pointer through the dialog's init parameter, and VolumeDialogProc keeps that
// pointer in the window's user slot for later messages. PromptText composes the wording once at
// start-up. OK accepts the candidate only if it exists, while a successful Browse replaces it and
// closes the dialog itself.
struct DialogContext {
    ByteString* candidate;
};

const char* Msg(int n, const char* fallback) { return g_Setup.Message(n, fallback); }

// Replaces the first occurrence of `token` in `text` by `value`.
void Fill(ByteString& text, const char* token, const char* value) {
    uint32_t at = text.Find(token, 0, true);
    if (at == kNotFound) return;
    // The erase length is fixed, so a token must be exactly two characters, as "%s" and "%d" are.
    text.Erase(at, 2);
    text.Insert(value, at);
}

ByteString PromptText(const ByteString& candidate) {
    ByteString text(Msg(121, "The next part of the installation package is needed: %s."));
    ByteString path(candidate);
    // A message with "%s" gets the path; one without it gets the volume number in place of "%d",
    // if it has that.
    if (text.Find("%s", 0, true) != kNotFound) {
        Fill(text, "%s", path.CStr());
    } else {
        char number[12];
        wsprintfA(number, "%u", g_Setup.CurrentVolume);
        Fill(text, "%d", number);
    }
    text.Append(" ");
    // Only the first character of the candidate picks the drive; an empty candidate falls back to
    // C:\.
    char root[4] = {candidate.Length ? (char)candidate.At(0) : 'C', ':', '\\', 0};
    UINT type = GetDriveTypeA(root);
    if (type == DRIVE_FIXED || type == DRIVE_REMOTE)
        text.Append(Msg(123, "Please make sure that the file is available."));
    else
        text.Append(Msg(122, "Please insert the disk that holds it."));
    if (text.Length == 0 || text.At(text.Length - 1) != ' ') text.Append(" ");
    text.Append(Msg(124, "Click OK to continue, or Browse to locate the file."));
    return text;
}

void Browse(HWND dialog, DialogContext* c) {
    char file[261];
    lstrcpynA(file, c->candidate->CStr(), sizeof(file));
    char digits[4];
    // The modulo keeps the text at three digits plus the terminator, which fills the buffer
    // exactly: volume 2 gives "002", volume 1002 also "002".
    wsprintfA(digits, "%03u", g_Setup.CurrentVolume % 1000);
    ByteString filter;
    filter.Format("Zelvan Installer package #%d (*.%s)", (int32_t)g_Setup.CurrentVolume, digits);
    // The filter is a description and a pattern, each ended by a zero byte, with one more zero
    // closing the list.
    filter.AppendByte(0);
    filter.Append("*.");
    filter.Append(digits);
    filter.AppendByte(0);
    filter.AppendByte(0);
    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof(ofn));
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // the size every system accepts
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = (const char*)filter.Data;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file) - 1;
    ofn.lpstrTitle = Msg(126, "Locate the next part of the package");
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancelling leaves the candidate unchanged and the volume dialog open.
    if (SystemGetOpenFileName(&ofn)) {
        c->candidate->Assign(file);
        EndDialog(dialog, 1);
    }
}

INT_PTR CALLBACK VolumeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogContext* c = (DialogContext*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
        case WM_INITDIALOG: {
            // Must be stored here, because every later message fetches the context from this slot.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            c = (DialogContext*)lParam;
            SetDlgItemTextA(dialog, IDOK, Msg(6, "OK"));
            SetDlgItemTextA(dialog, IDC_BROWSE, Msg(1, "Browse"));
            SetDlgItemTextA(dialog, IDCANCEL, Msg(2, "Cancel"));
            if (g_Setup.WizardTitle.Length) SetWindowTextA(dialog, g_Setup.WizardTitle.CStr());
            ByteString text = PromptText(*c->candidate);
            SetDlgItemTextA(dialog, IDC_VOLUME_TEXT, text.CStr());
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    if (PathExists(c->candidate->CStr())) {
                        EndDialog(dialog, 1);
                    } else {
                        // The dialog stays open after this message, so the user can supply the
                        // file and press OK again.
                        ShowMessage(dialog, Msg(125, "The file could not be found."), nullptr, kMbOk);
                    }
                    return TRUE;
                case IDC_BROWSE: Browse(dialog, c); return TRUE;
                case IDCANCEL: EndDialog(dialog, 0); return TRUE;
            }
            break;
    }
    return FALSE;
}

}  // namespace

int32_t NextVolumeDialog(ByteString& candidate) {
    DialogContext c{&candidate};
    INT_PTR r = DialogBoxParamA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDD_NEXT_VOLUME),
                                (HWND)VolumeOwnerWindow(), VolumeDialogProc, (LPARAM)&c);
    // DialogBoxParamA gives -1 when the dialog cannot be created, which therefore counts as
    // Cancel.
    return r == 1 ? 1 : 0;
}

WindowHandle VolumeOwnerWindow() { return ActiveOwnerWindow(); }
