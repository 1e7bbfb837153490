// Byte layout of the uninstall log that the installer appends to the
// uninstaller executable.
//
// Shared by the runtime (which writes and merges), the log reader, the
// uninstaller and `zelvan-build inspect`. Numbers inside the log body are
// big-endian u32; the trailing size word of the file is little-endian.
//
//   uninstaller file
//   +--------------------------------------------+ 0
//   | the uninstaller executable as extracted    |  S bytes
//   +--------------------------------------------+ S
//   | sealed log block = Seal(Seal(body))        |  body + 20 bytes
//   +--------------------------------------------+ end - 4
//   | S, u32 little-endian                       |  4 bytes
//   +--------------------------------------------+ end
//
//   body = [page block] log text
//
//   page block (only when the first body byte is '\'):
//     '\' '1'                      2 bytes (kPageMagic)
//     total                        u32: bytes after this field; block = total + 6
//     textsSize                    u32
//       languageId                 u32
//       textCount = 13             u32
//       13 x (index u32, length u32, bytes)
//     templateSize                 u32
//       template bytes             the page record's dialog template
//     imagesSize                   u32: image bytes + 4
//       imageCount                 u32
//       imageCount x (length u32, image id u32, bytes)
//
//   log text:
//     product name NUL  version ("103") NUL  uninstall root NUL  CR LF
//     "Shared:\r\n"       entries, newest first, each + CR LF
//     "Backups:\r\n"      lines in recorded order, each + CR LF
//     "Files:\r\n"        entries, newest first, each + CR LF
//     "Directories:\r\n"  entries, newest first (children first), each + CR LF
//     "Registry:\r\n"     registry part (binary, may be empty)
//
//   registry part = 4 node records: HKCR, HKCU, HKLM, HKU (the roots have
//   no name and no flags)
//   node record:
//     valueCount  u32; valueCount x (name NUL, flags u32)
//     subkeyCount u32; subkeyCount x (flags u32, name NUL, node record)
#pragma once

#include <cstdint>

namespace ulog {

// ---------------------------------------------------------------- file
static const uint32_t kSizeWordLength = 4;  // trailing S, little-endian
static const uint32_t kSealOverhead = 10;   // one sealed-block layer
static const uint32_t kDoubleSealOverhead = 2 * kSealOverhead;

// ---------------------------------------------------------------- versions
// Version marks of the log text, compared byte-wise.
static const char kVersion[] = "103";          // written by this installer
static const char kVersionWithSuffixes[] = "102";  // above: shared entries keep "|ctrl"
static const char kVersionWithRoot[] = "101";      // above: the root may be rewritten on merge

// ---------------------------------------------------------------- text
static const char kLineEnd[] = "\r\n";
static const char kSharedHeader[] = "Shared:\r\n";
static const char kBackupsHeader[] = "Backups:\r\n";
static const char kFilesHeader[] = "Files:\r\n";
static const char kDirectoriesHeader[] = "Directories:\r\n";
static const char kRegistryHeader[] = "Registry:\r\n";
// The sections in stored order.
static const char* const kSectionHeaders[5] = {kSharedHeader, kBackupsHeader, kFilesHeader,
                                                kDirectoriesHeader, kRegistryHeader};
enum Section { kShared = 0, kBackups = 1, kFiles = 2, kDirectories = 3, kRegistry = 4 };

static const char kSharedRegisteredSuffix[] = "|ctrl";  // a shared file that is also registered

// ---------------------------------------------------------------- page block
static const uint8_t kPageMagic0 = 0x5C;  // '\'
static const uint8_t kPageMagic1 = 0x31;  // '1'
static const uint32_t kPageTotalOffset = 2;
static const uint32_t kPageFixedLength = 6;  // magic and total
static const uint32_t kPageTextCount = 13;
// The language-set entries carried by the 13 texts: indices 0 to 10 carry
// entries 164 to 174, index 11 entry 7, index 12 entry 5.
static const int kPageTextMessages[kPageTextCount] = {164, 165, 166, 167, 168, 169, 170,
                                                      171, 172, 173, 174, 7,   5};
static const uint32_t kUninstallerPageType = 14;  // page record type of the uninstaller's page

// ---------------------------------------------------------------- registry part
static const uint32_t kRootCount = 4;
static const uint32_t kRootHandles[kRootCount] = {0x80000000u, 0x80000001u, 0x80000002u,
                                                  0x80000003u};

// RegistryKey / RegistryValue `result` bits.
static const uint32_t kResultChanged = 0x1;   // key newly created / value written
static const uint32_t kResultRecorded = 0x2;  // processed by the registry phase

// Stored flag bits of keys and values.
static const uint32_t kFlagRemove = 0x1;        // remove (values: delete; keys: see docs)
static const uint32_t kFlagRecorded = 0x2;      // keys: removal code 2
static const uint32_t kFlagRemoveTree = 0x4;    // keys: removal code 4, delete with subtree
static const uint32_t kFlagCode3 = 0x8;         // keys: removal code 3

// Removal codes (package), weakest first: 1, 0, 2, 3, 4.
static const uint32_t kRemovalKeep = 1;
static const uint32_t kRemovalRecorded = 2;

}  // namespace ulog
