// The reader of the uninstall log stored at the end of an uninstaller file
// (format/uninstall_log.h). Portable: the runtime's merge, the uninstaller
// and `zelvan-build inspect` read through it.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"
#include "foundation/ptr_array.h"
#include "foundation/string_list.h"
#include "uninstall/uninstaller_page.h"

// Results of the readers.
enum : int32_t {
    kLogRead = 1,
    kLogCannotOpen = -1,     // the file cannot be opened or read
    kLogNoSizeWord = -2,     // shorter than 4 bytes, or S points past the size word
    kLogOuterSeal = -3,      // the outer sealed-block check failed
    kLogInnerSeal = -4,      // the inner sealed-block check failed
    kLogTooShort = -5,       // the body has fewer than 2 bytes
    kLogDamagedPage = -6,    // the page block does not parse
    kLogDamagedText = -7,    // the head or a section header is missing or out of order
    kLogDamagedRegistry = -8 // the registry part is not four node records
};

// Reads the sealed block of an open file (S from the last four bytes, the
// block from S to the size word) and unseals it twice into `body`. The file
// pointer is left anywhere. kLogRead, or kLogCannotOpen, kLogNoSizeWord,
// kLogOuterSeal, kLogInnerSeal, kLogTooShort.
int32_t ReadSealedLog(FileHandle f, ByteString& body, uint32_t* executableSize);

struct LoggedValue {
    ByteString name;
    uint32_t flags = 0;
};

// A stored key: its flags (see docs/uninstall-log.md) and what is under it.
struct LoggedKey {
    uint32_t flags = 0;
    ByteString name;  // empty for a root
    PtrArray values;  // owned LoggedValue*
    PtrArray subkeys; // owned LoggedKey*

    LoggedKey() = default;
    ~LoggedKey();
    LoggedKey(const LoggedKey&) = delete;
    LoggedKey& operator=(const LoggedKey&) = delete;
};

enum LoggedSection { kLoggedShared = 0, kLoggedBackups = 1, kLoggedFiles = 2, kLoggedDirectories = 3 };

struct UninstallLogData {
    uint32_t executableSize = 0;  // S
    ByteString body;              // the unsealed body
    ByteString pageBlock;         // the raw page block, empty when there is none
    UninstallerPageParts page;    // parsed from pageBlock
    ByteString productName;
    ByteString version;           // "103" for logs of this installer
    ByteString uninstallRoot;     // empty in a rollback log
    StringList sections[4];       // LoggedSection order, entries as stored (newest first)
    ByteString registryPart;      // raw; empty when nothing was recorded
    LoggedKey roots[4];           // HKCR, HKCU, HKLM, HKU; empty without a registry part

    UninstallLogData() = default;
    UninstallLogData(const UninstallLogData&) = delete;
    UninstallLogData& operator=(const UninstallLogData&) = delete;
};

// Splits an unsealed body into `out` (whose body field it sets). kLogRead,
// kLogTooShort, kLogDamagedPage, kLogDamagedText, kLogDamagedRegistry.
int32_t ParseUninstallLogBody(const ByteString& body, UninstallLogData& out);
// ReadSealedLog on the file at `path`, then ParseUninstallLogBody.
int32_t ReadUninstallLog(const char* path, UninstallLogData& out);
// A short English text for a reader result.
const char* LogReadResultText(int32_t result);
