// The language page (type 1): the language sets of the package in list box
// 10, the one of the user's interface language preselected; Next loads the
// chosen set, whose messages every later page shows.
#include "foundation/errors.h"
#include "format/language_set.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "package/language_set.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

enum : int { kLanguageList = 10, kLanguageText = 30 };
enum : int { kMsgWizardTitle = 8, kMsgWizardTitleUpdate = 9 };
const char* const kUnknownError = "Unknown error";
const char* const kLoadFailed = "Couldn't load language set!";

// The user interface's language: GetUserDefaultUILanguage where kernel32
// has it, else the locale text of the registry (NT: the default user's
// "Locale"; the Windows 95 family: "ResourceLocale" of the current user).
uint32_t UserInterfaceLanguage() {
    typedef LANGID(WINAPI * UiLanguageFn)();
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    UiLanguageFn uiLanguage = kernel ? (UiLanguageFn)(void*)GetProcAddress(kernel, "GetUserDefaultUILanguage") : nullptr;
    if (uiLanguage) return uiLanguage() & 0x3FF;
    bool nt = g_Setup.IsNT != 0;
    HKEY key;
    if (RegOpenKeyExA(nt ? HKEY_USERS : HKEY_CURRENT_USER,
                      nt ? ".DEFAULT\\Control Panel\\International" : "Control Panel\\desktop\\ResourceLocale", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char text[100] = {};
    DWORD size = sizeof text - 1, type = 0;
    LONG r = RegQueryValueExA(key, nt ? "Locale" : nullptr, nullptr, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ) return 0;
    return PrimaryLanguageFromLocaleText(text);
}

// Reads one big-endian word of the executable; false on a short read.
bool ReadWord(uint32_t offset, uint32_t& value) {
    ByteString w;
    if (w.LoadFileRange(g_Setup.ExePath.CStr(), offset, 4) != 1 || w.Length != 4) return false;
    value = w.ReadU32BE(0);
    return true;
}

// The names of the language sets in package order (ByteString*, owned by
// `names`); false on a read error.
bool ReadSetNames(PtrArray& names) {
    const ByteString& h = g_Setup.PackageHeader;
    uint32_t count = h.ReadU32BE(layout::hdr::kLanguageCount);
    uint32_t p = h.ReadU32BE(layout::hdr::kLanguageOffset);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t size, nameLength;
        if (!ReadWord(p + langset::kSizeWord, size) || !ReadWord(p + langset::kNameLength, nameLength)) return false;
        if (nameLength > size || size > 0xFFFFFFFFu - 4 - p) return false;
        ByteString* name = new ByteString;
        names.Insert(name, -1);
        if (nameLength && (name->LoadFileRange(g_Setup.ExePath.CStr(), p + langset::kName, nameLength) != 1 ||
                           name->Length != nameLength))
            return false;
        p += 4 + size;
    }
    return true;
}

void FreeNames(PtrArray& names) {
    for (int32_t i = 0; i < names.Count; i++) delete (ByteString*)names.At(i);
    names.Clear();
}

struct LanguagePage : StandardPage {
    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        SetupState& s = g_Setup;
        if (s.CurrentPageIndex < 1)
            if (HWND back = GetDlgItem(window, kButtonBack)) EnableWindow(back, FALSE);
        if (OwnWindow)
            SetWindowTextA(window, (s.Options & kOptCommonPageTitle) ? s.WindowTitle.CStr() : s.Toc.LanguagePageTitle.CStr());
        if (HWND text = GetDlgItem(window, kLanguageText)) SetWindowTextA(text, s.Toc.LanguagePageText.CStr());
        // No language is loaded yet: the buttons' captions are fixed.
        const struct {
            int id;
            const char* caption;
        } captions[] = {{kButtonNext, "&Next >"}, {kButtonBack, "< &Back"}, {kButtonCancel, "&Cancel"}};
        for (const auto& c : captions)
            if (HWND b = GetDlgItem(window, c.id)) SetWindowTextA(b, c.caption);

        PtrArray names;
        if (!ReadSetNames(names)) {
            FreeNames(names);
            FatalError(kUnknownError);
        }
        int32_t chosen =
            PreselectLanguageSet(names, UserInterfaceLanguage(), (int32_t)s.PackageHeader.ReadU32BE(layout::hdr::kLanguageStart));
        HWND list = GetDlgItem(window, kLanguageList);
        for (int32_t i = 0; list && i < names.Count; i++) {
            LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)((ByteString*)names.At(i))->CStr());
            if (item < 0) continue;
            SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)i);  // the set's index, whatever the list's order
            if (i == chosen) SendMessageA(list, LB_SETCURSEL, (WPARAM)item, 0);
        }
        FreeNames(names);
        return true;
    }

    // Loads the chosen set; a set that does not load keeps the user here.
    bool BeforeNext() override {
        HWND list = Item(kLanguageList);
        LRESULT item = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
        if (item == LB_ERR) return false;
        uint32_t index = (uint32_t)SendMessageA(list, LB_GETITEMDATA, (WPARAM)item, 0);
        SetupState& s = g_Setup;
        if (!LoadLanguageSet(index)) {
            ShowError(Window, kLoadFailed, nullptr);
            return false;
        }
        int titleMessage = (s.Toc.PackageKind & kKindUpdate) ? kMsgWizardTitleUpdate : kMsgWizardTitle;
        const char* values[] = {s.Toc.AppName.CStr()};
        s.WizardTitle = FillPlaces(s.Message(titleMessage, "%s"), values, 1);
        return true;
    }
};

}  // namespace

WizardPage* NewLanguagePage() { return new LanguagePage; }
