// The input box (dialog 154) on the system.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "resources/resource_ids.h"
#include "wizard/input_box.h"

namespace {

struct InputBoxCall {
    const char* Caption;
    const char* Prompt;
    ByteString* Answer;
};

// True when the edit field holds at least one character: exactly when OK
// is enabled.
bool EditFilled(HWND box) { return GetWindowTextLengthA(GetDlgItem(box, IDC_INPUT_EDIT)) > 0; }

// OK follows the edit field.
void FollowEdit(HWND box) { EnableWindow(GetDlgItem(box, IDOK), EditFilled(box) ? TRUE : FALSE); }

// The edit's whole text (GetWindowTextLength may overstate; the copy says
// how much it took).
void TakeEditText(HWND box, ByteString& into) {
    HWND edit = GetDlgItem(box, IDC_INPUT_EDIT);
    int n = GetWindowTextLengthA(edit);
    ByteString text;
    text.Resize((uint32_t)n + 1);
    int got = GetWindowTextA(edit, (char*)text.Data, n + 1);
    text.Resize(got > 0 ? (uint32_t)got : 0);
    into.Assign(text);
}

INT_PTR CALLBACK InputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrA(box, DWLP_USER, (LONG_PTR)lParam);
            const InputBoxCall* call = (const InputBoxCall*)lParam;
            SetWindowTextA(box, call->Caption ? call->Caption : "");
            SetDlgItemTextA(box, IDC_INPUT_PROMPT, call->Prompt ? call->Prompt : "");
            FollowEdit(box);
            return TRUE;  // the focus goes to the edit field, the first tab stop
        }
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            if (id == IDC_INPUT_EDIT && HIWORD(wParam) == EN_CHANGE) {
                FollowEdit(box);
                return TRUE;
            }
            if (id == IDOK) {
                // OK's ID while OK is disabled (from any sender): no answer.
                if (!EditFilled(box)) return TRUE;
                InputBoxCall* call = (InputBoxCall*)GetWindowLongPtrA(box, DWLP_USER);
                TakeEditText(box, *call->Answer);
                EndDialog(box, IDOK);
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(box, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
    }
    return FALSE;
}

}  // namespace

int32_t ShowInputBox(void* owner, const char* caption, const char* prompt, ByteString& answer) {
    ByteString entered;
    InputBoxCall call = {caption, prompt, &entered};
    INT_PTR id = DialogBoxParamA((HINSTANCE)g_Setup.ModuleInstance, MAKEINTRESOURCEA(IDD_INPUT_BOX), (HWND)owner,
                                 InputBoxProc, (LPARAM)&call);
    if (id == IDOK) answer.Assign(entered);
    return (int32_t)id;
}
