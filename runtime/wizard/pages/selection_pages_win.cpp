// The installation-type page (type 9: Typical, Minimal, Custom) and the
// components page (type 10: the component tree with check images and the
// space the selection needs). The tree's rules are portable
// (wizard/components.h); this file shows them in a tree view whose item
// images are the node states (the program's check-box strip, resource 127:
// clear, ticked, fixed, partly ticked).
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "engine/shared/progress.h"
#include "format/package_layout.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "package/resource_records.h"
#include "resources/resource_ids.h"
#include "text/value_format.h"
#include "text/variables.h"
#include "wizard/components.h"
#include "wizard/page_engine.h"
#include "wizard/page_sequence.h"
#include "wizard/pages/pages.h"
#include "wizard/wizard.h"

namespace {

// Each type has two consecutive messages: its number goes on the radio button and the next one on
// the label beside it, so Typical uses 90 and 91, Minimal 92 and 93, Custom 94 and 95.
enum : int {
    kMsgTypeTitle = 88, kMsgTypeText = 89, kMsgTypical = 90, kMsgMinimal = 92, kMsgCustom = 94,
    kMsgTypeNoSpace = 96, kMsgComponentsTitle = 97,
};
// These values are stored in SelectedInstallType and published as <IT_Type>, so renumbering them
// changes what readers of that variable see.
static const uint32_t kInstallMinimal = 1, kInstallTypical = 2;
// The tree and the Typical radio share id 10 without a clash, because each id is looked up in its
// own page.
enum : int { kRadioTypical = 10, kRadioMinimal = 11, kRadioCustom = 12, kTreeControl = 10 };
enum : int { kLabelFree = 25, kLabelLeft = 26, kLabelDescription = 24 };

// A message's text (empty when the set leaves it out).
const char* Message(int n) { return g_Setup.MessageTable[n].CStr(); }

// Null when the page has no such control, so callers must test the result before using it.
HWND ControlWindow(WizardPage* page, int id) {
    PageControl* c = FindControlById(page, (uint32_t)id);
    return c ? c->Window : nullptr;
}

// The three buttons' captions, as every page has them.
void StandardButtons(HWND window) {
    SetTextFromMessage(window, kButtonBack, kMsgBackCaption);
    SetTextFromMessage(window, kButtonNext, kMsgNextCaption);
    SetTextFromMessage(window, kButtonCancel, kMsgCancelCaption);
    // Has to follow the plain Next caption, which would otherwise overwrite the install caption.
    if (NextRecordIsProgress(g_Wizard)) SetTextFromMessage(window, kButtonNext, kMsgInstallCaption);
}

// <IT_Typical>, <IT_Minimal>, <IT_Custom> ("1" for the chosen type) and
// <IT_Type> (its number).
void SetTypeVariables(uint32_t type) {
    // Type 2 sets Typical to 1, the other two flags to 0 and <IT_Type> to 2. The zeros are written
    // too, so a flag from an earlier choice doesn't linger.
    SetVariableNumber("<IT_Typical>", type == kInstallTypical ? 1 : 0);
    SetVariableNumber("<IT_Minimal>", type == kInstallMinimal ? 1 : 0);
    SetVariableNumber("<IT_Custom>", type == kInstallCustom ? 1 : 0);
    SetVariableNumber("<IT_Type>", (int32_t)type);
}

// ------------------------------------------------------------ installation type

struct InstallTypePage : WizardPage {
    // A radio button missing from the template counts as not ticked.
    bool Ticked(int id) {
        HWND w = ControlWindow(this, id);
        return w && SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Typical is the fallback: it results when neither of the other two is ticked, even if no
    // button is.
    uint32_t ChosenType() {
        return Ticked(kRadioMinimal) ? kInstallMinimal : Ticked(kRadioCustom) ? kInstallCustom : kInstallTypical;
    }

    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        StandardButtons(window);
        SetPageTitle(window, kMsgTypeTitle);
        static const int kTexts[][2] = {{30, kMsgTypeText}, {kRadioTypical, kMsgTypical}, {25, kMsgTypical + 1},
                                        {kRadioMinimal, kMsgMinimal}, {27, kMsgMinimal + 1},
                                        {kRadioCustom, kMsgCustom}, {26, kMsgCustom + 1}};
        for (const auto& t : kTexts) SetTextFromMessage(window, t[0], t[1]);
        uint32_t type = g_Setup.SelectedInstallType;
        // A stored type that is neither Minimal nor Custom shows as Typical, matching the fallback
        // in ChosenType.
        int radio = type == kInstallMinimal ? kRadioMinimal : type == kInstallCustom ? kRadioCustom : kRadioTypical;
        // Every button gets an explicit state, because BM_SETCHECK doesn't clear the other buttons
        // of the group.
        for (int id : {kRadioTypical, kRadioMinimal, kRadioCustom})
            if (HWND w = ControlWindow(this, id)) SendMessageA(w, BM_SETCHECK, id == radio ? BST_CHECKED : 0, 0);
        g_Setup.WizardHasSelectionPages = 1;
        return true;
    }

