// Byte layout of a setup executable with its appended package.
//
// This header is shared by the runtime (which reads), the builder (which
// writes) and the uninstaller. Every offset, flag and size of the package
// lives here and nowhere else.
//
//   setup.exe
//   +--------------------------------------------+ 0
//   | the runtime: a PE32 image                   |
//   +--------------------------------------------+ package start
//   | stored items (gzip members or raw data)     |  addressed by header words
//   | sealed table of contents                    |  header words 0, 4
//   | language sets, resources, file stream ...   |  header words 8 .. 228
//   +--------------------------------------------+ H
//   | PackageHeader: big-endian words, <= 1000 B  |  word 232 holds H again
//   +--------------------------------------------+ tail (little-endian words)
//   | header offset H                    4 bytes  |
//   | reserved block                     P bytes  |  0 <= P <= 1000
//   | reserved length P / 0xFFFFFFFF     4 bytes  |
//   | end marker 1  0x0B1C2D3E           4 bytes  |
//   | end marker 2  0x12345678           4 bytes  |
//   +--------------------------------------------+ end of an unsigned file
//   | alignment: 0..8 zero bytes                  |  only when signed
//   | certificate table (PE data directory 4)     |  only when signed
//   +--------------------------------------------+ end of a signed file
#pragma once

#include <cstdint>

namespace layout {

// ---------------------------------------------------------------- tail
static const uint32_t kEndMarker1 = 0x0B1C2D3Eu;
static const uint32_t kEndMarker2 = 0x12345678u;
// The text the setup runtime carries in an RCDATA resource
// (runtime/resources/setup.rc): the builder appends packages only to an
// executable that holds it.
static const char kRuntimeMarker[] = "Zelvan setup runtime 1";
static const uint32_t kNoReservedBlock = 0xFFFFFFFFu;
static const uint32_t kMaxReservedLength = 1000;
static const uint32_t kMaxHeaderLength = 1000;
static const uint32_t kMaxCertificateAlignment = 8;

struct PackageTrailer {  // the fixed part after the reserved block
    uint32_t ReservedLength;
    uint32_t EndMarker1;
    uint32_t EndMarker2;
};
static_assert(sizeof(PackageTrailer) == 12, "trailer is three words");

// ---------------------------------------------------------------- header
// Byte offsets of the big-endian words of the PackageHeader.
namespace hdr {
static const uint32_t kTocOffset = 0;
static const uint32_t kTocLength = 4;
static const uint32_t kWizardImageOffset = 8;
static const uint32_t kWizardImageSize = 12;
static const uint32_t kPageCount = 16;
static const uint32_t kPageOffset = 20;
static const uint32_t kSubstitutionWords = 24;
static const uint32_t kSubstitutionOffset = 28;
static const uint32_t kBitmapCount = 32;
static const uint32_t kBitmapOffset = 36;
static const uint32_t kFontCount = 40;
static const uint32_t kFontOffset = 44;
static const uint32_t kLicensePresent = 48;
static const uint32_t kLicenseOffset = 52;
static const uint32_t kLicenseVariants = 56;
static const uint32_t kReadmePresent = 60;
static const uint32_t kReadmeOffset = 64;
static const uint32_t kReadmeVariants = 68;
static const uint32_t kPrereqItemCount = 72;   // format/prerequisite_layout.h
static const uint32_t kPrereqItemOffset = 76;
static const uint32_t kImageLibPresent = 80;
static const uint32_t kImageLibOffset = 84;
static const uint32_t kImageLibSize = 88;
static const uint32_t kMusicLibPresent = 92;
static const uint32_t kMusicLibOffset = 96;
static const uint32_t kMusicLibSize = 100;
static const uint32_t kPluginPresent = 104;
static const uint32_t kPluginOffset = 108;
static const uint32_t kPluginSize = 112;
static const uint32_t kMusicPresent = 116;
static const uint32_t kMusicOffset = 120;
static const uint32_t kMusicSize = 124;
static const uint32_t kBackgroundPicture = 128;  // 128 .. 140
static const uint32_t kSlideshowCount = 144;
static const uint32_t kSlideshowOffset = 148;
static const uint32_t kLanguageCount = 156;
static const uint32_t kLanguageStart = 160;
static const uint32_t kLanguageOffset = 164;
static const uint32_t kUninstallerSize = 168;
static const uint32_t kUninstallerOffset = 172;
static const uint32_t kComponentCount = 176;
static const uint32_t kComponentOffset = 180;
static const uint32_t kComponentLength = 184;
static const uint32_t kFileCount = 188;
static const uint32_t kFileOffset = 192;
static const uint32_t kSpaceMinimal = 200;
static const uint32_t kSpaceTypical = 204;
static const uint32_t kProgressMinimalA = 208;
static const uint32_t kProgressMinimalB = 212;
static const uint32_t kProgressTypicalA = 216;
static const uint32_t kProgressTypicalB = 220;
static const uint32_t kProgressMinimalC = 224;
static const uint32_t kProgressTypicalC = 228;
static const uint32_t kSelfOffset = 232;  // H again
static const uint32_t kLength = 236;      // the header the builder writes
}  // namespace hdr

// ---------------------------------------------------------------- PE header
// Where the locator finds the certificate table of a signed executable.
static const uint32_t kDosPeOffsetField = 0x3C;      // e_lfanew
static const uint32_t kPeSignatureSize = 4;          // "PE\0\0"
static const uint32_t kCoffHeaderSize = 20;
static const uint32_t kOptionalHeaderDirOffset = 96;  // data directories in a PE32 optional header
static const uint32_t kDataDirectoryEntrySize = 8;
static const uint32_t kExceptionDirectory = 3;
static const uint32_t kCertificateDirectory = 4;
// The data-directory entries 3 and 4 when the PE header sits at 0x108.
static const uint32_t kClassicPeOffset = 0x108;
static const uint32_t kClassicDirectory3Offset = 408;

// ---------------------------------------------------------------- build options
// A slot in the runtime's and the uninstaller's data that the builder sets in
// its copy of each (before any signature): 16 bytes of marker, then a
// little-endian u32 of flags. The images carry the marker once, flags 0.
namespace buildopts {
static const char kMarker[] = "Zelvan:BuildOpt";  // 15 characters and the NUL: 16 bytes
static const uint32_t kMarkerSize = 16;
static const uint32_t kSlotSize = 20;
static const uint32_t kDeploymentExitCodes = 0x1u;  // 0 success, 1602/1603/1618/3010/1641 otherwise
}  // namespace buildopts

}  // namespace layout
