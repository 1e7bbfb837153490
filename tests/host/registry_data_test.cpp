// Registry value texts to bytes, and the small INI and shortcut text rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/phases/entry_texts.h"
#include "engine/phases/registry_data.h"
#include "foundation/state/records.h"

// Checks text-to-data conversions by running tables of inputs through them and comparing the bytes
// that come back: registry value texts to raw bytes, INI lines to key and value, icon locations to
// path and index, link paths to folders. Text and Bytes convert between std::string and ByteString
// with explicit lengths, so embedded NULs survive and count in the comparison. The output
// arguments start with old content, which shows whether a function overwrites, clears or leaves
// them.
static std::string Bytes(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }
static ByteString Text(const std::string& s) { return ByteString::FromBytes(s.data(), (uint32_t)s.size()); }

struct BytesCase {
    uint32_t type;
    std::string text;
    std::string want;
};

TEST(RegistryValueBytes, ByType) {
    using namespace std::string_literals;
    // The s suffix keeps embedded NULs: "abc\0"s has four characters, where a plain literal would
    // end at the first NUL. The binary rows advance by three positions: in 010203 positions 0 and
    // 1 give 01, position 2 is skipped, positions 3 and 4 are "20" and give hex 20, and position 5
    // is skipped. The DWORD text 16777216 is hex 01000000; its low byte comes first, so the 01 is
    // last.
    const BytesCase cases[] = {
        // strings: the text and its NUL
        {kRegSz, "abc", "abc\0"s},
        {kRegSz, "", "\0"s},
        {kRegExpandSz, "%SystemRoot%\\x", "%SystemRoot%\\x\0"s},
        // DWORD: ParseDecimal, little-endian
        {kRegDword, "-1", "\xff\xff\xff\xff"s},
        {kRegDword, "abc", "\0\0\0\0"s},
        {kRegDword, "258", "\x02\x01\0\0"s},
        {kRegDword, "  16777216x", "\0\0\0\x01"s},
        {kRegDword, "", "\0\0\0\0"s},
        // binary: pairs with one separator each
        {kRegBinary, "01 02 ff", "\x01\x02\xff"s},
        {kRegBinary, "0A 1B FF", "\x0a\x1b\xff"s},
        {kRegBinary, "0102", "\x01"s},        // position 2 skipped, 3 alone adds nothing
        {kRegBinary, "01,02-Ab.", "\x01\x02\xab"s},  // any separator character
        {kRegBinary, "010203", "\x01\x20"s},  // positions 2 and 5 are separators
        {kRegBinary, "7", ""s},
        {kRegBinary, "", ""s},
        // a non-hex digit discards what was collected and voids its pair
        {kRegBinary, "01 0G 03", "\x03"s},
        {kRegBinary, "01 G0 03", "\x03"s},
        {kRegBinary, "01 02 zz", ""s},
        {kRegBinary, "x1 02", "\x02"s},
        // multi-string: "<\0>" separators
        {kRegMultiSz, "a<\\0>b", "a\0b\0\0"s},
        {kRegMultiSz, "a<\\0>b<\\0>", "a\0b\0\0"s},
        {kRegMultiSz, "one", "one\0\0"s},
        {kRegMultiSz, "", "\0\0"s},
        {kRegMultiSz, "<\\0>", "\0\0"s},
        {kRegMultiSz, "a<\\0><\\0>b", "a\0\0b\0\0"s},
        {kRegMultiSz, "a<\\1>b", "a<\\1>b\0\0"s},
        // an unknown type is written like a multi-string
        {11, "x<\\0>y", "x\0y\0\0"s},
    };
    for (const BytesCase& c : cases) {
        // The old content must go even when the result is empty, as for the binary text "7".
        ByteString out("stale");
        RegistryValueBytes(c.type, Text(c.text), out);
        EXPECT_EQ(Bytes(out), c.want) << "type " << c.type << " text '" << c.text << "'";
    }
}

TEST(IniLine, SplitAtFirstEquals) {
    struct Case {
        std::string line;
        bool ok;
        std::string key, value;
    } cases[] = {
        {"Path=C:\\App=1", true, "Path", "C:\\App=1"},
        {"Key=", true, "Key", ""},
        {"=value", true, "", "value"},
        {"a = b", true, "a ", " b"},
        {"NoEquals", false, "old-key", "old-value"},
        {"", false, "old-key", "old-value"},
    };
    for (const Case& c : cases) {
        // A line without an equals sign must leave both outputs as they were.
        ByteString key("old-key"), value("old-value");
        EXPECT_EQ(SplitIniLine(Text(c.line), key, value), c.ok) << c.line;
        EXPECT_EQ(Bytes(key), c.key) << c.line;
        EXPECT_EQ(Bytes(value), c.value) << c.line;
    }
}

TEST(IconLocation, PathAndIndex) {
    struct Case {
        std::string location, path;
        int32_t index;
    } cases[] = {
        {"C:\\App\\app.exe,3", "C:\\App\\app.exe", 3},
        {"C:\\App\\app.exe,12", "C:\\App\\app.exe", 1},  // one character only
        {"C:\\a,b\\app.exe,0", "C:\\a,b\\app.exe", 0},  // the last comma
        {"C:\\App\\app.exe,", "C:\\App\\app.exe", 0},
        {"C:\\App\\app.exe,x", "C:\\App\\app.exe", 0},
        {"C:\\App\\app.ico", "C:\\App\\app.ico", 0},
        {"7icons.dll", "7icons.dll", 7},  // no comma: the first character
        {",5", "", 5},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        ByteString path("stale");
        // No digit gives -99, so this start value shows that index is set to 0 when no digit is
        // found.
        int32_t index = -99;
        SplitIconLocation(Text(c.location), path, index);
        EXPECT_EQ(Bytes(path), c.path) << c.location;
        EXPECT_EQ(index, c.index) << c.location;
    }
}

TEST(LinkFolder, TextBeforeLastBackslash) {
    struct Case {
        std::string link;
        bool ok;
        std::string folder;
    } cases[] = {
        {"C:\\Menu\\Group\\App.lnk", true, "C:\\Menu\\Group"},
        {"C:\\App.lnk", true, "C:"},
        {"\\App.lnk", false, ""},  // the backslash is the first character
        {"App.lnk", false, ""},
        {"", false, ""},
        {"C:\\Group\\", true, "C:\\Group"},
    };
    for (const Case& c : cases) {
        // Unlike SplitIniLine, a refusal here still empties the output.
        ByteString folder("stale");
        EXPECT_EQ(LinkFolder(Text(c.link), folder), c.ok) << c.link;
        EXPECT_EQ(Bytes(folder), c.folder) << c.link;
    }
}
