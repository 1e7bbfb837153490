// The components page's tree without windows: the table read from bytes
// laid out by hand from the record format, the check states after clicks,
// the space figures, the variables and the selection the page leaves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "wizard/components.h"

namespace {

// One record as the format lays it out: big-endian words, counted texts.
struct Rec {
    std::string name;
    uint32_t children;
    std::string description;
    uint32_t flags;
    // In the bytes B comes before A, and the fields keep that order, so a brace list reads like
    // the record itself.
    uint32_t size, totalB, totalA, totalC;
};

// Each cast keeps only the low eight bits of the shifted value, which gives the four bytes from
// high to low.
void PutU32(std::string& out, uint32_t v) {
    out += (char)(v >> 24);
    out += (char)(v >> 16);
    out += (char)(v >> 8);
    out += (char)v;
}

// Writes the records one after another, each parent followed by its subtree. The child counts are
// written as given and not checked against the list, which lets tests build tables whose counts do
// not fit.
ByteString Table(const std::vector<Rec>& recs) {
    std::string out;
    for (const Rec& r : recs) {
        PutU32(out, (uint32_t)r.name.size());
        out += r.name;
        PutU32(out, r.children);
        PutU32(out, (uint32_t)r.description.size());
        out += r.description;
        PutU32(out, r.flags);
        PutU32(out, r.size);
        PutU32(out, r.totalB);
        PutU32(out, r.totalA);
        PutU32(out, r.totalC);
    }
    // The length is passed along because the table is full of zero bytes and cannot be measured as
    // a C string.
    return ByteString::FromBytes(out.data(), (uint32_t)out.size());
}

// The cast to int limits this to sizes below 2 GB, which is plenty for the few thousand bytes used
// here.
void SizeText(uint64_t bytes, ByteString& out) { out.Format("%d B", (int)bytes); }

std::map<std::string, int32_t> g_vars;
// Returns false and leaves the value alone for an unknown name; the component then starts from its
// own flags. A variable that is 0 is different: it is found, and it clears the component.
bool FindNumber(const ByteString& name, int32_t* value) {
    auto it = g_vars.find(std::string((const char*)name.Data, name.Length));
    if (it == g_vars.end()) return false;
    *value = it->second;
    return true;
}
// Kept apart from g_vars, so what StoreSelection writes can be compared as a whole and does not
// come back as a preset.
std::map<std::string, int32_t> g_stored;
void SetNumber(const ByteString& name, int32_t value) {
    g_stored[std::string((const char*)name.Data, name.Length)] = value;
}

// Describes a first visit: no previous selection and no language page. Tests that need either set
// it on the copy they get.
ComponentPresets Presets() {
    ComponentPresets p;
    p.FindNumber = FindNumber;
    p.FormatSize = SizeText;
    return p;
}

std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

// One digit per node in table order: 0 clear, 1 ticked, 2 a fixed node with no child ticked, 3
// partly ticked. A whole tree can then be compared as one short string.
std::string States(const ComponentTree& t) {
    std::string s;
    for (int32_t i = 0; i < t.Count(); i++) s += (char)('0' + t.Node(i)->State);
    return s;
}

// Core (fixed leaf), Extras { Docs (selected), Samples }, Tools { Cli { Man } }
const std::vector<Rec> kProduct = {
    {"Core", 0, "The program", 0x1, 2048, 20, 10, 30},
    {"Extras", 2, "More", 0, 0, 0, 0, 0},
    {"Docs", 0, "Manuals", 0x4, 1000, 2, 1, 3},
    {"Samples", 0, "Examples", 0, 500, 5, 4, 6},
    {"Tools", 1, "", 0, 0, 0, 0, 0},
    {"Cli", 1, "", 0, 0, 0, 0, 0},
    {"Man", 0, "", 0x4, 7, 0, 0, 0},
};

class Components : public ::testing::Test {
  protected:
    // The callbacks share their data with the tests through globals, so both maps are emptied
    // first; otherwise a preset from one test would change the states in the next.
    void SetUp() override {
        g_vars.clear();
        g_stored.clear();
    }
};

TEST_F(Components, ReadsTheTreeWithLabelsDepthsAndInitialStates) {
    ComponentTree t;
    // The 3 counts the top-level records Core, Extras and Tools; the other four of the seven nodes
    // are found through the child counts.
    ASSERT_EQ(ParseComponentTable(Table(kProduct), 3, Presets(), t), kComponentsOk);
    ASSERT_EQ(t.Count(), 7);
    // The size is added to the label only when it is not 0, so the pure group nodes show their
    // bare name.
    const char* labels[] = {"Core (2048 B)", "Extras", "Docs (1000 B)", "Samples (500 B)", "Tools", "Cli", "Man (7 B)"};
    // Positions in the table, -1 at the top. Man points at Cli (5), its direct parent, and not at
    // Tools (4).
    const int32_t parents[] = {-1, -1, 1, 1, -1, 4, 5};
    const int32_t depths[] = {0, 0, 1, 1, 0, 1, 2};
    for (int32_t i = 0; i < 7; i++) {
        EXPECT_EQ(Str(t.Node(i)->Label), labels[i]) << i;
        EXPECT_EQ(t.Node(i)->Parent, parents[i]) << i;
        EXPECT_EQ(t.Node(i)->Depth, depths[i]) << i;
    }
    // Core has 20, 10 and 30 in the order of the record, B, A, C. The three differ, so a reader
    // that swapped two of them would fail here.
    EXPECT_EQ(t.Node(0)->TotalA, 10u);
    EXPECT_EQ(t.Node(0)->TotalB, 20u);
    EXPECT_EQ(t.Node(0)->TotalC, 30u);
    // Core fixed; Extras partly (Docs ticked, Samples clear); Tools and Cli
    // ticked through Man, two levels up.
    EXPECT_EQ(States(t), "2310111");
}

// Cuts the table at each length from 0 to one byte short of the whole, so the end falls inside
// counts, texts and numbers, and between records as well.
TEST_F(Components, EveryCutTableIsDamagedAndLeavesNoTree) {
    ByteString whole = Table(kProduct);
    for (uint32_t n = 0; n < whole.Length; n++) {
        ByteString cut = ByteString::FromBytes(whole.Data, n);
        ComponentTree t;
        EXPECT_EQ(ParseComponentTable(cut, 3, Presets(), t), kComponentsDamaged) << n;
        // The nodes read before the cut must be gone too: a caller gets the whole tree or an empty
        // one.
        EXPECT_EQ(t.Count(), 0) << n;
    }
    ComponentTree t;
    EXPECT_EQ(ParseComponentTable(whole, 4, Presets(), t), kComponentsDamaged);  // one top-level record too many
    // Counts far beyond what the data can hold, first for the children of a record, then for the
    // top level. Both must end as damage when the bytes run out.
    EXPECT_EQ(ParseComponentTable(Table({{"A", 0xFFFFFFFFu, "", 0, 0, 0, 0, 0}}), 1, Presets(), t),
              kComponentsDamaged);
    EXPECT_EQ(ParseComponentTable(Table({{"A", 0, "", 0, 0, 0, 0, 0}}), 0xFFFFFFFFu, Presets(), t),
              kComponentsDamaged);
}

// Tests both sides of the limit: a chain of exactly kMaxComponentDepth nodes is read, and one more
// node is refused.
TEST_F(Components, ATreeDeeperThanTheLimitIsRefused) {
    for (int32_t depth : {kMaxComponentDepth, kMaxComponentDepth + 1}) {
        std::vector<Rec> chain;
        // Each node but the last has one child. The counts are therefore right at both depths, and
        // the depth is the only reason left for a refusal.
        for (int32_t i = 0; i < depth; i++) chain.push_back({"n", i + 1 < depth ? 1u : 0u, "", 0, 0, 0, 0, 0});
        ComponentTree t;
        int32_t r = ParseComponentTable(Table(chain), 1, Presets(), t);
        EXPECT_EQ(r, depth <= kMaxComponentDepth ? kComponentsOk : kComponentsDamaged) << depth;
    }
}

TEST_F(Components, CountsReachEveryAncestorNotOnlyTheParent) {
    // Top { Middle { Ticked, Clear } }: Middle is partly ticked and counts
    // as neither, so Top learns of the mix only from the leaves below it.
    const std::vector<Rec> recs = {
        {"Top", 1, "", 0, 0, 0, 0, 0},
        {"Middle", 2, "", 0, 0, 0, 0, 0},
        {"Ticked", 0, "", 0x4, 1, 0, 0, 0},
        {"Clear", 0, "", 0, 1, 0, 0, 0},
    };
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table(recs), 1, Presets(), t), kComponentsOk);
    // With one leaf ticked and one clear, Middle is 3. Top must be 3 as well; had it looked only
    // at Middle, it would have found nothing ticked.
    EXPECT_EQ(States(t), "3310");
}

