// The texts the file phase shows: the three replace questions, the
// file-in-use question, the status line, and the fixed failure texts.
//
// Message texts come from the loaded language set (g_Setup.Message) with the
// English fallbacks below when the package leaves an entry empty. Package
// texts are filled with FillTexts, which replaces only "%s" directives, so a
// message that carries some other directive cannot read a missing argument.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// Language-set entries used here.
enum : int {
    kMsgDescriptionLabel = 27,
    kMsgVersionLabel = 53,
    kMsgInstallingStatus = 112,
    kMsgFileExists = 113,     // one %s: the target path
    kMsgKeepQuestion = 114,
    kMsgLanguageTitle = 115,
    kMsgLanguages = 116,      // two %s: the existing file's language, the entry's
    kMsgExistingOlder = 117,
    kMsgExistingSame = 118,
    kMsgExistingNewer = 119,
    kMsgFileInUse = 120,      // one %s: the target path
};

extern const char* const kMsgInstallFailure;     // + the target path
extern const char* const kMsgDamagedEntry;       // %d: the entry's number, %d: the entry count
extern const char* const kMsgNoWritePrivilege;   // one %s: the folder

// The language-set text of entry n, or the fallback of this phase.
const char* FileMessage(int n);

// Appends `format` to `out`, filling its "%s" directives with `args` in
// order (empty once they run out); every other byte is copied as it is.
void FillTexts(ByteString& out, const char* format, const char* const* args, int count);

// The entry version as the version question writes it: all four parts when
// the major part is non-zero, else the last three when the minor part is,
// else the last two when the build part is, else the revision alone.
ByteString FormatEntryVersion(uint32_t ms, uint32_t ls);

// The comparison text for cmp (-1 older, 0 same, 1 newer).
const char* ComparisonText(int32_t cmp);

ByteString BuildShortQuestion(const char* path, bool withNewerText);
// `description` is null when the existing file has none.
ByteString BuildVersionQuestion(const char* path, int32_t cmp, const char* description, uint32_t entryMS,
                                uint32_t entryLS);
ByteString BuildLanguageQuestion(const char* path, int32_t cmp, const char* existingLanguage,
                                 const char* entryLanguage, const char* description);
ByteString BuildFileInUseQuestion(const char* path);
// Control 20 of the progress page: message 112, a blank and the path.
ByteString BuildInstallingStatus(const char* path);
