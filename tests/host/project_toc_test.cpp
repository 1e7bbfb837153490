// The project file's table-of-contents sections: what the builder refuses
// (with file and line) and the defaults it fills in.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "project/project.h"

namespace {

// The folder is made once, when the static `base` is first initialised; later calls only raise
// `n`, giving p1.toml, p2.toml and so on, so no file is reused within a run. mkdtemp writes the
// final name into its argument, which is why `dir` is an array and not a pointer to a literal.
std::string WriteTemp(const std::string& text) {
    static int n = 0;
    char dir[] = "/tmp/zelvan-project-test.XXXXXX";
    static std::string base = mkdtemp(dir);
    std::string path = base + "/p" + std::to_string(++n) + ".toml";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the caller loads the path.
    std::ofstream(path) << text;
    return path;
}

const char* kHead = "[product]\nname = \"P\"\n";

}  // namespace

// Where the error points depends on its kind. A wrong value or unknown key is reported on its own
// line, so the first key under a table header gives 4. A missing key has no line, so the table's
// header is named instead: a [[shortcut]] without link gives 3. The same goes for keys needed only
// in combination, such as the destination of a copy.
TEST(ProjectToc, RefusesWhatTheRuntimeCouldNotRead) {
    // Bodies pass through C++ and then TOML, so the eight backslashes in the registry path reach
    // the loader as two, an empty step in the key path. Ranges are tried just past their ends: 0
    // and 100 for 1 .. 99, 16 for the default overwrite mode, and 4294967296, one more than 32
    // bits hold, for a dword.
    struct Case {
        const char* body;
        int line;          // line of the problem (the head is lines 1-2)
        const char* says;  // part of the message
    } cases[] = {
        {"[options]\nbackup_files = true\n", 4, "unknown key 'backup_files'"},
        {"[options]\nbackup_replaced_files = 1\n", 4, "must be true or false"},
        {"[[registry]]\nroot = \"HKXX\"\nkey = \"A\"\n", 4, "must be one of \"HKCR\""},
        {"[[registry]]\nkey = \"A\"\n", 3, "'root' is required"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"A\\\\\\\\B\"\n", 5, "key path"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"A\"\n[[registry.values]]\ntype = \"qword\"\n", 7, "must be one of"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"A\"\n[[registry.values]]\ntype = \"binary\"\ndata = \"0A1B\"\n", 8, "hexadecimal pairs"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"A\"\n[[registry.values]]\ntype = \"dword\"\ndata = 4294967296\n", 8, "a dword is"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"A\"\nremoval = 5\n", 6, "or a number 0 .. 4"},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { compare = [[\"<RAM>\", \"=>\", \"64\"]] }\n", 6, "unknown operator"},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { os = [\"vista\"] }\n", 6, "unknown system"},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { os = [] }\n", 6, "never holds"},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { match = \"some\" }\n", 6, "\"all\" or \"any\""},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { compare = [[\"a\", \"==\"]] }\n", 6, "[left, operator, right]"},
        {"[[shortcut]]\ntarget = \"a\"\nlink = \"b\"\ncondition = { when = 1 }\n", 6, "unknown key 'when'"},
        {"[[shortcut]]\ntarget = \"a\"\n", 3, "'link' is required"},
        {"[[ini]]\nfile = \"f\"\nsection = \"s\"\nkey = \"a=b\"\n", 6, "holds no '='"},
        {"[[text_edit]]\naction = \"insert_after\"\nfile = \"f\"\n", 3, "anchor"},
        {"[[text_edit]]\naction = \"shuffle\"\nfile = \"f\"\n", 4, "must be one of"},
        {"[[file_operation]]\noperation = \"copy\"\nsource = \"a\"\nevent = 1\n", 3, "destination"},
        {"[[file_operation]]\noperation = \"delete\"\nsource = \"a\"\nevent = -2\n", 6, "-2 is not one of: startup, language"},
        {"[[variable]]\nname = \"NoBrackets\"\nvalue = \"1\"\n", 4, "angle brackets"},
        {"[[variable]]\nname = \"<V>\"\nsource = \"ini\"\nfile = \"f\"\nsection = \"s\"\nkey = \"k\"\ntest_exists = true\n", 9, "kind = \"number\""},
        {"[[variable]]\nname = \"<V>\"\nvalue = \"1\"\nsection = \"s\"\n", 6, "unknown key 'section'"},
        {"[[variable]]\nname = \"<V>\"\nsource = \"registry\"\nkey = \"k\"\n", 3, "'root' is required"},
        {"[[variable]]\nname = \"<V>\"\nsource = \"web\"\n", 5, "must be one of"},
        {"[[action]]\ntype = \"run\"\n", 3, "'phase' is required"},
        {"[[action]]\ntype = \"run\"\nphase = 1\nrepeat = 0\n", 6, "outside 1"},
        {"[[action]]\ntype = \"run\"\nphase = 1\nfinish_actions_first = true\n", 6, "abort"},
        {"[[action]]\ntype = \"question\"\nphase = 1\ntarget = \"?\"\n", 3, "variable that takes the answer"},
        {"[[prerequisite]]\ncomponent = \"directx\"\nversion = \"10.0\"\nsource = \"x\"\n", 5, "9.0"},
        {"[[prerequisite]]\ncomponent = \"flash\"\nversion = \"1\"\nsource = \"x\"\n", 4, "must be one of"},
        {"[background]\ngradient_top = \"blue\"\n", 4, "#RRGGBB"},
        {"[background]\ngradient_middle_position = 101\n", 4, "outside 1 .. 99"},
        {"[background]\ngradient_middle_position = 100\n", 4, "is 100, outside 1 .. 99"},
        {"[background]\ngradient_middle_position = 0\n", 4, "is 0, outside 1 .. 99"},
        {"[setup]\ndefault_overwrite_mode = 16\n", 4, "16 is not one of: ask, never"},
        {"[user_info]\nname = \"optional\"\n", 4, "must be one of"},
        {"[update]\nfrom = \"1.0\"\nversions = [\"1.0\"]\n", 5, "together"},
        {"[update]\nversions = [\"1.0|1.1\"]\n", 4, "'|'"},
        {"[system_check]\nrows = [\"gpu\"]\n", 4, "use \"os\""},
        {"[system_check]\nmin_directx = \"nine\"\n", 4, "MAJOR.MINOR"},
        {"[system_check]\nmin_intel_class = 8\n", 4, "outside 0 .. 7"},
        {"[launcher]\n", 3, "'command' or 'inner' is required"},
        {"[launcher]\ninner = \"dir/\"\n", 4, "must name a file"},
        {"[destination_from_registry]\nroot = \"HKLM\"\n", 3, "'key' is required"},
        {"[product]\nwindow_title = \"\\u4e2d\"\n", 4, "Windows-1252"},
        {"[product]\nwindow_title = \"a\\u0000b\"\n", 4, "NUL"},
        {"[registry_keys]\n", 3, "unknown key 'registry_keys'"},
    };
    // Each body is a full project apart from its one fault, so the loader should stop at that
    // fault and no other. A new case has to keep to this, or the line and message found may belong
    // to something else.
    for (const Case& c : cases) {
        std::string text = kHead;
        text += c.body;
        // A second [product] table is a TOML error of its own: merge instead.
        if (std::string(c.body).rfind("[product]\n", 0) == 0) text = std::string(kHead) + (c.body + 10);
        std::string path = WriteTemp(text);
        Project p;
        std::string error;
        EXPECT_FALSE(LoadProject(path, p, error)) << c.body;
        int line = c.line;
        if (std::string(c.body).rfind("[product]\n", 0) == 0) line -= 1;
        EXPECT_NE(error.find(path + ":" + std::to_string(line) + ":"), std::string::npos)
            << c.body << "\n  got: " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.body << "\n  got: " << error;
    }
}

// Only the name and the publisher are given, so everything else here is derived or a default. The
// name "Mini" goes into the install folder, the program group, the window title and the product
// subkey, while the publisher becomes the vendor key.
TEST(ProjectToc, DefaultsForAMinimalProject) {
    Project p;
    std::string error;
    ASSERT_TRUE(LoadProject(WriteTemp("[product]\nname = \"Mini\"\npublisher = \"V\"\n"), p, error)) << error;
    // The settings can be dereferenced although the project has no [setup] table, because a
    // successful load fills them in regardless.
    SettingsModel& s = *p.toc.settings;
    // The text is built from pointer and length, so the comparison doesn't depend on a closing
    // NUL.
    auto str = [](const ByteString& b) { return std::string((const char*)b.Data, b.Length); };
    EXPECT_EQ(str(s.toc.AppName), "Mini");
    EXPECT_EQ(str(s.installDir), "<ProgramFiles>\\Mini");
    EXPECT_EQ(str(s.programGroup), "Mini");
    EXPECT_EQ(str(s.windowTitle), "Mini Setup");
    EXPECT_EQ(str(s.toc.VendorKeyName), "V");
    EXPECT_EQ(str(s.toc.ProductSubkey), "Software\\Mini");
    // 0x80000002 is the Windows handle value of HKEY_LOCAL_MACHINE, so the product key goes there
    // when the project names no root.
    EXPECT_EQ(s.toc.ProductRoot, 0x80000002u);
    // The whole word is compared and not one bit, so an option that becomes on by default will
    // fail here and needs adding on purpose.
    EXPECT_EQ(s.options, 0x400000u) << "only: replace files in use at the next restart";
    EXPECT_EQ(s.toc.UserInfoFields, 0x5u) << "name and company shown";
    EXPECT_EQ(s.toc.PackageKind, 0u);
    EXPECT_TRUE(p.toc.shortcuts.empty() && p.toc.variables.empty());
}

// Two entries are compared: one with each part of a condition filled in, and one with an empty
// table. The empty one still yields a condition object, which holds on any system. That differs
// from an empty os list, which the loader refuses because it could never hold.
TEST(ProjectToc, ConditionsBecomeFlagsAndCodes) {
    Project p;
    std::string error;
    std::string text = std::string(kHead) +
                       "[[ini]]\nfile = \"f\"\nsection = \"s\"\nkey = \"k\"\n"
                       "condition = { os = [\"xp\", \"2000\", \"9x\"], match = \"any\", compare = ["
                       "[\"a\", \"==\", 1], [\"a\", \"!=\", \"b\"], [\"a\", \">\", \"b\"], [\"a\", \"<\", \"b\"],"
                       "[\"a\", \">=\", \"b\"], [\"a\", \"<=\", \"b\"], [\"a\", \"contains\", \"b\"], [\"a\", \"&\", \"b\"]] }\n"
                       "[[ini]]\nfile = \"f\"\nsection = \"s\"\nkey = \"k\"\ncondition = {}\n";
    ASSERT_TRUE(LoadProject(WriteTemp(text), p, error)) << error;
    ASSERT_EQ(p.toc.iniEntries.size(), 2u);
    const ConditionModel& c = *p.toc.iniEntries[0].condition;
    // The four bits add up to 0xC0000060. Equality also shows that 0x1, the bit for any system, is
    // left out once an os list is given.
    EXPECT_EQ(c.flags, 0x40u | 0x20u | 0x40000000u | 0x80000000u);
    ASSERT_EQ(c.comparisons.size(), 8u);
    // The operators are written in the text in the order of their codes, so position and code must
    // agree: "==" is 0, "!=" is 1 and "&" is 7. Reordering the list above breaks this loop.
    for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(c.comparisons[i].op, i);
    // The project gives the integer 1 here, and it is stored as text like the quoted operands.
    EXPECT_EQ(c.comparisons[0].right, "1");
    EXPECT_EQ(p.toc.iniEntries[1].condition->flags, 0x1u) << "no os list: any system";
    // Key and value are kept as one line of the ini file; with no value given, the line ends at
    // the equals sign.
    EXPECT_EQ(p.toc.iniEntries[0].line, "k=");
}

// The example is loaded but no setup is built from it. ZELVAN_SOURCE_DIR must be defined as a
// string by the build, so that the path doesn't depend on the folder the test is started in.
TEST(ProjectToc, TheDocumentedExampleBuilds) {
    Project p;
    std::string error;
    ASSERT_TRUE(LoadProject(std::string(ZELVAN_SOURCE_DIR) + "/examples/hello/project.toml", p, error)) << error;
    // The counts follow the example project, so adding a shortcut, an HKLM key or a prerequisite
    // there means changing them here.
    EXPECT_EQ(p.toc.shortcuts.size(), 1u);
    EXPECT_EQ(p.toc.trees[2].subkeys.size(), 1u);
    EXPECT_EQ(p.toc.prerequisites.size(), 1u);
}