    // Next: Minimal and Typical take the header's sizes and totals (Typical
    // only when it fits the destination drive); Custom leaves them to the
    // components page. The page may be destroyed inside GoNext or GoBack.
    bool OnCommand(WPARAM wParam, LPARAM) override {
        // The high word is the notification code, and 0 is a button click. Other notifications are
        // left unhandled.
        if (HIWORD(wParam) != 0) return false;
        SetupState& s = g_Setup;
        switch (LOWORD(wParam)) {
            case kButtonNext: {
                uint32_t type = ChosenType();
                if (type == kInstallTypical) {
                    uint64_t typical = s.PackageHeader.ReadU32BE(layout::hdr::kSpaceTypical);
                    // The header word has 32 bits, so a drive with 4 GiB or more free passes
                    // whatever the package needs. With 200 MB free and 300 MB needed, the message
                    // appears and the page stays open, with nothing stored yet.
                    if (s.DestinationFreeSpace < (4ull << 30) && s.DestinationFreeSpace < typical) {
                        ShowMessage(Window, Message(kMsgTypeNoSpace), nullptr, MB_OK | MB_ICONEXCLAMATION);
                        return true;
                    }
                }
                s.SelectedInstallType = type;
                if (type != kInstallCustom) TakeHeaderTotals();
                SetTypeVariables(type);
                ClosePage(this, false);
                WizardGoNext();
                break;
            }
            case kButtonBack:
                // Back remembers the choice without the space check or the totals; those are taken
                // only on Next.
                s.SelectedInstallType = ChosenType();
                SetTypeVariables(s.SelectedInstallType);
                ClosePage(this, false);
                WizardGoBack();
                break;
            case kButtonCancel:
                if (ConfirmExit()) {
                    ClosePage(this, true);
                    EndAfterCancel(kCancelCustomPage);
                }
                break;
        }
        return true;
    }
};

// ------------------------------------------------------------ components

// comctl32 is loaded at run time (it is not imported): its image-list calls.
typedef HIMAGELIST(WINAPI* ImageListCreateFn)(int, int, UINT, int, int);
typedef int(WINAPI* ImageListAddFn)(HIMAGELIST, HBITMAP, HBITMAP);
typedef BOOL(WINAPI* ImageListDestroyFn)(HIMAGELIST);

// Only finds a comctl32 already loaded in the process and adds no reference, so there is nothing
// to free. Null means the DLL or the function isn't there, and callers then do without it.
FARPROC CommonControl(const char* name) {
    HMODULE m = GetModuleHandleA("comctl32.dll");
    return m ? GetProcAddress(m, name) : nullptr;
}

// Lookup callback for the table parser. A missing variable returns false and leaves *value
// untouched, so it can be told apart from one that holds 0.
bool FindNumberVariable(const ByteString& name, int32_t* value) {
    ByteString text = name;
    if (FindVariable(text.CStr()) < 0) return false;
    *value = GetVariableNumber(text.CStr());
    return true;
}
// Counterpart of FindNumberVariable, which StoreChoice hands to StoreSelection for writing
// variables.
void SetNumberVariable(const ByteString& name, int32_t value) {
    ByteString text = name;
    SetVariableNumber(text.CStr(), value);
}

bool WizardHasLanguagePage() {
    const PtrArray& pages = g_Setup.Res.Pages;
    for (int32_t i = 0; i < pages.Count; i++)
        if (((PageRecord*)pages.At(i))->Type == kPageLanguage) return true;
    return false;
}

// The user's monetary thousands separator, as the space figures use it.
char LocaleSeparator() {
    char text[8];
    // GetLocaleInfoA returns 0 on failure; null is then passed on instead of the unfilled buffer.
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHOUSANDSEP, text, sizeof text);
    return ThousandsSeparatorFrom(n > 0 ? text : nullptr);
}

