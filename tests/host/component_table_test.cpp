// [[component]] in the project file: the tree's order, the files' component
// by name, and the component table and header words a build writes, read
// back with the runtime's reader.
#include <gtest/gtest.h>

#include <string>

#include "format/component_layout.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "project/project.h"
#include "test_files.h"
#include "wizard/components.h"
#include "write/component_table.h"
#include "write/package_writer.h"

namespace {

// Writes p.toml with a fixed [product] table in front, so a test's body holds only the tables it
// is about. The body has to open with a table header of its own, because a bare key at its start
// would be read as part of [product].
std::string WriteProject(const TempDir& d, const std::string& body) {
    std::string path = d.path + "/p.toml";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "[product]\nname = \"P\"\n\n%s", body.c_str());
    std::fclose(f);
    return path;
}

// Copies the characters alone, without a line end or a terminator, so a file's size equals the
// length of its text. The size checks below rest on that.
void WriteText(const std::string& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Program (fixed) > Help; Extras (not selected) > Samples (typical only).
// Listed out of table order on purpose: Extras comes before Help.
const char* kTree = R"([[component]]
name = "Program"
description = "Main"
fixed = true

[[component]]
name = "Extras"
selected = false

[[component]]
name = "Help"
parent = "Program"
description = "H"
descriptions = { 1033 = "Help", 1031 = "Hilfe" }

[[component]]
name = "Samples"
parent = "Extras"
install_types = ["typical"]

[[files]]
source = "a.txt"
target = "<InstallDir>\\a.txt"
component = "Program"

[[files]]
source = "h.txt"
target = "<InstallDir>\\h.txt"
component = "Help"

[[files]]
source = "s.txt"
target = "<InstallDir>\\s.txt"
component = 3

[[files]]
source = "m.txt"
target = "<InstallDir>\\m.txt"
component = "Samples"
install_types = ["minimal", "typical"]
)";

// Appends the highest byte first: the shift runs 24, 16, 8, 0, so 0x01020304 becomes 01 02 03 04.
void Be(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(v >> s));
}
// A text is its byte count followed by the bytes, with no terminator; an empty text is just four
// zero bytes.
void Text(std::vector<uint8_t>& b, const std::string& s) {
    Be(b, (uint32_t)s.size());
    b.insert(b.end(), s.begin(), s.end());
}
// One record as the layout gives it: name, children, description, flags,
// size, B, A, C.
void Record(std::vector<uint8_t>& b, const std::string& name, uint32_t children, const std::string& description,
            uint32_t flags, uint32_t size) {
    Text(b, name);
    Be(b, children);
    Text(b, description);
    Be(b, flags);
    // The size goes in twice, here and as the last word, with two zero words between, since these
    // projects give the writer nothing for B and A.
    Be(b, size);
    Be(b, 0);
    Be(b, 0);
    Be(b, size);
}

// The directory, the project and the error text of one load. The four source files are 5, 7, 11
// and 3 bytes long, so a wrong sum shows which file was counted or left out.
struct Fixture {
    TempDir d;
    Project p;
    std::string error;
    bool Load(const std::string& body) {
        WriteText(d.path + "/a.txt", "12345");
        WriteText(d.path + "/h.txt", "1234567");
        WriteText(d.path + "/s.txt", "12345678901");
        WriteText(d.path + "/m.txt", "123");
        // The sources exist before the project is read, so a missing file cannot be the reason
        // when a test expects a refusal.
        return LoadProject(WriteProject(d, body), p, error);
    }
};

