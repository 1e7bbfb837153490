/*
 * Turns stored values into readable text for the inspect reports. BitList and BitNames name the
 * bits of a word from the tables here or a caller's own, and QuoteBytes and Cp1252ToUtf8 render
 * stored texts for the text report and for JSON. The functions keep no state, so they can be
 * called in any order. Bits a table does not name are reported by position and not dropped.
 */
#include "inspect/inspect_text.h"

#include <cstdio>

#include "format/file_stream_layout.h"
#include "format/toc_bits.h"

// Printable ASCII stays as it is, quotes and backslashes get a backslash, and other bytes become
// \xNN. The bytes 41 22 E9 come out as "A\"\xE9", so the result is pure ASCII on one line.
std::string QuoteBytes(const ByteString& s) {
    std::string out = "\"";
    for (uint32_t i = 0; i < s.Length; i++) {
        uint8_t c = s.Data[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c >= 0x20 && c < 0x7F) {
            out += (char)c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Names come in table order, then the unnamed bits from low to high. With a table naming only bit
// 0, the word 5 gives that name and "unused bit 2".
std::vector<std::string> BitList(uint32_t word, const BitName* table, uint32_t count) {
    std::vector<std::string> out;
    uint32_t named = 0;
    for (uint32_t i = 0; i < count; i++) {
        // Gathers the table's bits whether or not they are set in `word`, so the second loop
        // reports just those no entry covers.
        named |= table[i].bit;
        if (word & table[i].bit) out.push_back(table[i].name);
    }
    for (uint32_t n = 0; n < 32; n++)
        if ((word & (1u << n)) && !(named & (1u << n))) out.push_back("unused bit " + std::to_string(n));
    return out;
}

std::string BitNames(uint32_t word, const BitName* table, uint32_t count, const char* separator) {
    // Without this a word of zero would give an empty string, which would leave a gap in the
    // report.
    if (word == 0) return "none";
    std::string out;
    for (const std::string& name : BitList(word, table, count)) out += (out.empty() ? "" : separator) + name;
    return out;
}

const char* const kRootNames[4] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                   "HKEY_USERS"};
// Indexed by a comparison's op code; a caller must check for values of 8 and above itself.
const char* const kOperators[8] = {"==", "!=", ">", "<", ">=", "<=", "contains", "&"};

// Works on arrays only; on a pointer it would give a wrong count.
#define COUNT(t) (sizeof(t) / sizeof((t)[0]))

const BitName kConditionBits[] = {
    {kCondAnyOS, "AnyOS"},   {kCondWin95, "Win95"},   {kCondWin98, "Win98"},       {kCondWinMe, "WinMe"},
    {kCondNT4, "NT4"},       {kCondWin2000, "Win2000"}, {kCondWinXP, "WinXP"},     {kCondWin2003, "Win2003"},
    {kCondAnyNT, "AnyNT"},   {kCondAny9x, "Any9x"},   {kCondMatchAny, "MatchAny"},
};
const uint32_t kConditionBitCount = COUNT(kConditionBits);

// The overwrite mode (bits 12-15) is printed as a number of its own.
const BitName kFileFlagBits[] = {
    {layout::kFileStored, "Stored"},
    {layout::kFileExternal, "External"},
    {layout::kFileKeepSourceAttributes, "KeepSourceAttributes"},
    {layout::kFileSetCreationTime, "SetCreationTime"},
    {layout::kFileSetLastWriteTime, "SetLastWriteTime"},
    {layout::kFileSelfRegister, "SelfRegister"},
    {layout::kFileNeverUninstall, "NeverUninstall"},
    {layout::kFileAlwaysUninstall, "AlwaysUninstall"},
    {layout::kFileNotInSlideshow, "NotInSlideshow"},
    {layout::kFileConvert, "Convert"},
};
const uint32_t kFileFlagBitCount = COUNT(kFileFlagBits);

// The Windows file attribute bits an entry can carry.
const BitName kAttributeBits[] = {
    {0x1u, "ReadOnly"}, {0x2u, "Hidden"}, {0x4u, "System"}, {0x20u, "Archive"}, {0x80u, "Normal"},
    {0x100u, "Temporary"},
};
const uint32_t kAttributeBitCount = COUNT(kAttributeBits);

const BitName kPackageKindBits[] = {
    {kKindMusic, "Music"}, {kKindSlideshow, "Slideshow"}, {kKindUpdate, "Update"},
};
const uint32_t kPackageKindBitCount = COUNT(kPackageKindBits);

const BitName kUserInfoBits[] = {
    {kUserNameShown, "NameShown"}, {kUserNameRequired, "NameRequired"},
    {kUserCompanyShown, "CompanyShown"}, {kUserCompanyRequired, "CompanyRequired"},
};
const uint32_t kUserInfoBitCount = COUNT(kUserInfoBits);

namespace {
// U+0080 .. U+009F of Windows-1252; 0 where the code page defines nothing.
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

// Maps each byte to its code point and encodes that in one to three bytes. 41 stays 41, E9 becomes
// C3 A9, and 80, the euro sign U+20AC, becomes E2 82 AC. No code point here exceeds U+FFFF, so a
// four-byte form is not needed.
std::string Cp1252ToUtf8(const ByteString& s) {
    std::string out;
    for (uint32_t i = 0; i < s.Length; i++) {
        uint32_t c = s.Data[i];
        // Only 80 to 9F differ from Latin-1. Where the table holds 0 the byte's own value is kept,
        // so 81 becomes U+0081, written C2 81.
        if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80]) c = kCp1252High[c - 0x80];
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}
