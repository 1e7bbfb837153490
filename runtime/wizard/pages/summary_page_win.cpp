// The summary page (type 11): what will be installed, where, and the space
// it takes, in a read-only edit (the text is BuildSummary's).
#include "foundation/state/setup_state.h"
#include "text/value_format.h"
#include "text/variables.h"
#include "wizard/page_sequence.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"
#include "wizard/wizard.h"

namespace {

enum : int { kMsgSummaryTitle = 102, kSummaryEdit = 10 };
static const uint32_t kPageProgramGroup = 8;

const char* SummaryMessage(int32_t n) { return g_Setup.Message(n, ""); }

// The facts of the summary from the setup's state.
SummaryFacts CollectFacts() {
    SetupState& s = g_Setup;
    SummaryFacts f;
    f.Message = SummaryMessage;
    f.HasTypeOrComponentsPage = HasPageOfType(s.Res.Pages, kPageInstallType) || HasPageOfType(s.Res.Pages, kPageComponents);
    f.InstallType = s.SelectedInstallType;
    f.ComponentLines = s.ComponentSummary;
    FormatSize(s.RequiredSpaceTotal, f.RequiredSpace);
    FormatSize(s.DestinationFreeSpace, f.FreeSpace);
    f.InstallDir = s.InstallDir;
    f.HasShortcutsOrGroupPage = s.Toc.Shortcuts.Count > 0 || HasPageOfType(s.Res.Pages, kPageProgramGroup);
    f.ProgramGroup = s.ProgramGroup;
    const char* extra = GetVariableText("<SummaryExtraInfo>");
    f.HasExtraInfo = extra != nullptr;
    if (extra) f.ExtraInfo.Assign(extra);
    return f;
}

struct SummaryPage : StandardPage {
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        InitStandard(window, kMsgSummaryTitle);
        HWND edit = GetDlgItem(window, kSummaryEdit);
        if (!edit) return true;
        int tab = 12;  // dialog units: the components' indent
        SendMessageA(edit, EM_SETTABSTOPS, 1, (LPARAM)&tab);
        ByteString text = BuildSummary(CollectFacts());
        SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
        SetWindowTextA(edit, text.CStr());
        SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
        return true;
    }
};

}  // namespace

WizardPage* NewSummaryPage() { return new SummaryPage; }