// Table order puts each parent directly before its subtree, with siblings in the order listed. The
// project lists Program, Extras, Help, Samples; Help moves up behind its parent Program, which
// pushes Extras from 1 to 2.
TEST(ComponentTable, TreeInTableOrderAndFilesByName) {
    Fixture f;
    ASSERT_TRUE(f.Load(kTree)) << f.error;
    ASSERT_EQ(f.p.components.size(), 4u);
    const char* names[] = {"Program", "Help", "Extras", "Samples"};
    // Parents are positions in the reordered list, -1 for a top-level component: Samples points at
    // 2, where Extras ends up, not at 1, where it was listed.
    const int32_t parents[] = {-1, 0, -1, 2};
    const uint32_t children[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.p.components[i].name, names[i]);
        EXPECT_EQ(f.p.components[i].parent, parents[i]) << names[i];
        EXPECT_EQ(f.p.components[i].children, children[i]) << names[i];
    }
    // The files' components by name (and one by index), and the install
    // types: the component's unless the entry has its own.
    ASSERT_EQ(f.p.files.size(), 4u);
    // Help resolves to 1 although it is listed third, so names are looked up in the table order.
    // The entry with the number 3 and the one naming Samples meet at the same component.
    const uint32_t index[] = {0, 1, 3, 3};
    // Minimal is bit 1 and typical bit 2. s.txt has no types of its own and takes typical only (2)
    // from Samples; m.txt belongs to the same component but lists both, so it gets 3.
    const uint32_t types[] = {3, 3, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.p.files[i].componentIndex, index[i]) << i;
        EXPECT_EQ(f.p.files[i].installTypes, types[i]) << i;
    }
}

// Compares the writer's output with records put together by hand, so a change of field order, byte
// order or flags shows here even if the runtime's reader were changed along with it.
TEST(ComponentTable, BytesMatchTheLayout) {
    Fixture f;
    ASSERT_TRUE(f.Load(kTree)) << f.error;
    std::vector<ResolvedFile> files;
    ASSERT_TRUE(ResolveProjectFiles(f.p, f.d.path + "/setup.exe", files, f.error)) << f.error;
    std::vector<ComponentTotals> totals = ComputeComponentTotals(f.p.components, files);
    std::vector<uint8_t> expected;
    // Program carries the selected flag although the project sets only fixed: a component counts
    // as selected unless it says otherwise.
    Record(expected, "Program", 1, "Main", kComponentFixed | kComponentSelected, 5);
    // The language sections follow the plain text "H" directly and are ordered by language id,
    // 1031 before 1033, although the project lists 1033 first.
    Record(expected, "Help", 0, "H<LangID=1031>Hilfe</LangID=1031><LangID=1033>Help</LangID=1033>",
           kComponentSelected, 7);
    // Extras has no files of its own, so its size stays 0; what Samples holds is not added to the
    // parent's record.
    Record(expected, "Extras", 1, "", 0, 0);
    // Two files share this component: 11 bytes of s.txt and 3 of m.txt make 14.
    Record(expected, "Samples", 0, "", kComponentSelected, 14);
    EXPECT_EQ(WriteComponentTable(f.p.components, totals), expected);
}

// No variable presets any component, so the states come from the flags in the table alone.
bool FindNone(const ByteString&, int32_t*) { return false; }
// Plain decimal digits keep the expected labels independent of the runtime's own size format.
void SizeText(uint64_t bytes, ByteString& out) { out = ByteString(std::to_string(bytes).c_str()); }

