/*
 * Prepares the text and choices that the wizard's pages present: the language to preselect, a page
 * text by language, the program group's name, the user-data labels and confirmation, the summary,
 * and the finish page's options. The functions keep no state between calls; they work from their
 * arguments and the constant language table, and hand results back by value or through `out` with
 * a status. Two pairs chain: the number read from a locale text is what the language preselection
 * takes, and the finish options have to be adjusted for pending replacements before they are laid
 * out.
 */
#include "wizard/page_texts.h"

#include <cstring>

namespace {

struct LanguageName {
    uint32_t primary;
    const char* name;
};
const LanguageName kLanguageNames[] = {
    {0x07, "German"},  {0x08, "Greek"},     {0x09, "English"},    {0x0A, "Spanish"},
    {0x0B, "Finnish"}, {0x0C, "French"},    {0x0E, "Hungarian"},  {0x10, "Italian"},
    {0x13, "Dutch"},   {0x15, "Polish"},    {0x16, "Portuguese"}, {0x19, "Russian"},
    {0x1A, "Serbian"}, {0x1D, "Swedish"},   {0x1F, "Turkish"},    {0x22, "Ukrainian"},
};

// Returns -1 for any other character, which makes the locale parser reject the whole text: "0x409"
// fails at the x.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The test for zero comes first because strchr also finds the string's terminator and would report
// a zero byte as a bad character.
bool IsGroupBadCharacter(uint8_t c) { return c && strchr("|*/><?\":", c) != nullptr; }

// Trailing backslashes and blanks cut.
void CutTrailing(ByteString& s) {
    uint32_t n = s.Length;
    while (n > 0 && (s.Data[n - 1] == '\\' || s.Data[n - 1] == ' ')) n--;
    s.Resize(n);
}

}  // namespace

const char* PrimaryLanguageName(uint32_t primaryLanguage) {
    for (const LanguageName& l : kLanguageNames)
        if (l.primary == primaryLanguage) return l.name;
    return nullptr;
}

uint32_t PrimaryLanguageFromLocaleText(const char* text) {
    if (!text || !text[0]) return 0;
    uint32_t value = 0;
    int digits = 0;
    for (const char* p = text; *p; p++) {
        int d = HexDigit(*p);
        // More than eight digits would shift the first ones out of the 32-bit value, so such a
        // text counts as unreadable, like one with a foreign character.
        if (d < 0 || ++digits > 8) return 0;
        value = value << 4 | (uint32_t)d;
    }
    // The low ten bits of a language identifier are its primary language, the rest the
    // sublanguage: "0409" becomes 0x409, then 0x009, English.
    return value & 0x3FFu;
}

int32_t PreselectLanguageSet(const PtrArray& names, uint32_t primaryLanguage, int32_t defaultIndex) {
    const char* english = PrimaryLanguageName(primaryLanguage);
    // A language outside the table, including the 0 of an unreadable locale, leaves the default.
    if (!english) return defaultIndex;
    int32_t chosen = defaultIndex;
    for (int32_t i = 0; i < names.Count; i++) {
        const ByteString* name = (const ByteString*)names.At(i);
        // Searches for the English name anywhere in the entry, so "German (Austria)" matches too.
        // Null entries are skipped but keep their place in the index.
        if (name && name->Find(english, 0, false) != kNotFound) chosen = i;  // the last match wins
    }
    return chosen;
}

// Walks `count` rows, each a big-endian language id, a big-endian length and that many bytes. An
// exact match returns at once, so damage behind it goes unnoticed; the text with id 0 is the
// fallback. `out` is written only when the result is kPageTextOk.
int32_t SelectPageText(const ByteString& table, uint32_t count, uint32_t languageId, ByteString& out) {
    uint32_t pos = 0;
    bool haveAny = false;
    ByteString any;
    for (uint32_t i = 0; i < count; i++) {
        // `pos` never passes the length, so this subtraction cannot wrap. Comparing against what
        // is left, here and for `n`, also avoids the overflow that `pos + n` could have.
        if (table.Length - pos < 8) return kPageTextDamaged;
        uint32_t id = table.ReadU32BE(pos);
        uint32_t n = table.ReadU32BE(pos + 4);
        pos += 8;
        if (n > table.Length - pos) return kPageTextDamaged;
        if (id == languageId) {
            out.AssignBytes(table.Data + pos, n);
            return kPageTextOk;
        }
        if (id == 0) {
            // Only remembered, since a later row may still match exactly. Of several rows with id
            // 0 the last one is kept.
            any.AssignBytes(table.Data + pos, n);
            haveAny = true;
        }
        pos += n;
    }
    if (!haveAny) return kPageTextNone;
    out = any;
    return kPageTextOk;
}