// One index ties everything together: node i of Tree is Items[i], and its tree-view item carries i
// in lParam. OnInitDialog parses the table into Tree and inserts the items, and notifications
// change Tree. The view keeps no check state of its own but asks for each image when it draws.
// Next and Back write the result to the setup state.
struct ComponentsPage : WizardPage {
    ComponentTree Tree;
    PtrArray Items;  // HTREEITEM per node, insertion order (not owned)
    HWND TreeWindow = nullptr;
    // Owned by the page, because a tree view doesn't destroy its normal image list.
    HIMAGELIST Images = nullptr;
    // -1 while nothing is selected; Toggle and ShowDescription then do nothing.
    int32_t SelectedNode = -1;

    ~ComponentsPage() override { Release(); }

    // Runs on leaving the page and again from the destructor; clearing Images makes the second
    // call do nothing. The list is detached first so that the tree never draws from a destroyed
    // one, and IsWindow covers a tree window that is already gone.
    void Release() {
        if (Images) {
            if (TreeWindow && IsWindow(TreeWindow)) SendMessageA(TreeWindow, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
            if (auto destroy = (ImageListDestroyFn)(void*)CommonControl("ImageList_Destroy")) destroy(Images);
            Images = nullptr;
        }
    }

    // The four 13 x 13 state images from the check-box strip.
    void SetImages() {
        // If a function, the strip or the list is unavailable, Images stays null and the tree
        // works without state pictures.
        auto create = (ImageListCreateFn)(void*)CommonControl("ImageList_Create");
        auto add = (ImageListAddFn)(void*)CommonControl("ImageList_Add");
        if (!create || !add) return;
        HBITMAP strip = (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_CHECKBOXES), IMAGE_BITMAP,
                                            0, 0, LR_CREATEDIBSECTION);
        if (!strip) return;
        Images = create(13, 13, ILC_COLOR24, 4, 0);
        // The strip is cut into images 13 pixels wide, numbered from the left, so 52 pixels give
        // images 0 to 3. A node's State is used directly as that number.
        if (Images) add(Images, strip, nullptr);
        // ImageList_Add copies the pixels, so the bitmap can go at once.
        DeleteObject(strip);
        if (Images) SendMessageA(TreeWindow, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)Images);
    }

    // Relies on parents coming before their children in Tree: a node with Parent 2 reads Items[2],
    // which must already be filled.
    void InsertNodes() {
        for (int32_t i = 0; i < Tree.Count(); i++) {
            ComponentNode* n = Tree.Node(i);
            TVINSERTSTRUCTA in = {};
            in.hParent = n->Parent >= 0 ? (HTREEITEM)Items.At(n->Parent) : TVI_ROOT;
            in.hInsertAfter = TVI_LAST;
            in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
            in.item.pszText = (char*)n->Label.CStr();
            // Makes the tree send TVN_GETDISPINFO whenever it needs the image, so a changed state
            // needs only a repaint.
            in.item.iImage = in.item.iSelectedImage = I_IMAGECALLBACK;
            in.item.lParam = i;
            HTREEITEM item = (HTREEITEM)SendMessageA(TreeWindow, TVM_INSERTITEMA, 0, (LPARAM)&in);
            if (!item) FatalError("TreeView_InserItem failed");
            // Appending keeps the position in Items equal to the node index.
            Items.Insert(item, Items.Count);
        }
        // A second pass, because an item can't be expanded before its children exist.
        for (int32_t i = 0; i < Tree.Count(); i++)
            if (Tree.Node(i)->Children) SendMessageA(TreeWindow, TVM_EXPAND, TVE_EXPAND, (LPARAM)Items.At(i));
    }

    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetupState& s = g_Setup;
        SetTextFromMessage(window, kButtonBack, kMsgBackCaption);
        TreeWindow = ControlWindow(this, kTreeControl);
        if (!TreeWindow) FatalError("Invalid dialog template or tree-view creation failed.");
        SetImages();
        SetPageTitle(window, kMsgComponentsTitle);
        StandardButtons(window);
        static const int kTexts[][2] = {{30, 98}, {33, 99}, {31, 100}, {32, 101}};
        for (const auto& t : kTexts) SetTextFromMessage(window, t[0], t[1]);
        LONG style = GetWindowLongA(TreeWindow, GWL_STYLE);
        bool rootLines = (s.Options & kOptComponentTreeRootLines) != 0;
        SetWindowLongA(TreeWindow, GWL_STYLE, rootLines ? style | TVS_LINESATROOT : style & ~TVS_LINESATROOT);
        // Showing this page makes the type Custom, whatever was stored before.
        s.SelectedInstallType = kInstallCustom;
        s.WizardHasSelectionPages = 1;
        ByteString table;
        const ByteString& h = s.PackageHeader;
        uint32_t length = h.ReadU32BE(layout::hdr::kComponentLength);
        // A length of 0 skips the load and hands the parser an empty table.
        if (length && table.LoadFileRange(s.ExePath.CStr(), h.ReadU32BE(layout::hdr::kComponentOffset), length) != 1)
            FatalError("Unknown error");
        // The totals stay zero until Next stores the selection's own, so going Back leaves them at
        // zero.
        s.ProgressTotalSlides = s.ProgressTotalMusic = s.ProgressTotalFiles = 0;
        ComponentPresets presets;
        // A selection stored on an earlier visit is offered to the parser; null means there is
        // none yet.
        presets.Previous = s.ComponentSelected.Length ? &s.ComponentSelected : nullptr;
        presets.HasLanguagePage = WizardHasLanguagePage();
        presets.LanguageId = s.LanguageId;
        presets.FindNumber = FindNumberVariable;
        presets.FormatSize = FormatSize;
        if (ParseComponentTable(table, h.ReadU32BE(layout::hdr::kComponentCount), presets, Tree) != kComponentsOk)
            FatalError("Unknown error");
        InsertNodes();
        if (Tree.Count()) {
            SelectedNode = 0;
            SendMessageA(TreeWindow, TVM_SELECTITEM, TVGN_CARET, (LPARAM)Items.At(0));
        }
        UpdateSpace(false);
        ShowDescription();
        return true;
    }

    // The figures: 25 the free space, 26 what is left after the selection,
    // both in KiB; Next only while the selection fits. Storing keeps the
    // required space and the three totals for the installation.
    bool UpdateSpace(bool store) {
        SetupState& s = g_Setup;
        SpaceFigures f = ComputeSpace(Tree);
        uint64_t free = s.DestinationFreeSpace;
        char separator = LocaleSeparator();
        ByteString text;
        // The figures are unsigned, so the difference is held at 0 instead of wrapping. With 5000
        // free and 8000 required it shows 0 and Next is disabled; with 8000 free it also shows 0,
        // but Next is enabled.
        FormatKilobytes(free > f.Required ? free - f.Required : 0, separator, text);
        if (HWND w = ControlWindow(this, kLabelLeft)) SetWindowTextA(w, text.CStr());
        FormatKilobytes(free, separator, text);
        if (HWND w = ControlWindow(this, kLabelFree)) SetWindowTextA(w, text.CStr());
        bool fits = free >= f.Required;
        if (HWND next = ControlWindow(this, kButtonNext)) EnableWindow(next, fits);
        // Stores even when the selection doesn't fit; the caller must look at the result before
        // moving on.
        if (store) {
            s.RequiredSpaceTotal = f.Required;
            s.ProgressTotalSlides = f.TotalA;
            s.ProgressTotalMusic = f.TotalB;
            s.ProgressTotalFiles = f.TotalC;
        }
        return fits;
    }

    void ShowDescription() {
        HWND w = ControlWindow(this, kLabelDescription);
        if (w && SelectedNode >= 0 && SelectedNode < Tree.Count())
            SetWindowTextA(w, Tree.Node(SelectedNode)->Description.CStr());
    }

    // Linear search; a null or unknown item gives -1, which Toggle ignores.
    int32_t NodeOfItem(HTREEITEM item) {
        for (int32_t i = 0; i < Items.Count; i++)
            if ((HTREEITEM)Items.At(i) == item) return i;
        return -1;
    }

    // A refused toggle changes nothing and skips the repaint. Otherwise the whole tree is redrawn,
    // so each visible node shows its current state.
    void Toggle(int32_t node) {
        if (node < 0 || !ToggleComponent(Tree, node)) return;
        InvalidateRect(TreeWindow, nullptr, FALSE);  // the images are asked for again
    }

    // The tree's notifications: images are the states; a click on an
    // item's icon or the space key toggles; every change recomputes the
    // figures at once.
    bool OnNotify(WPARAM, LPARAM lParam) override {
        NMHDR* n = (NMHDR*)lParam;
        if (!n || n->hwndFrom != TreeWindow) return false;
        switch (n->code) {
            // Returns before the figures are recomputed, since this arrives during drawing. A
            // State of 1 picks the second image, the ticked box.
            case TVN_GETDISPINFOA: {
                TVITEMA& item = ((NMTVDISPINFOA*)lParam)->item;
                int32_t node = (int32_t)item.lParam;
                if (node >= 0 && node < Tree.Count()) {
                    item.iImage = item.iSelectedImage = Tree.Node(node)->State;
                }
                return false;
            }
            case TVN_SELCHANGEDA:
                SelectedNode = NodeOfItem(((NMTREEVIEWA*)lParam)->itemNew.hItem);
                break;
            case NM_CLICK:
            // Handled like a single click, so the second of two quick clicks toggles as well.
            case NM_DBLCLK: {
                TVHITTESTINFO hit = {};
                // The notification carries no position, so the cursor's is used, converted to the
                // tree's client coordinates as the hit test requires.
                GetCursorPos(&hit.pt);
                ScreenToClient(TreeWindow, &hit.pt);
                SendMessageA(TreeWindow, TVM_HITTEST, 0, (LPARAM)&hit);
                if (hit.hItem && (hit.flags & TVHT_ONITEMICON)) Toggle(NodeOfItem(hit.hItem));
                break;
            }
            case TVN_KEYDOWN:
                // Other keys return here and keep their normal effect in the tree, such as moving
                // the selection.
                if (((NMTVKEYDOWN*)lParam)->wVKey != VK_SPACE) return false;
                Toggle(SelectedNode);
                break;
            default:
                return false;
        }
        UpdateSpace(false);
        ShowDescription();
        // False even after a toggle, so the tree's default handling still runs.
        return false;
    }

    void StoreChoice() {
        StoreSelection(Tree, g_Setup.ComponentSelected, g_Setup.ComponentSummary, SetNumberVariable);
    }

    bool OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) != 0) return false;
        switch (LOWORD(wParam)) {
            case kButtonNext:
                // Checked again: the figures may be older than the last toggle.
                if (!UpdateSpace(true)) return true;
                // The choice is saved and the images are released before ClosePage, while the tree
                // and its window still exist; the page may be gone once the wizard moves on.
                StoreChoice();
                Release();
                ClosePage(this, false);
                WizardGoNext();
                break;
            case kButtonBack:
                // Back keeps the choice even if it doesn't fit, because only Next depends on the
                // space.
                StoreChoice();
                Release();
                ClosePage(this, false);
                WizardGoBack();
                break;
            case kButtonCancel:
                if (ConfirmExit()) {
                    // Cancel drops the choice: nothing is written to the setup state.
                    Release();
                    ClosePage(this, true);
                    EndAfterCancel(kCancelCustomPage);
                }
                break;
        }
        return true;
    }
};

}  // namespace

WizardPage* NewInstallTypePage() { return new InstallTypePage; }
// The new page is only an empty shell: Tree, Items and TreeWindow are filled in by OnInitDialog.
WizardPage* NewComponentsPage() { return new ComponentsPage; }
