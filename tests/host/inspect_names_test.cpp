// `zelvan-build inspect`: names instead of bit numbers and reserved slots in
// the text report, and the escaping of the JSON report's strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

#include "inspect/inspect.h"
#include "inspect/inspect_text.h"
#include "inspect/json_writer.h"
#include "package/toc_settings.h"
#include "project/project.h"
#include "write/package_writer.h"

namespace {

// The inspector is a parameter, so any function with this signature can be captured. The text is
// returned even when the inspector fails, which lets a caller print it with the failed assertion.
std::string Capture(bool (*inspect)(const char*, FILE*), const std::string& path, bool* ok) {
    FILE* f = std::tmpfile();
    *ok = inspect(path.c_str(), f);
    std::string text;
    std::rewind(f);
    // c is an int so that a byte of 0xFF is not mistaken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) text += (char)c;
    std::fclose(f);
    return text;
}

// The full project (every list non-empty) built onto a stand-in runtime.
std::string BuildFullProject() {
    char tmpl[] = "/tmp/zelvan-inspect-names.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string runtime = dir + "/runtime.bin", out = dir + "/setup.exe";
    // 2 + 1022 bytes make a 1024-byte file that starts with MZ. The unnamed stream closes at the
    // end of the statement, so the file is complete before BuildSetup reads it.
    std::ofstream(runtime, std::ios::binary) << std::string("MZ") + std::string(1022, '\0');
    Project project;
    std::string error;
    std::string toml = std::string(ZELVAN_SOURCE_DIR) + "/tests/host/data/full_project.toml";
    // BuildSetup runs only if the project loaded, and error is printed for whichever step failed.
    // The path is returned in both cases; a failed build then stops the caller at its ASSERT_TRUE.
    EXPECT_TRUE(LoadProject(toml, project, error) && BuildSetup(project, runtime, out, error)) << error;
    return out;
}

}  // namespace

TEST(InspectNames, TheTextReportNamesEveryBitAndSlot) {
    std::string setup = BuildFullProject();
    bool ok = false;
    std::string text = Capture(InspectSetup, setup, &ok);
    ASSERT_TRUE(ok) << text;
    EXPECT_EQ(text.find("Reserved"), std::string::npos) << text;
    EXPECT_EQ(text.find("unused"), std::string::npos) << "nothing unused is set in this project\n" << text;
    std::smatch m;
    // Catches a raw bit number anywhere in the report, written with or without a space; m then
    // holds the offending text for the failure message.
    EXPECT_FALSE(std::regex_search(text, m, std::regex("bit ?[0-9]"))) << m.str();
    EXPECT_FALSE(std::regex_search(text, m, std::regex("flags 0x"))) << m.str();
    // The option word by name (full_project.toml's [options] and the
    // destination from the registry), the background bits and a condition.
    EXPECT_NE(text.find("  Options = DestinationFromRegistry, ConfirmUserInfo, RestartComputer, TwoProgressBars, "
                        "AllUsersStartMenu, OfferSecondProgram\n"),
              std::string::npos)
        << text;
    // The leading column is the setting number. Option bits follow each other there: bit 7 is
    // number 75, so 74 is bit 6 and 90 is bit 22.
    EXPECT_NE(text.find("   74 Options.TwoProgressBars = 1\n"), std::string::npos);
    EXPECT_NE(text.find("   90 Options.ReplaceInUseAtRestart = 0\n"), std::string::npos);
    EXPECT_NE(text.find("if on Win2000+WinXP+Win2003 ["), std::string::npos);
    EXPECT_NE(text.find("   67 PackageKind = 64 (0x40) Update\n"), std::string::npos);
}

TEST(InspectNames, OnlyTheMeaninglessSettingsAreMarkedUnused) {
    Toc toc;
    ByteString a, b, c, d;
    uint32_t options = 0;
    SettingField fields[kSettingCount];
    // The Toc and the homes are freshly made, so the names and the unused marks are checked
    // without any project's values.
    GetSettingFields(toc, SettingHomes{&a, &b, &c, &d, &options}, fields);
    std::string unused;
    for (const SettingField& f : fields) {
        // Numbers are collected in table order, so the final comparison also fails if the fields
        // are reordered.
        if (f.unused) unused += std::to_string(f.number) + " ";
        EXPECT_EQ(std::strstr(f.name, "bit"), nullptr) << f.name;
        EXPECT_EQ(std::strstr(f.name, "Reserved"), nullptr) << f.name;
    }
    // 59-61 and 99: reserved words; 75, 78, 79, 92: Options bits 7, 10, 11, 24.
    EXPECT_EQ(unused, "59 60 61 75 78 79 92 99 ");
}

TEST(InspectNames, BitNamesListsUnnamedSetBitsAsUnused) {
    const BitName table[] = {{0x1, "A"}, {0x4, "C"}};
    struct Case {
        uint32_t word;
        const char* want;
    } cases[] = {
        {0, "none"},
        {0x1, "A"},
        {0x5, "A+C"},
        {0x2, "unused bit 1"},
        {0x80000005u, "A+C+unused bit 31"},
    };
    // Names come first, in table order, then the set bits that no entry covers. 0x80000005 gives A
    // and C for 0x5 and leaves bit 31. The 2 is the number of table entries.
    for (const Case& c : cases) EXPECT_EQ(BitNames(c.word, table, 2, "+"), c.want) << c.word;
}

TEST(InspectNames, JsonStringsEscapeControlsAndCarryWindows1252AsUtf8) {
    struct Case {
        const char* bytes;
        const char* want;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"Caf\xE9", "\"Caf\xC3\xA9\""},                        // U+00E9
        {"\x80 \x9F \xA0 \xFF", "\"\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF\""},  // euro, Y diaeresis
        {"\x81\x8D\x8F\x90\x9D", "\"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\""},  // undefined: C1 controls
        {"\x93quoted\x94", "\"\xE2\x80\x9Cquoted\xE2\x80\x9D\""},
    };
    // Conversion comes first and quoting second, so JsonQuote sees UTF-8 and must pass multi-byte
    // sequences through. Byte 0x80, for example, becomes U+20AC and leaves as E2 82 AC.
    for (const Case& c : cases) EXPECT_EQ(JsonQuote(Cp1252ToUtf8(ByteString(c.bytes))), c.want) << c.bytes;
    // A NUL inside a stored text.
    ByteString nul;
    // The text is built in two steps because a C string would end at the NUL. The quoting has to
    // go by the stored length.
    nul.Assign("a");
    nul.AppendByte(0);
    EXPECT_EQ(JsonQuote(Cp1252ToUtf8(nul)), "\"a\\u0000\"");
}

TEST(InspectNames, JsonWriterSeparatesMembersAndElements) {
    JsonWriter j;
    // No call here asks for a comma: the writer must place them itself. It puts none after an
    // opening bracket or between a key and its value, and one before c, after the nested array has
    // closed.
    j.Open('{');
    j.Field("a", (int64_t)-1);
    j.Key("b");
    j.Open('[');
    j.Bool(true);
    j.Null();
    // An object opened and closed at once must still count as an element, with a comma before it
    // and none inside.
    j.Open('{');
    j.Close('}');
    j.Close(']');
    j.Field("c", std::string("x"));
    j.Close('}');
    EXPECT_EQ(j.out, "{\"a\":-1,\"b\":[true,null,{}],\"c\":\"x\"}");
}
