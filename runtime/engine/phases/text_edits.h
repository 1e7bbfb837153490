// Phase 6 of the install run: line edits of plain text files.
//
// Lines are separated by CR LF. Anchors of operations 2 to 5 are found
// ignoring letter case (FoldCase); operations 6 and 7 compare exactly.
// Portable: the host tests run the whole phase on real files.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

enum : uint32_t {
    kEditPrepend = 0,           // text CR LF at the very beginning
    kEditAppend = 1,            // (CR LF when not empty) text at the end
    kEditExtendLine = 2,        // text right after "anchor CR LF"'s anchor
    kEditDeleteLine = 3,        // the first "anchor CR LF" removed
    kEditInsertAfter = 4,       // text CR LF after "anchor CR LF"
    kEditInsertBefore = 5,      // text CR LF before "anchor CR LF"
    kEditDeleteLinesFrom = 6,   // every line starting with anchor (exact) removed
    kEditReplace = 7,           // every anchor (exact) replaced by text
};

// Results of ApplyTextOperation.
enum : int32_t {
    kEditApplied = 1,        // write the content back (also: unchanged by op 3, 6, 7, other)
    kEditAnchorMissing = 0,  // operations 2, 4, 5: leave the file untouched
};

// Applies one operation to a file's content in memory. Operation 1 is
// handled here too (for completeness; the phase appends to the file in
// place). An unknown operation leaves the content as it is and returns
// kEditApplied. Operation 6 with an empty anchor removes nothing (every
// line "starts with" the empty text: that would empty the file).
int32_t ApplyTextOperation(uint32_t operation, ByteString& content, const ByteString& anchor,
                           const ByteString& text);

// What the phase needs from the system, so that the host can run it.
struct TextEditHost {
    // Creates a folder path quietly (recording what it creates). May be null.
    bool (*createFolder)(const char* path);
    // The progress report with the phase percentage. May be null.
    void (*progress)(uint32_t percent);
    // Keeps a copy of an existing file before the phase's first change to
    // it (uninstall/kept_files.h). May be null.
    int (*keepFile)(const char* path);
};

// The phase over `edits` (TextEdit*, stored order) on `host`. For each record
// whose condition holds: folder placeholders expanded in its three texts; the
// file's folder (text before its last backslash) created; a file that does
// not exist is recorded in the uninstall log's fileList and created empty;
// the operation applied; progress 100 * (i + 1) / count. A file that cannot
// be opened or read, or a missing anchor of 2, 4, 5, skips the record without
// a progress report. Always true.
bool ApplyTextEditsWith(const PtrArray& edits, const TextEditHost& host);

// The phase on g_Setup.Toc.TextEdits with CreateDirectoryPath (quiet) and
// UpdateProgress (Windows only).
bool ApplyTextEdits();

