// The user-information page (type 6): the user's name and company, each
// shown or hidden and optional or required by the package, with an
// optional question that repeats what was entered before going on.
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

enum : int {
    kMsgUserTitle = 63,
    kMsgUserText = 64,
    kMsgNameLabel = 66,
    kMsgCompanyLabel = 67,
    kMsgConfirmIntro = 70,
    kMsgConfirmClosing = 71,
};
enum : int { kUserText = 45, kNameLabel = 10, kCompanyLabel = 11, kNameEdit = 20, kCompanyEdit = 21 };
static const WPARAM kFieldLimit = 259;

// One of the two fields.
struct FieldSpec {
    uint32_t shownBit, requiredBit;
    int label, edit, labelMessage;
    ByteString SetupState::*value;
};
const FieldSpec kFields[2] = {
    {kUserNameShown, kUserNameRequired, kNameLabel, kNameEdit, kMsgNameLabel, &SetupState::UserName},
    {kUserCompanyShown, kUserCompanyRequired, kCompanyLabel, kCompanyEdit, kMsgCompanyLabel, &SetupState::UserCompany},
};

bool IsShown(const FieldSpec& f) { return (g_Setup.Toc.UserInfoFields & f.shownBit) != 0; }
bool IsRequired(const FieldSpec& f) { return (g_Setup.Toc.UserInfoFields & f.requiredBit) != 0; }

struct UserInfoPage : StandardPage {
    bool Initialising = false;
    bool Valid[2] = {true, true};

    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        Initialising = true;
        InitStandard(window, kMsgUserTitle);
        SetTextFromMessage(window, kUserText, kMsgUserText);
        for (int i = 0; i < 2; i++) {
            const FieldSpec& f = kFields[i];
            ByteString label = UserFieldLabel(g_Setup.Message(f.labelMessage, ""), IsRequired(f));
            if (HWND l = GetDlgItem(window, f.label)) SetWindowTextA(l, label.CStr());
            HWND edit = GetDlgItem(window, f.edit);
            if (edit) SendMessageA(edit, EM_SETLIMITTEXT, kFieldLimit, 0);
            if (IsShown(f)) {
                ByteString value = g_Setup.*f.value;
                if (edit) SetWindowTextA(edit, value.Length ? value.CStr() : "");
                Valid[i] = !(IsRequired(f) && ItemText(f.edit).Length == 0);
            } else {
                ShowItem(f.label, false);
                ShowItem(f.edit, false);
                Valid[i] = true;
            }
        }
        EnableNext();
        Initialising = false;
        return true;
    }

    // Next is enabled exactly when both fields are valid (and the
    // template's own required controls are filled).
    void EnableNext() {
        bool filled = Valid[0] && Valid[1];
        for (int32_t i = 0; i < Required.Count && filled; i++)
            filled = RequiredControlFilled((const PageControl*)Required.At(i));
        if (HWND next = Item(kButtonNext)) EnableWindow(next, filled);
    }

    // Next, Back and Cancel as every page. Any other command (the page
    // window procedure has just set Next by the template's required
    // controls alone) sets Next again by the fields; a changed edit of a
    // shown, required field decides its field's validity first. Nothing
    // while the page is being filled.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code == 0 && (id == kButtonNext || id == kButtonBack || id == kButtonCancel))
            return StandardPage::OnCommand(wParam, lParam);
        if (Initialising) return false;
        for (int i = 0; i < 2; i++) {
            const FieldSpec& f = kFields[i];
            if (code == EN_CHANGE && id == f.edit && IsShown(f) && IsRequired(f)) Valid[i] = ItemText(f.edit).Length > 0;
        }
        EnableNext();
        return code == 0;
    }

    void StoreUserFields() {
        for (const FieldSpec& f : kFields)
            if (IsShown(f)) g_Setup.*f.value = ItemText(f.edit);
    }

    // Stores the fields; with the confirmation setting the user sees them
    // again and may stay on the page.
    bool BeforeNext() override {
        StoreUserFields();
        SetupState& s = g_Setup;
        if (!(s.Options & kOptConfirmUserInfo)) return true;
        UserField fields[2];
        for (int i = 0; i < 2; i++) {
            fields[i].Shown = IsShown(kFields[i]);
            fields[i].Label = s.Message(kFields[i].labelMessage, "");
            fields[i].Value = s.*kFields[i].value;
        }
        ByteString question =
            UserConfirmationText(s.Message(kMsgConfirmIntro, ""), fields, 2, s.Message(kMsgConfirmClosing, ""));
        return ShowMessage(Window, question.CStr(), s.WizardTitle.CStr(), kMbYesNo | kMbIconQuestion) != kIdNo;
    }

    void BeforeBack() override { StoreUserFields(); }
};

}  // namespace

WizardPage* NewUserInfoPage() { return new UserInfoPage; }