TEST(ComponentTable, BuiltPackageCarriesTheTableTheRuntimeReads) {
    Fixture f;
    ASSERT_TRUE(f.Load(kTree)) << f.error;
    // The test reads the built file and does not start it, so any bytes will do as the runtime
    // program.
    WriteFile(f.d.path + "/runtime.exe", std::vector<uint8_t>(512, 0x4D));
    std::string exe = f.d.path + "/setup.exe";
    ASSERT_TRUE(BuildSetup(f.p, f.d.path + "/runtime.exe", exe, f.error)) << f.error;
    // This has to come before the header words are read: it is the step that finds the package and
    // leaves its header in g_Setup.
    ASSERT_EQ(LocatePackageIn(exe.c_str()), 1);
    // Reads a big-endian header word. Each byte is widened to uint32_t before its shift, because a
    // plain uint8_t would become a signed int and a high byte of 0x80 or more would not fit after
    // a shift by 24.
    auto word = [](uint32_t at) {
        const uint8_t* h = (const uint8_t*)g_Setup.PackageHeader.Data;
        return (uint32_t)h[at] << 24 | (uint32_t)h[at + 1] << 16 | (uint32_t)h[at + 2] << 8 | h[at + 3];
    };
    // The header counts top-level components only, Program and Extras. The others are reached
    // through the child counts in the records, and the same 2 is given to the parser below.
    EXPECT_EQ(word(layout::hdr::kComponentCount), 2u);
    uint32_t at = word(layout::hdr::kComponentOffset), length = word(layout::hdr::kComponentLength);
    // Minimal: the files of the types that take minimal (a, h, m); typical: all.
    EXPECT_EQ(word(layout::hdr::kSpaceMinimal), 5u + 7 + 3);
    EXPECT_EQ(word(layout::hdr::kSpaceTypical), 5u + 7 + 11 + 3);
    std::vector<uint8_t> image = ReadFile(exe);
    // The sum is taken in 64 bits, so a bad offset and length cannot wrap round to a small number
    // and pass the check.
    ASSERT_LE((uint64_t)at + length, image.size());
    ByteString table = ByteString::FromBytes((const char*)image.data() + at, length);
    ComponentPresets presets;
    presets.FindNumber = FindNone;
    presets.FormatSize = SizeText;
    ComponentTree tree;
    ASSERT_EQ(ParseComponentTable(table, 2, presets, tree), kComponentsOk);
    ASSERT_EQ(tree.Count(), 4);
    const char* labels[] = {"Program", "Help (7)", "Extras", "Samples (14)"};
    // Extras is not selected in the project, yet it shows as ticked: its state follows its only
    // child, Samples, which is selected by default.
    const uint8_t states[] = {kCheckTicked, kCheckTicked, kCheckTicked, kCheckTicked};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string((const char*)tree.Node(i)->Label.Data, tree.Node(i)->Label.Length), labels[i]);
        EXPECT_EQ(tree.Node(i)->State, states[i]) << labels[i];
    }
    // One term per node in table order; Extras adds 0. The sum of 26 equals the typical figure in
    // the header because all components are ticked.
    EXPECT_EQ(ComputeSpace(tree).Required, 5u + 7 + 0 + 14);
}

// Each body breaks one rule, and the message is matched by a fragment. In the first case B does
// exist, but only after A: a parent must be listed before its children. In the last case the only
// valid index is 0, so 1 is already too high.
TEST(ComponentTable, ProjectMistakesAreRefused) {
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"[[component]]\nname = \"A\"\nparent = \"B\"\n[[component]]\nname = \"B\"\n", "is not a component listed before"},
        {"[[component]]\nname = \"A\"\n[[component]]\nname = \"A\"\n", "listed twice"},
        {"[[component]]\ndescription = \"x\"\n", "needs a name"},
        {"[[component]]\nname = \"A\"\ndescriptions = { en = \"x\" }\n", "language id"},
        {"[[component]]\nname = \"A\"\ninstall_types = [\"custom\"]\n", "minimal, typical"},
        {"[[component]]\nname = \"A\"\n[[files]]\nsource = \"a.txt\"\ntarget = \"<InstallDir>\\\\a\"\n"
         "component = \"B\"\n", "no [[component]] is named 'B'"},
        {"[[component]]\nname = \"A\"\n[[files]]\nsource = \"a.txt\"\ntarget = \"<InstallDir>\\\\a\"\ncomponent = 1\n",
         "past the last component"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so neither components nor an error text are carried over
        // from the one before.
        Fixture f;
        EXPECT_FALSE(f.Load(c.body)) << c.body;
        EXPECT_NE(f.error.find(c.message), std::string::npos) << f.error;
    }
    // Without [[component]] an index is kept as it is.
    Fixture f;
    // With no component list there is nothing to check the number against, so 9 passes here while
    // 1 was refused above.
    ASSERT_TRUE(f.Load("[[files]]\nsource = \"a.txt\"\ntarget = \"<InstallDir>\\\\a\"\ncomponent = 9\n")) << f.error;
    EXPECT_EQ(f.p.files[0].componentIndex, 9u);
}

// Builds one chain of 33 components, C0 to C32, in which each names the one before it as its
// parent. That is one level more than the 32 allowed.
TEST(ComponentTable, DepthIsLimited) {
    std::string body;
    for (int i = 0; i <= 32; ++i) {
        body += "[[component]]\nname = \"C" + std::to_string(i) + "\"\n";
        // C0 gets no parent and becomes the top of the chain.
        if (i) body += "parent = \"C" + std::to_string(i - 1) + "\"\n";
    }
    Fixture f;
    EXPECT_FALSE(f.Load(body));
    EXPECT_NE(f.error.find("deeper than 32"), std::string::npos) << f.error;
}

}  // namespace
