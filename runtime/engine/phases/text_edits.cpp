// Phase 6: text file edits (portable part; the Windows binding is in
// text_edits_win.cpp).
#include "engine/phases/text_edits.h"

#include "engine/shared/conditions.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"
#include "foundation/string_list.h"

namespace {

// Position of "anchor CR LF" ignoring case, or kNotFound.
uint32_t FindAnchorLine(const ByteString& content, const ByteString& anchor) {
    // The CR LF ties the match to the end of a line: anchor "port" is not found in "port=1"
    // followed by CR LF. An anchor on a last line without CR LF is not found either.
    ByteString line(anchor);
    line.Append("\r\n");
    return content.Find(line.CStr(), 0, false);
}

// Rebuilds the content from the lines that stay, each written back with CR LF, so a last line that
// had none gains one.
void DeleteLinesStartingWith(ByteString& content, const ByteString& anchor) {
    if (anchor.Length == 0) return;
    ByteString prefix(anchor);
    ByteString kept, line;
    int32_t cursor = 0;
    while (content.HasMore(cursor)) {
        content.ReadLine(&cursor, line);
        // The length test comes first, so a line shorter than the anchor is kept without being
        // compared.
        if (line.Length >= prefix.Length && line.Mid(0, prefix.Length).Equals(prefix, true)) continue;
        kept.Append(line);
        kept.Append("\r\n");
    }
    content.Assign(kept);
}

bool Exists(const char* path) {
    FileHandle f = FileOpenRead(path);
    if (!f) return false;
    FileClose(f);
    return true;
}

// Step 4: operation 1 appends in place. False when the file cannot be opened.
bool AppendInPlace(const char* path, const ByteString& text) {
    // Works on the file itself instead of loading it. After the first step that fails the others
    // are skipped, but the handle is still closed.
    FileHandle f = FileOpenReadWrite(path);
    if (!f) return false;
    uint32_t size = FileSize(f);
    bool ok = FileSeek(f, size);
    // The separator goes in only when the file has bytes, so a file just created empty starts
    // directly with the text.
    if (ok && size > 0) ok = FileWrite(f, "\r\n", 2) == 2;
    if (ok && text.Length) ok = FileWrite(f, text.Data, text.Length) == (int32_t)text.Length;
    FileClose(f);
    return ok;
}

}  // namespace

int32_t ApplyTextOperation(uint32_t operation, ByteString& content, const ByteString& anchor,
                           const ByteString& text) {
    // The whole-line form of the text, used by operations 0, 4 and 5; operations 1, 2 and 7 insert
    // the bare text.
    ByteString textLine(text);
    textLine.Append("\r\n");
    uint32_t at = kNotFound;
    switch (operation) {
        case kEditPrepend:
            if (textLine.Length) content.Insert((const char*)textLine.Data, 0, textLine.Length);
            return kEditApplied;
        case kEditAppend:
            if (content.Length) content.Append("\r\n");
            content.Append(text);
            return kEditApplied;
        case kEditExtendLine:
            at = FindAnchorLine(content, anchor);
            if (at == kNotFound) return kEditAnchorMissing;
            // The offset stops before the CR LF, so the text joins the anchor's line: anchor "a=1"
            // at 0 puts it at 3.
            if (text.Length) content.Insert((const char*)text.Data, at + anchor.Length, text.Length);
            return kEditApplied;
        case kEditDeleteLine:
            at = FindAnchorLine(content, anchor);
            // The 2 takes the line's CR LF as well. A missing anchor still counts as applied,
            // unlike in operations 2, 4 and 5.
            if (at != kNotFound) content.Erase(at, anchor.Length + 2);
            return kEditApplied;
        case kEditInsertAfter:
            at = FindAnchorLine(content, anchor);
            if (at == kNotFound) return kEditAnchorMissing;
            // The 2 steps over the CR LF: with anchor "one" at 0 the new line goes in at 5, where
            // the next line begins.
            content.Insert((const char*)textLine.Data, at + anchor.Length + 2, textLine.Length);
            return kEditApplied;
        case kEditInsertBefore:
            at = FindAnchorLine(content, anchor);
            if (at == kNotFound) return kEditAnchorMissing;
            content.Insert((const char*)textLine.Data, at, textLine.Length);
            return kEditApplied;
        case kEditDeleteLinesFrom:
            DeleteLinesStartingWith(content, anchor);
            return kEditApplied;
        case kEditReplace: {
            ByteString pattern(anchor), with(text);
            content.Replace(pattern.CStr(), with.CStr(), 0, 0, true);
            return kEditApplied;
        }
        default:
            return kEditApplied;
    }
}

// Edits run one after another and each reads its file afresh, so a later edit of the same file
// sees the result of the earlier ones.
bool ApplyTextEditsWith(const PtrArray& edits, const TextEditHost& host) {
    const int32_t count = edits.Count;
    for (int32_t i = 0; i < count; i++) {
        TextEdit* e = (TextEdit*)edits.At(i);
        if (!EvaluateConditions(e->condition)) continue;
        // Expansion changes the record itself, and comes after the condition, so records that
        // don't apply keep their placeholders.
        ExpandFolderPlaceholders(e->file);
        ExpandFolderPlaceholders(e->anchor);
        ExpandFolderPlaceholders(e->text);
        const char* path = e->file.CStr();
        uint32_t slash = e->file.FindLast("\\", 0, true);
        // A name without a backslash, or with its only one in front, has no folder to create.
        // "C:\app\a.ini" has its last at 6, giving "C:\app".
        if (slash != kNotFound && slash > 0 && host.createFolder) {
            ByteString folder = e->file.Mid(0, slash);
            host.createFolder(folder.CStr());
        }
        path = e->file.CStr();
        if (host.keepFile) host.keepFile(path);  // an existing file, before its first change
        // Must stay after keepFile, or the empty file created here would look like one that was
        // there before.
        if (!Exists(path)) {
            AddLogEntry(g_Setup.Uninstall.fileList, path);
            FileHandle f = FileCreate(path, true);
            if (f) FileClose(f);
        }
        if (e->action == kEditAppend) {
            if (!AppendInPlace(path, e->text)) continue;
        } else {
            ByteString content;
            if (content.LoadFileRange(path, 0, 0) < 0) continue;
            // Skips the save, but a file created above stays behind, empty and recorded in the
            // log.
            if (ApplyTextOperation(e->action, content, e->anchor, e->text) == kEditAnchorMissing) continue;
            content.SaveToFile(e->file.CStr());
        }
        // Counts by position in the list, so skipped records leave a jump: with the third of four
        // skipped, the reports are 25, 50 and 100.
        if (host.progress) host.progress((uint32_t)(100 * (i + 1) / count));
    }
    return true;
}
