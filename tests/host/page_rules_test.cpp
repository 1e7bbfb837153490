// The page engine's portable decisions: the class table, the engine bit,
// brushes, IP address texts both ways, image-strip frames, bound values,
// and the drawn progress bar's arithmetic (fill, blocks, flags).
#include <gtest/gtest.h>

#include <string>

#include "format/toc_bits.h"
#include "wizard/page_rules.h"
#include "wizard/progress_bar.h"
#include "wizard/template_layout.h"

namespace {

// Copies exactly Length bytes, so the result doesn't depend on a terminator and outlives a
// temporary argument such as a formatter's return value.
std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

// The extended style comes before the plain style, so a test that only needs a style must still
// pass two zeros ahead of it. Action isn't set here; tests that need it assign it afterwards.
TemplateControl Control(uint32_t kind, uint32_t subtype = 0, uint32_t exStyle = 0, uint32_t style = 0) {
    TemplateControl c;
    c.Kind = kind;
    c.Subtype = subtype;
    c.ExStyle = exStyle;
    c.Style = style;
    return c;
}

// Kind 6 appears twice because it is the one row pair where rich20 changes the class. Kinds
// outside the table, such as 14 and 0xFFFFFFFF, give an empty name, which is a different answer
// from the null pointer for kind 12.
TEST(PageRules, ClassPerKind) {
    struct Row {
        uint32_t kind;
        bool rich20;
        const char* cls;
    } rows[] = {
        {0, false, ""},           {1, false, "STATIC"},        {2, false, "BUTTON"},
        {3, false, "BUTTON"},     {4, false, "BUTTON"},        {5, false, "EDIT"},
        {6, true, "RichEdit20A"}, {6, false, "RICHEDIT"},      {7, false, "LISTBOX"},
        {8, false, "COMBOBOX"},   {9, false, "BUTTON"},        {10, false, "SysListView32"},
        {11, false, "SysTreeView32"}, {13, false, "SysIPAddress32"}, {14, false, ""},
        {0xFFFFFFFF, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Must stop the test on null, because the next line compares the result as a C string.
        ASSERT_NE(nullptr, ControlClassName(r.kind, r.rich20));
        EXPECT_EQ(std::string(r.cls), ControlClassName(r.kind, r.rich20));
    }
    EXPECT_EQ(nullptr, ControlClassName(12, false));  // the drawn bar makes no window
}

TEST(PageRules, EngineBitPerKind) {
    // Bit 31 is the engine's own bit and 0x204 stands for ordinary style bits that must survive.
    // Stripping leaves 0x204; for kinds that don't strip, such as 7, the whole value comes back
    // unchanged.
    const uint32_t ex = 0x80000204u;
    for (uint32_t kind = 0; kind <= 14; kind++) {
        SCOPED_TRACE(kind);
        bool strips = (kind >= 1 && kind <= 6) || kind == 9 || kind == 13;
        EXPECT_EQ(strips ? 0x204u : ex, CreationExStyle(kind, ex));
        // One bit has two meanings depending on kind: a required field for 3, 4, 5 and 13, bold
        // text for kind 1. Kinds 2, 6 and 9 lose the bit at creation without either meaning.
        bool required = kind == 3 || kind == 4 || kind == 5 || kind == 13;
        EXPECT_EQ(required, IsRequiredField(Control(kind, 0, ex)));
        EXPECT_FALSE(IsRequiredField(Control(kind, 0, 0x204u)));  // without the bit nothing is required
        EXPECT_EQ(kind == 1, WantsBoldFont(Control(kind, 0, ex)));
    }
    EXPECT_FALSE(WantsBoldFont(Control(1, 0, 0)));
}

// For kind 1 the subtype picks the brush: 3 is solid, 4 has none, 0 and 2 take the background.
TEST(PageRules, Brushes) {
    struct Row {
        uint32_t kind, subtype;
        int32_t rule;
    } rows[] = {
        {1, 0, kBrushBackground}, {1, 2, kBrushBackground}, {1, 3, kBrushSolid}, {1, 4, kBrushNone},
        {2, 0, kBrushBackground}, {3, 0, kBrushBackground}, {4, 0, kBrushBackground}, {5, 0, kBrushBackground},
        {6, 0, kBrushNone},       {7, 0, kBrushBackground}, {8, 0, kBrushNone},      {9, 0, kBrushBackground},
        {10, 0, kBrushNone},      {11, 0, kBrushNone},      {12, 0, kBrushNone},     {13, 0, kBrushNone},
    };
    for (const Row& r : rows) {
        // Joins kind and subtype into one number for the failure message: kind 1 with subtype 3
        // shows as 13, kind 13 as 130.
        SCOPED_TRACE(r.kind * 10 + r.subtype);
        EXPECT_EQ(r.rule, ControlBrushRule(Control(r.kind, r.subtype)));
    }
}

TEST(PageRules, TextLimitBarFlagsAndBrowse) {
    EXPECT_TRUE(TakesLargeTextLimit(Control(6)));
    // Kind 5 qualifies through style bit 0x4, the multiline bit of a Win32 edit control. The next
    // value has 0x80 instead and fails, and kind 7 fails even with 0x4 set.
    EXPECT_TRUE(TakesLargeTextLimit(Control(5, 0, 0, 0x50010004u)));
    EXPECT_FALSE(TakesLargeTextLimit(Control(5, 0, 0, 0x50010080u)));
    EXPECT_FALSE(TakesLargeTextLimit(Control(7, 0, 0, 0x4u)));
    // Style bit 0 chooses between the two looks: set gives flag 1 (continuous), clear gives flag 2
    // (blocks).
    EXPECT_EQ(1u, BarFlagsForStyle(0x50000001u));
    EXPECT_EQ(2u, BarFlagsForStyle(0x50000000u));

    TemplateControl b = Control(2);
    // Action packs two values: the high 16 bits are the target control, 0x03EB = 1003, and the low
    // bits are the action, here 1 for a folder.
    b.Action = 0x03EB0001u;
    EXPECT_EQ(kBrowseFolder, BrowseAction(b));
    EXPECT_EQ(1003u, BrowseTarget(b));
    b.Action = 0x03EB8002u;  // bit 15 is not part of the action
    EXPECT_EQ(kBrowseFile, BrowseAction(b));
    // Action number 3 is neither browse action, so the answer is 0 even though a target is
    // present.
    b.Action = 0x03EB0003u;
    EXPECT_EQ(0u, BrowseAction(b));
    TemplateControl edit = Control(5);
    edit.Action = 0x03EB0001u;
    EXPECT_EQ(0u, BrowseAction(edit));  // only push buttons browse
}

// The text needs at least three dots, the first not at the start. Each part then contributes its
// leading number, shifted into place from the top byte down: 300 is 0x12C, and only its low byte
// 0x2C remains in the top byte.
TEST(PageRules, IpAddressFromText) {
    struct Row {
        const char* text;
        bool ok;
        uint32_t address;
    } rows[] = {
        {"192.168.1.20", true, 0xC0A80114u},
        {"10.0.0.1", true, 0x0A000001u},
        {"1..2.3", true, 0x01000203u},           // an empty part reads as 0
        {"a.b.c.d", true, 0},                    // no numbers: all 0, still three dots
        {"1.2.3.4.5", true, 0x01020304u},        // the last part's leading number
        {"300.1.1.1", true, 0x2C010101u},        // no range check: 300 x 2^24 wraps
        {" 7.8.9.10x", true, 0x0708090Au},       // leading blank and trailing letters
        {".1.2.3", false, 0},                    // first dot at the start
        {"1.2.3", false, 0},                     // two dots
        {"", false, 0},
        {"1234", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A preset value that no row expects shows whether the parser wrote its output: a failed
        // parse must leave it untouched, while "a.b.c.d" must overwrite it with 0.
        uint32_t address = 0xDEADBEEFu;
        EXPECT_EQ(r.ok, ParseIpAddressText(ByteString(r.text), address));
        if (r.ok) EXPECT_EQ(r.address, address);
        else EXPECT_EQ(0xDEADBEEFu, address);
    }
}

TEST(PageRules, IpAddressToText) {
    // The second argument is the number of filled fields. Only 0 changes the result, to an empty
    // text; with 1 filled field all four parts are still written.
    EXPECT_EQ("192.168.1.20", Str(FormatIpAddressText(0xC0A80114u, 4)));
    EXPECT_EQ("0.0.0.255", Str(FormatIpAddressText(0x000000FFu, 1)));  // blank fields are 0
    EXPECT_EQ("", Str(FormatIpAddressText(0x01020304u, 0)));
    EXPECT_EQ("255.255.255.255", Str(FormatIpAddressText(0xFFFFFFFFu, 4)));
    uint32_t back = 0;
    ASSERT_TRUE(ParseIpAddressText(FormatIpAddressText(0x7F000001u, 4), back));
    EXPECT_EQ(0x7F000001u, back);
}

// A frame counts as present only if the strip is wider than all the frames up to it plus a few
// spare pixels. With w = 20, the hot frame 3 needs more than 63 and the focus frame 4 more than
// 84; a missing frame falls back to frame 0.
TEST(PageRules, StripFrames) {
    const int32_t w = 20;
    struct Row {
        bool pressed, disabled, hot, focused;
        int32_t strip;
        int32_t frame;
    } rows[] = {
        {false, false, false, false, 100, 0},
        {true, true, true, true, 100, 1},    // pressed wins
        {false, true, true, true, 100, 2},   // then disabled
        {false, false, true, false, 64, 3},  // 3w + 4: has a hot frame
        {false, false, true, false, 63, 0},  // exactly 3w + 3: none
        {false, false, true, true, 63, 0},   // and no focus frame either
        {false, false, false, true, 85, 4},  // 4w + 5
        {false, false, false, true, 84, 0},  // exactly 4w + 4
        {false, false, true, true, 85, 3},   // hot before focus
    };
    for (const Row& r : rows) {
        // Packs the strip width and the four states into one readable number: width 63, hot and
        // focused, shows as 630011.
        SCOPED_TRACE(r.strip * 10000 + r.pressed * 1000 + r.disabled * 100 + r.hot * 10 + r.focused);
        ButtonState s;
        s.Pressed = r.pressed;
        s.Disabled = r.disabled;
        s.Hot = r.hot;
        s.Focused = r.focused;
        EXPECT_EQ(r.frame, ButtonStripFrame(s, r.strip, w));
    }
    EXPECT_TRUE(StripHasFocusFrame(85, w));
    EXPECT_FALSE(StripHasFocusFrame(84, w));
}

TEST(PageRules, BoundValues) {
    Variable text;
    text.kind = kKindText;
    text.text = "1";
    text.defaultText = "0";
    EXPECT_TRUE(BindingTicks(text));
    text.text = "01";
    EXPECT_FALSE(BindingTicks(text));  // exactly "1"
    text.text = "1";
    // The stored text is still "1" here, so both results below must come from the default text
    // "0". Leaving the evaluating state brings "1" back, which shows that the text itself was not
    // altered.
    text.source = kSourceEvaluating;   // being read: the default text is offered
    EXPECT_EQ("0", Str(BindingText(text)));
    EXPECT_FALSE(BindingTicks(text));
    text.source = kSourceConstant;
    EXPECT_EQ("1", Str(BindingText(text)));

    Variable number;
    number.kind = kKindNumber;
    // Text and number disagree on purpose, so a rule that read the wrong field would fail. Any
    // tick from a number needs only a non-zero value, as 5 shows, whereas a text must be exactly
    // "1".
    number.text = "0";
    number.number = 5;
    EXPECT_TRUE(BindingTicks(number));  // a Number variable's number decides
    number.text = "1";
    number.number = 0;
    EXPECT_FALSE(BindingTicks(number));

    EXPECT_EQ(0, BindingNumber(number));  // the number, not the text "1"
    // No kind is assigned, so this case relies on a new Variable being of the Text kind.
    Variable index;
    index.text = "2 items";
    EXPECT_EQ(2, BindingNumber(index));  // a Text variable: its leading number
    index.text = "none";
    EXPECT_EQ(0, BindingNumber(index));

    EXPECT_EQ(0, CheckValue(0));
    EXPECT_EQ(1, CheckValue(1));
    EXPECT_EQ(1, CheckValue(2));  // indeterminate counts as ticked
    EXPECT_EQ(0, CheckValue(4));
}

// The fill is the width less 2 pixels of frame on each side, times the percentage, rounded down:
// 105 at 33 gives 101 x 33 / 100 = 33. Widths 3 and 4 leave no room inside, so their fill is 0 and
// never negative.
TEST(ProgressBarLayout, PositionsAndFill) {
    EXPECT_TRUE(BarPositionValid(0));
    EXPECT_TRUE(BarPositionValid(50));
    EXPECT_TRUE(BarPositionValid(100));
    EXPECT_FALSE(BarPositionValid(101));
    EXPECT_FALSE(BarPositionValid(-1));

    struct Row {
        int32_t width, percent, filled;
    } rows[] = {{204, 0, 0}, {204, 50, 100}, {204, 100, 200}, {105, 33, 33}, {3, 50, 0}, {4, 100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width * 1000 + r.percent);
        EXPECT_EQ(r.filled, BarFilledWidth(r.width, r.percent));
        LayoutRect f = BarFillRect(r.width, 20, r.percent);
        EXPECT_EQ(2, f.Left);
        EXPECT_EQ(2, f.Top);
        // The right edge is exclusive and starts from the 2-pixel frame, so at 0 percent Left
        // equals Right and the rectangle is empty.
        EXPECT_EQ(r.filled + 2, f.Right);
        EXPECT_EQ(18, f.Bottom);
    }
    LayoutRect in = BarInsideRect(204, 20);
    EXPECT_EQ(2, in.Left);
    EXPECT_EQ(202, in.Right);
    EXPECT_EQ(18, in.Bottom);
}

TEST(ProgressBarLayout, Blocks) {
    // block 10: a step of 12; a block counts from half a step in
    struct Row {
        // The step is the block plus a gap of 2, and the count is the fill plus half a step,
        // divided by the step: 17 + 6 = 23 gives 1, 18 + 6 = 24 gives 2. A block of -2 makes the
        // step 0, which must give 0 blocks instead of a division by zero.
        int32_t filled, block, count;
    } rows[] = {{0, 10, 0}, {5, 10, 0}, {6, 10, 1}, {17, 10, 1}, {18, 10, 2}, {200, 10, 17}, {100, 13, 7}, {5, -2, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.filled * 100 + r.block);
        EXPECT_EQ(r.count, BarBlockCount(r.filled, r.block));
    }
    LayoutRect b0 = BarBlockRect(0, 10, 20);
    EXPECT_EQ(3, b0.Left);
    EXPECT_EQ(13, b0.Right);
    EXPECT_EQ(3, b0.Top);
    EXPECT_EQ(17, b0.Bottom);
    // Blocks start 3 pixels in and advance by the step: 3 + 2 x 12 = 27.
    LayoutRect b2 = BarBlockRect(2, 10, 20);
    EXPECT_EQ(27, b2.Left);
    EXPECT_EQ(37, b2.Right);
    // The last of the blocks of a full bar stays inside the frame.
    int32_t width = 204;
    // A fixed block of 10 would overrun this bar: 17 blocks fit by count, and the last would end
    // at 3 + 16 x 12 + 10 = 205, past the inner edge at 202. The width has to be fitted to the
    // bar, and the check holds for whatever width is chosen.
    int32_t block = FitBlockWidth(width);
    int32_t n = BarBlockCount(BarFilledWidth(width, 100), block);
    EXPECT_LE(BarBlockRect(n - 1, block, 20).Right, width - 2);
}

// Bit 1 is continuous, 2 is blocks and 4 is hidden. Only the pair 1 and 2 conflicts, so 7 becomes
// 5, while 6 has no conflict and is kept.
TEST(ProgressBarLayout, Flags) {
    EXPECT_EQ(1u, NormaliseBarFlags(3u));  // continuous drops the block bit
    EXPECT_EQ(2u, NormaliseBarFlags(2u));
    EXPECT_EQ(5u, NormaliseBarFlags(7u));  // hidden stays
    EXPECT_EQ(6u, NormaliseBarFlags(6u));
}

}  // namespace
