// The program-group page (type 8): the Start-menu folder of the shortcuts,
// typed or picked among the folders that exist there.
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

enum : int { kMsgGroupTitle = 83, kMsgGroupText = 84, kMsgGroupLabel = 85 };
enum : int { kGroupEdit = 10, kGroupList = 11 };
static const WPARAM kGroupLimit = 210;

const char* const kGroupFallbacks[] = {
    "The program group contains two backslashes in a row.",                       // 86
    "The program group contains a character that is not allowed in a folder name.",  // 87
};

// Adds every sub-folder name of `folder` (what <ProgramsNt> or <Programs>
// expands to) into list box 11, unless the list holds it already (case
// ignored).
void AddSubfolders(HWND list, const ByteString& folder) {
    if (folder.Length == 0) return;
    ByteString pattern = folder;
    pattern.Append("\\*.*");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.CStr(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !found.cFileName[0] || found.cFileName[0] == '.')
            continue;
        if (SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)found.cFileName) == LB_ERR)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

struct ProgramGroupPage : StandardPage {
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetupState& s = g_Setup;
        InitStandard(window, kMsgGroupTitle);
        SetTextFromMessage(window, 30, kMsgGroupText);
        SetTextFromMessage(window, 31, kMsgGroupLabel);
        if (HWND edit = GetDlgItem(window, kGroupEdit)) {
            SendMessageA(edit, EM_SETLIMITTEXT, kGroupLimit, 0);
            SetWindowTextA(edit, s.ProgramGroup.Length ? s.ProgramGroup.CStr() : "");
        }
        if (HWND list = GetDlgItem(window, kGroupList)) {
            AddSubfolders(list, s.ProgramsDirNt);
            if (!(s.Options & kOptAllUsersStartMenu) && s.IsNT) AddSubfolders(list, s.ProgramsDir);
        }
        return true;
    }

    // A group picked in the list goes into the edit (with the product's
    // folder name unless the picked folder is kept as it is).
    bool OnControl(int id, int code) override {
        if (id != kGroupList || code != LBN_SELCHANGE) return false;
        HWND list = Item(kGroupList);
        LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (i == LB_ERR) return true;
        LRESULT n = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)i, 0);
        if (n == LB_ERR) return true;
        ByteString item;
        item.Resize((uint32_t)n + 1);
        n = SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)item.Data);
        item.Resize(n > 0 ? (uint32_t)n : 0);
        SetupState& s = g_Setup;
        ByteString text = GroupFromListItem(item, (s.Options & kOptKeepBrowsedFolder) != 0, s.AppNameSafe);
        SetWindowTextA(Item(kGroupEdit), text.CStr());
        return true;
    }

    bool BeforeNext() override {
        ByteString group;
        int32_t r = CheckProgramGroup(ItemText(kGroupEdit), group);
        if (r != kGroupOk) {
            ShowMessage(Window, g_Setup.Message(r, kGroupFallbacks[r - kGroupDoubleBackslash]), nullptr, kMbOk);
            return false;
        }
        g_Setup.ProgramGroup = group;
        return true;
    }

    // Back keeps the typed group only when Next would take it, in the form
    // Next stores: a refused name never becomes the program group.
    void BeforeBack() override {
        ByteString group;
        if (CheckProgramGroup(ItemText(kGroupEdit), group) == kGroupOk) g_Setup.ProgramGroup = group;
    }
};

}  // namespace

WizardPage* NewProgramGroupPage() { return new ProgramGroupPage; }
