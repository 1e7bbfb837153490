// The uninstaller's texts. A log may carry them in its page block (the
// language set's entries 164 to 174, 7 and 5, by page-block index); an empty
// or missing text falls back to the built-in English one. Every "%s" in a
// text receives the product name. docs/uninstall-log.md lists them.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "uninstall/uninstaller_page.h"

enum UninstallText : int32_t {
    kTextConfirm = 0,       // entry 164: the question before anything is removed
    kTextTitle = 1,         // entry 165: the window and message box title
    kTextRemoving = 2,      // entry 166: the progress window's line
    kTextDone = 3,          // entry 167: the closing message
    kTextNotRemoved = 4,    // entry 168: heading of the list of what stayed
    kTextDamagedLog = 5,    // entry 169: no usable log, nothing removed
    kTextRestart = 6,       // entry 170: files in use go at the next restart
    kTextFiles = 7,         // entry 171: progress step
    kTextRegistry = 8,      // entry 172: progress step
    kTextFolders = 9,       // entry 173: progress step
    kTextShared = 10,       // entry 174: progress step (shared files, backups)
    kTextYes = 11,          // entry 7: the confirming answer (button text)
    kTextCancel = 12,       // entry 5: the declining answer (button text)
};

// The title when no log gives a product name.
extern const char kUntitled[];
// The built-in English text of an index (never null; "" past the end).
const char* BuiltInUninstallText(int32_t index);
// The text of `index`: the page block's when it is not empty (`parts` may
// be null), else the built-in one; every "%s" replaced by `product`.
ByteString UninstallTextFor(const UninstallerPageParts* parts, int32_t index, const char* product);