// Each row starts from a newly read tree in the state 2310111 and applies its clicks in order. In
// the last row, clicking Tools clears 4 to 6, then clicking Man ticks it and, through it, Cli and
// Tools again, which leads back to the start.
TEST_F(Components, ClicksChangeTheTreeAsTheRulesSay) {
    struct Row {
        std::vector<int32_t> clicks;
        const char* states;
        bool lastChanged;
    };
    const Row rows[] = {
        {{1}, "2000111", true},        // partly Extras cleared: both children clear
        {{1, 1}, "2111111", true},     // and ticked again: both children ticked
        {{3}, "2111111", true},        // ticking the last clear child ticks the parent
        {{2}, "2000111", true},        // clearing the only ticked child clears the parent
        {{0}, "2310111", false},       // a fixed node does not change
        {{6}, "2310000", true},        // a leaf two levels down clears both ancestors
        {{4}, "2310000", true},        // a top node clears its whole subtree
        {{4, 6}, "2310111", true},
    };
    for (const Row& row : rows) {
        ComponentTree t;
        ASSERT_EQ(ParseComponentTable(Table(kProduct), 3, Presets(), t), kComponentsOk);
        bool changed = false;
        // Overwritten by each click, so the check below is about the last click only.
        for (int32_t c : row.clicks) changed = ToggleComponent(t, c);
        EXPECT_EQ(States(t), row.states) << row.clicks.size() << " clicks, last " << row.clicks.back();
        EXPECT_EQ(changed, row.lastChanged);
    }
}

