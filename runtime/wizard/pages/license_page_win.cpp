// The license page (type 3) and the readme page (type 4): a text of the
// package in the language of the loaded set, shown in a (rich) edit, and a
// button that prints it. The two differ only in the table they read, their
// messages and controls, and Next's caption.
#include <richedit.h>

#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "format/toc_bits.h"
#include "wizard/page_texts.h"
#include "wizard/pages/pages.h"
#include "wizard/pages/standard_page.h"

namespace {

// What tells the license page from the readme page.
struct TextPageKind {
    int titleMessage;
    int labels;           // first of two label messages on controls 10 and 11; 0 for none
    int textControl;
    uint32_t present, offset, count;  // header words of the text table
    uint32_t plainTextOption;
    int readErrorMessage;
    bool installCaption;  // Next may read "install" (the license page keeps its own caption)
    const char* documentName;
    const char* readErrorFallback;
};
const TextPageKind kLicense = {18, 19, 12, layout::hdr::kLicensePresent, layout::hdr::kLicenseOffset,
                               layout::hdr::kLicenseVariants, kOptLicensePlainText, 21, false,
                               "License agreement", "Couldn't read the license agreement."};
const TextPageKind kReadme = {22, 0, 10, layout::hdr::kReadmePresent, layout::hdr::kReadmeOffset,
                              layout::hdr::kReadmeVariants, kOptReadmePlainText, 23, true,
                              "Readme", "Couldn't read the readme text."};

enum : int { kPrintButton = 100, kMsgLicenseAccept = 7 };

enum : int32_t { kTextShown = 1, kTextLeave = 0, kTextReadError = -1 };

// The table's bytes: `count` entries from `offset` of the executable, each
// (u32 language id, u32 length, bytes). The entries' lengths are checked
// against the file before anything is loaded.
bool ReadTextTable(uint32_t offset, uint32_t count, ByteString& table) {
    const char* path = g_Setup.ExePath.CStr();
    FileHandle f = FileOpenRead(path);
    if (!f) return false;
    uint32_t size = FileSize(f);
    uint32_t p = offset;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; i++) {
        uint8_t head[8];
        ok = p <= size && size - p >= 8 && FileSeek(f, p) && FileRead(f, head, 8) == 8;
        if (!ok) break;
        uint32_t length = (uint32_t)head[4] << 24 | (uint32_t)head[5] << 16 | (uint32_t)head[6] << 8 | head[7];
        ok = length <= size - p - 8;
        p += 8 + length;
    }
    FileClose(f);
    if (!ok) return false;
    if (p == offset) return true;
    return table.LoadFileRange(path, offset, p - offset) == 1 && table.Length == p - offset;
}

// The text for the loaded language: kTextShown with `text` (empty when the
// package has none), kTextLeave when the control keeps the template's
// text, kTextReadError when the table cannot be read.
int32_t LoadPageText(const TextPageKind& k, ByteString& text) {
    const ByteString& h = g_Setup.PackageHeader;
    text.Clear();
    if (h.ReadU32BE(k.present) == 0) return kTextShown;
    uint32_t offset = h.ReadU32BE(k.offset), count = h.ReadU32BE(k.count);
    if (offset == 0 || count == 0) return kTextLeave;
    ByteString table;
    if (!ReadTextTable(offset, count, table)) return kTextReadError;
    int32_t r = SelectPageText(table, count, g_Setup.LanguageId, text);
    if (r == kPageTextDamaged) return kTextReadError;
    return r == kPageTextOk ? kTextShown : kTextLeave;
}

struct StreamSource {
    const ByteString* text;
    uint32_t at;
};

DWORD CALLBACK StreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    StreamSource* s = (StreamSource*)cookie;
    uint32_t left = s->text->Length - s->at;
    uint32_t n = (uint32_t)wanted < left ? (uint32_t)wanted : left;
    memcpy(buffer, s->text->Data + s->at, n);
    s->at += n;
    *given = (LONG)n;
    return 0;
}

struct TextPage : StandardPage {
    const TextPageKind& Kind;
    explicit TextPage(const TextPageKind& kind) : Kind(kind) {}

    bool OnInitDialog(HWND window, WPARAM, LPARAM) override {
        InitStandard(window, Kind.titleMessage, Kind.installCaption);
        if (!Kind.installCaption && g_Setup.Toc.LicenseAcceptCaption)
            SetTextFromMessage(window, kButtonNext, kMsgLicenseAccept);
        if (Kind.labels) {
            SetTextFromMessage(window, 10, Kind.labels);
            SetTextFromMessage(window, 11, Kind.labels + 1);
        }
        ByteString text;
        int32_t r = LoadPageText(Kind, text);
        if (r == kTextReadError)
            ShowError(window, g_Setup.Message(Kind.readErrorMessage, Kind.readErrorFallback), nullptr);
        else if (r == kTextShown)
            ShowText(text);
        return true;
    }

    // Into the text control: a rich edit gets the text streamed in, as RTF
    // unless the package marks the text as plain (as plain text then: a
    // rich edit would read "{\rtf" in a window text as RTF); any other
    // control gets it as window text. A read-only control is read-only
    // again afterwards.
    void ShowText(const ByteString& text) {
        PageControl* c = FindControlById(this, (uint32_t)Kind.textControl);
        if (!c || !c->Window) return;
        bool readOnly = (GetWindowLongA(c->Window, GWL_STYLE) & ES_READONLY) != 0;
        SendMessageA(c->Window, EM_SETREADONLY, FALSE, 0);
        if (c->Kind == kKindRichEdit) {
            StreamSource source = {&text, 0};
            EDITSTREAM stream = {(DWORD_PTR)&source, 0, StreamOut};
            WPARAM format = (g_Setup.Options & Kind.plainTextOption) ? SF_TEXT : SF_RTF;
            SendMessageA(c->Window, EM_STREAMIN, format, (LPARAM)&stream);
        } else {
            ByteString shown = text;
            SetWindowTextA(c->Window, shown.CStr());
        }
        if (readOnly) SendMessageA(c->Window, EM_SETREADONLY, TRUE, 0);
    }

    bool OnButton(int id) override {
        if (id != kPrintButton) return false;
        PrintTextControl(Window, Item(Kind.textControl), Kind.documentName);
        return true;
    }
};

}  // namespace

WizardPage* NewLicensePage() { return new TextPage(kLicense); }
WizardPage* NewReadmePage() { return new TextPage(kReadme); }
