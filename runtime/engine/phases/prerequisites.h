// The prerequisite step: for each listed component that is missing, ask,
// then run its installer (carried by the package, named by the record, or
// fetched by the carried downloader and checked against the SHA-256 the
// package stores). The decisions and command lines are portable here; the
// step itself is prerequisites_win.cpp (docs/prerequisites.md).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// The component's display name (".NET Framework ", "Java ", "HTML Help
// Viewer ", "Microsoft Data Access Components", "DirectX"); "" for another
// kind.
const char* PrerequisiteDisplayName(uint32_t kind);
// The component text T: the display name immediately followed by the
// required version ("DirectX9.0", ".NET Framework 1.1").
void PrerequisiteComponentText(uint32_t kind, const char* required, ByteString& out);
// The switches after the quoted installer path: HTML Help " /r:n /q:a",
// data access " /q:a /c:\"dasetup.exe /q /n\"", others "".
const char* PrerequisiteSwitches(uint32_t kind);
// "\"PATH\"SWITCHES".
void PrerequisiteCommandLine(const char* installer, uint32_t kind, ByteString& out);
// "\"DOWNLOADER\" /download /local \"LOCAL\" /url \"URL\" /program \"PROGRAM\"".
void DownloaderCommandLine(const char* downloader, const char* local, const char* url, const char* program,
                           ByteString& out);

// The questions of the step: message 178 (Yes/No: install it?), 179
// (Yes/No/Cancel: no administrator rights on the NT family) and 180 (Yes/No:
// the download failed, go on without it?).
enum : int32_t { kMsgPrereqInstall = 178, kMsgPrereqNoRights = 179, kMsgPrereqNotDownloaded = 180 };
// Which question comes before a missing component is installed.
int32_t PrerequisiteQuestion(bool ntFamily, bool administrator);
// What an answer to `question` means.
enum PrereqChoice : int32_t { kPrereqGoOn = 1, kPrereqSkip = 0, kPrereqStop = -1 };
PrereqChoice PrerequisiteChoice(int32_t question, int32_t answer);
// The option word after the data access components were installed: the
// restart at the end (0x2) set, the readme (0x4) and program (0x8) at the
// end cleared.
uint32_t OptionsAfterDataAccess(uint32_t options);

// One entry of the carried-program table (format/prerequisite_layout.h).
struct PrereqItem {
    uint32_t Offset = 0, Size = 0;  // the carried installer, 0 when none
    uint8_t Digest[32] = {};        // the download's SHA-256
    bool HasDigest = false;         // false when all 32 bytes are zero
};
// Whether `table` (the whole stored table) is sound for `count` entries: at
// most 1000 entries and exactly the bytes they take.
bool PrereqTableSound(const ByteString& table, uint32_t count);
// The downloader item of a sound table.
void PrereqDownloader(const ByteString& table, uint32_t* offset, uint32_t* size);
// Entry `index` of a sound table; false past its end.
bool PrereqEntry(const ByteString& table, uint32_t index, PrereqItem& out);
// Whether two digests are equal (every byte compared).
bool SameDigest(const uint8_t a[32], const uint8_t b[32]);