// The parent goes from 1 to 3 to 2 as its children are cleared one by one. Being fixed, it never
// reaches 0, where an ordinary parent would end.
TEST_F(Components, AFixedParentWhoseChildrenAreClearedStaysSelected) {
    const std::vector<Rec> recs = {
        {"Base", 2, "", 0x1, 300, 0, 0, 0},
        {"A", 0, "", 0x4, 10, 0, 0, 0},
        {"B", 0, "", 0x4, 20, 0, 0, 0},
    };
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table(recs), 1, Presets(), t), kComponentsOk);
    EXPECT_EQ(States(t), "111");
    ToggleComponent(t, 1);
    EXPECT_EQ(States(t), "301");
    ToggleComponent(t, 2);
    EXPECT_EQ(States(t), "200");
    // The parent's own 300 bytes still count; the 10 and 20 of the cleared children do not.
    EXPECT_EQ(ComputeSpace(t).Required, 300u);
    ByteString selected, summary;
    // Without a setter no variables are written, and the selection bytes are still filled in.
    StoreSelection(t, selected, summary, nullptr);
    ASSERT_EQ(selected.Length, 3u);
    // The selection holds yes or no for each node, not the state: the parent's 2 is stored as 1.
    EXPECT_EQ(selected.Data[0], 1);
    // Clicking the fixed parent itself changes nothing further.
    EXPECT_FALSE(ToggleComponent(t, 0));
}

TEST_F(Components, SpaceCountsEveryNodeThatIsNotClear) {
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table(kProduct), 3, Presets(), t), kComponentsOk);
    SpaceFigures f = ComputeSpace(t);
    // The terms follow the nodes from Core to Man. Samples is clear, so its 500 is missing; Extras
    // is partly ticked and counts, but has no size of its own.
    EXPECT_EQ(f.Required, 2048u + 0 + 1000 + 0 + 0 + 7);
    EXPECT_EQ(f.TotalA, 10u + 1);
    EXPECT_EQ(f.TotalB, 20u + 2);
    EXPECT_EQ(f.TotalC, 30u + 3);
    // Ticking Samples adds its own 500 bytes to the required space and its 4 to TotalA, and
    // changes nothing else in the sums.
    ToggleComponent(t, 3);  // Samples
    EXPECT_EQ(ComputeSpace(t).Required, 2048u + 1000 + 500 + 7);
    EXPECT_EQ(ComputeSpace(t).TotalA, 10u + 1 + 4);
}

TEST_F(Components, VariablesPresetTheFirstVisitAndTheSelectionIsStoredByFullPath) {
    // The preset names only the direct parent; a fixed component follows it too.
    g_vars["<II_Core>"] = 0;
    // For a node one level down, the preset name and the stored name are the same. They differ
    // from the second level on: Man is preset as <II_Cli_Man> but stored as <II_Tools_Cli_Man>.
    g_vars["<II_Extras_Samples>"] = 1;
    g_vars["<II_Cli_Man>"] = 0;
    g_vars["<II_Tools_Cli_Man>"] = 1;  // not a preset name: ignored
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table(kProduct), 3, Presets(), t), kComponentsOk);
    // Core is cleared in spite of being fixed. Samples joins Docs, so Extras is fully ticked, and
    // clearing Man clears Cli and Tools with it.
    EXPECT_EQ(States(t), "0111000");
    ByteString selected, summary;
    StoreSelection(t, selected, summary, SetNumber);
    const std::map<std::string, int32_t> want = {
        {"<II_Core>", 0},   {"<II_Extras>", 1},    {"<II_Extras_Docs>", 1},   {"<II_Extras_Samples>", 1},
        {"<II_Tools>", 0},  {"<II_Tools_Cli>", 0}, {"<II_Tools_Cli_Man>", 0},
    };
    EXPECT_EQ(g_stored, want);
    // One line for each node that is not clear, indented by a tab for its depth and ended by CR
    // LF. The label is used as it is, size included.
    EXPECT_EQ(Str(summary), "Extras\r\n\tDocs (1000 B)\r\n\tSamples (500 B)\r\n");
    ASSERT_EQ(selected.Length, 7u);
    // The length is given because the expected text begins with a zero byte and would otherwise be
    // empty.
    EXPECT_EQ(std::string((const char*)selected.Data, 7), std::string("\0\1\1\1\0\0\0", 7));
}