int32_t CheckProgramGroup(const ByteString& text, ByteString& out) {
    if (text.Length == 0) {
        out.Clear();
        return kGroupOk;
    }
    for (uint32_t i = 0; i < text.Length; i++) {
        if (IsGroupBadCharacter(text.Data[i])) return kGroupBadCharacter;
        if (i > 0 && text.Data[i] == '\\' && text.Data[i - 1] == '\\') return kGroupDoubleBackslash;
    }
    uint32_t from = text.Data[0] == '\\' ? 1 : 0;
    out.AssignBytes(text.Data + from, text.Length - from);
    CutTrailing(out);
    return kGroupOk;
}

ByteString GroupFromListItem(const ByteString& item, bool keepAsChosen, const ByteString& defaultFolder) {
    ByteString out = item;
    if (keepAsChosen) return out;
    // "Games" with the default folder "App" gives "Games\App"; an empty item gives just "App",
    // without a leading backslash.
    if (out.Length) out.AppendByte('\\');
    out.Append(defaultFolder);
    return out;
}

ByteString UserFieldLabel(const char* message, bool required) {
    ByteString out(message ? message : "");
    out.Append(required ? " *:" : ":");
    return out;
}

ByteString UserConfirmationText(const char* intro, const UserField* fields, int32_t count, const char* closing) {
    ByteString out(intro ? intro : "");
    out.Append("\r\n");
    for (int32_t i = 0; i < count; i++) {
        if (!fields[i].Shown) continue;
        // The line break comes before each field, so together with the one after the intro it
        // leaves a blank line above the first field and none between fields.
        out.Append("\r\n");
        out.Append(fields[i].Label ? fields[i].Label : "");
        out.Append(": ");
        out.Append(fields[i].Value);
    }
    out.Append("\r\n\r\n");
    out.Append(closing ? closing : "");
    return out;
}

ByteString BuildSummary(const SummaryFacts& f) {
    ByteString out(f.Message(103));
    out.Append("\r\n=====================================\r\n\r\n");
    if (f.HasTypeOrComponentsPage) {
        out.Append(f.Message(104));
        out.Append("\r\n");
        // Other values add nothing, so the heading from message 104 then stands alone.
        switch (f.InstallType) {
            case 1:
                out.Append(f.Message(92));
                out.Append("\r\n\r\n");
                break;
            case 2:
                out.Append(f.Message(90));
                out.Append("\r\n\r\n");
                break;
            case 4: {
                out.Append(f.Message(94));
                out.Append("\r\n");
                out.Append(f.Message(105));
                out.Append("\r\n");
                int32_t cursor = 0;
                ByteString line;
                // ReadLine moves the cursor on, which is what ends this loop.
                while (f.ComponentLines.HasMore(cursor)) {
                    f.ComponentLines.ReadLine(&cursor, line);
                    out.AppendByte('\t');
                    out.Append(line);
                    out.Append("\r\n");
                }
                out.Append("\r\n");
                break;
            }
            default: break;
        }
    }
    out.Append(f.Message(106));
    out.AppendByte(' ');
    out.Append(f.RequiredSpace);
    out.Append("\r\n");
    out.Append(f.Message(107));
    out.AppendByte(' ');
    out.Append(f.FreeSpace);
    out.Append("\r\n\r\n");
    out.Append(f.Message(108));
    out.Append("\r\n");
    out.Append(f.InstallDir);
    out.Append("\r\n");
    if (f.HasShortcutsOrGroupPage) {
        out.Append("\r\n");
        out.Append(f.Message(109));
        out.Append("\r\n");
        out.Append(f.ProgramGroup);
        out.Append("\r\n");
    }
    if (f.HasExtraInfo) out.Append(f.ExtraInfo);
    return out;
}

uint32_t FinishOptionsAfterPending(uint32_t options, bool replacementsPending) {
    if (!replacementsPending) return options;
    // The ticked bits of the removed options may stay set, because the layout ignores a tick whose
    // option is not shown.
    return (options & ~(kFinishReadme | kFinishLaunch | kFinishSecondProgram)) | kFinishRestart;
}

FinishLayout LayOutFinishOptions(uint32_t options) {
    FinishLayout l;
    l.ShowRestart = (options & kFinishRestart) != 0;
    l.RestartNowTicked = l.ShowRestart;
    // Stays true when no restart is offered; only a shown and mandatory restart disables the
    // choice.
    l.RestartLaterEnabled = !(l.ShowRestart && (options & kFinishRestartMandatory));
    l.ShowLaunch = (options & kFinishLaunch) != 0;
    l.LaunchTicked = l.ShowLaunch && (options & kFinishLaunchTicked);
    l.ShowReadme = (options & kFinishReadme) != 0;
    l.ReadmeTicked = l.ShowReadme && (options & kFinishReadmeTicked);
    l.ShowSecond = (options & kFinishSecondProgram) != 0;
    l.SecondTicked = l.ShowSecond;
    // A missing launch option takes precedence: with launch and readme both absent the target is
    // 22, and 23 is used only when launch is shown and readme is not.
    if (l.ShowSecond && !l.ShowLaunch)
        l.SecondMovesTo = 22;
    else if (l.ShowSecond && !l.ShowReadme)
        l.SecondMovesTo = 23;
    return l;
}