TEST_F(Components, APreviousVisitDecidesEveryComponentButTheFixedOnes) {
    g_vars["<II_Extras_Samples>"] = 1;  // not consulted on a later visit
    // One byte per node in table order, the same form StoreSelection leaves. The explicit length
    // keeps the zero bytes.
    ByteString previous = ByteString::FromBytes("\0\0\0\0\1\1\1", 7);
    ComponentPresets p = Presets();
    // Only the address is kept in the presets, so the bytes have to live until the table has been
    // parsed.
    p.Previous = &previous;
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table(kProduct), 3, p, t), kComponentsOk);
    // Docs is clear although its flag selects it, because the earlier visit left it clear. Core
    // stays on although its byte is 0: for a fixed component the earlier visit is not asked.
    EXPECT_EQ(States(t), "2000111");
}

// The section for the chosen language replaces the whole text, without its tags and without the
// line break behind the opening tag, be it CR LF or LF alone. If there is no section for the
// language, as for 1, the full text stays, tags included.
TEST_F(Components, DescriptionsTakeTheLanguageSectionOnlyWithALanguagePage) {
    const std::string text = "<LangID=7>\r\nHallo</LangID=7><LangID=9>\nHello</LangID=9>";
    struct Row {
        bool languagePage;
        uint32_t language;
        std::string want;
    };
    const Row rows[] = {
        {true, 9, "Hello"}, {true, 7, "Hallo"}, {true, 1, text}, {false, 9, text},
    };
    for (const Row& row : rows) {
        ComponentPresets p = Presets();
        p.HasLanguagePage = row.languagePage;
        p.LanguageId = row.language;
        ComponentTree t;
        ASSERT_EQ(ParseComponentTable(Table({{"A", 0, text, 0, 0, 0, 0, 0}}), 1, p, t), kComponentsOk);
        EXPECT_EQ(Str(t.Node(0)->Description), row.want) << row.language;
    }
    // An opening tag without its closing one leaves the text whole.
    ComponentPresets p = Presets();
    p.HasLanguagePage = true;
    p.LanguageId = 9;
    ComponentTree t;
    ASSERT_EQ(ParseComponentTable(Table({{"A", 0, "<LangID=9>Hello", 0, 0, 0, 0, 0}}), 1, p, t), kComponentsOk);
    EXPECT_EQ(Str(t.Node(0)->Description), "<LangID=9>Hello");
}

// Bytes are cut down to whole kilobytes, never rounded up: 1023 gives 0 K, and 1023 bytes on top
// of 1234567 K change nothing. The digits are grouped in threes from the right.
TEST(ComponentFigures, KilobytesWithTheSeparator) {
    struct Row {
        uint64_t bytes;
        char separator;
        const char* want;
    };
    // The ull suffix makes the products 64 bits wide; 123456789 * 1024 would not fit into 32.
    const Row rows[] = {
        {0, ' ', "0 K"},
        {1023, ' ', "0 K"},
        {999 * 1024ull, ',', "999 K"},
        {1000 * 1024ull, ',', "1,000 K"},
        {1234567 * 1024ull + 1023, ' ', "1 234 567 K"},
        {123456789 * 1024ull, '.', "123.456.789 K"},
    };
    for (const Row& row : rows) {
        ByteString out;
        FormatKilobytes(row.bytes, row.separator, out);
        EXPECT_EQ(Str(out), row.want);
    }
    EXPECT_EQ(ThousandsSeparatorFrom(","), ',');
    EXPECT_EQ(ThousandsSeparatorFrom("."), '.');
    // Anything but a single character falls back to a space: an empty text, a null pointer, and
    // the two bytes of a UTF-8 no-break space.
    EXPECT_EQ(ThousandsSeparatorFrom(""), ' ');
    EXPECT_EQ(ThousandsSeparatorFrom(nullptr), ' ');
    EXPECT_EQ(ThousandsSeparatorFrom("\xc2\xa0"), ' ');
}

}  // namespace
