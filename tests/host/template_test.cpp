// Dialog templates written byte by byte from the format table (big-endian,
// "RTT", version, bindings from version 3, nine header words, font, caption,
// controls with the version 1 extra word and the version 5 action word):
// each version read back, every truncation damaged, forged counts refused,
// language sections, hyperlink markers, colours, and the layout arithmetic
// (scale, fonts, frame, placement, progress blocks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/resource_records.h"
#include "template_bytes.h"
#include "wizard/template.h"
#include "wizard/template_layout.h"

namespace {

using namespace templatebytes;

// Copies by length, because the data is counted and need not end at a zero byte.
std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

TEST(Template, EachVersionReadsItsFields) {
    // Version 6 has the same layout as 5 here, since the writer adds the action word from 5
    // upwards. It shows that a newer number is still read.
    for (uint32_t version = 1; version <= 6; version++) {
        SCOPED_TRACE(version);
        ByteString data = Template(version).Get();
        PageTemplate t;
        // Without a preparation the fields come back as stored: nothing is scaled, no colour
        // converted and no language chosen. A failed parse has to end the test here, because the
        // lines below use the controls.
        ASSERT_EQ(kTemplateOk, ParseTemplate(data, t, nullptr));
        const TemplateHeader& h = t.Header;
        EXPECT_EQ(version, h.Version);
        EXPECT_EQ(0x90C80000u, h.Style);
        EXPECT_EQ(8u, h.ExStyle);
        EXPECT_EQ(0x80000000u, h.PageFlags);
        EXPECT_EQ(77u, h.PageId);
        EXPECT_EQ(4u, h.Alignment);
        // Written as the unsigned word 0xFFFFFFFB, so the reader has to take offsets as signed.
        EXPECT_EQ(-5, h.X);
        EXPECT_EQ(7, h.Y);
        EXPECT_EQ(500, h.Width);
        EXPECT_EQ(418, h.Height);
        EXPECT_EQ(8, h.FontSize);
        EXPECT_EQ(3, h.FontFlags);
        EXPECT_EQ("Tahoma", Str(h.FontFace));
        EXPECT_EQ("Setup", Str(h.Caption));
        // bindings from version 3 on
        ASSERT_EQ(version >= 3 ? 1 : 0, t.Bindings.Count);
        // Before version 3 there is no binding to fetch, so the access depends on the version.
        if (version >= 3) {
            EXPECT_EQ("<Folder>", Str(t.Binding(0)->Name));
            EXPECT_EQ(1001u, t.Binding(0)->ControlId);
        }
        ASSERT_EQ(2, t.Controls.Count);
        const TemplateControl& list = *t.Control(0);
        EXPECT_EQ(0x50A00001u, list.Style);
        EXPECT_EQ(7u, list.Kind);
        EXPECT_EQ(1001u, list.Id);  // version 1's extra word skipped
        EXPECT_EQ(10, list.X);
        EXPECT_EQ(20, list.Y);
        EXPECT_EQ(200, list.Width);
        EXPECT_EQ(100, list.Height);
        // list-box colours from version 4 on; before, the system's
        EXPECT_EQ(version >= 4 ? 0x123456u : kColourWindowText, list.TextColour);
        EXPECT_EQ(version >= 4 ? 0x654321u : kColourWindow, list.BackColour);
        // The saved colour is the one before conversion. Without a preparation the two are equal;
        // PreparedTextsColoursAndScale shows them apart.
        EXPECT_EQ(list.TextColour, list.SavedTextColour);
        EXPECT_EQ("a\r\nb", Str(list.Text));
        EXPECT_EQ(-2, list.ImageId);
        const TemplateControl& browse = *t.Control(1);
        EXPECT_EQ(2u, browse.Kind);
        EXPECT_EQ(0x80000000u, browse.ExStyle);
        EXPECT_EQ(1002u, browse.Id);
        EXPECT_EQ(version >= 5 ? 0x03EB0001u : 0u, browse.Action);  // the action word only from version 5
        EXPECT_EQ(kColourWindowText, browse.TextColour);            // not converted without preparation
        EXPECT_EQ("Browse...", Str(browse.Text));
        EXPECT_EQ(-1, browse.ImageId);
    }
}

TEST(Template, WrongMagic) {
    // Fewer than three bytes are reported as a wrong magic and not as damage, and the letters must
    // be upper case.
    const char* const rows[] = {"", "R", "RT", "RTX", "rtt\0\0\0\1"};
    for (const char* r : rows) {
        PageTemplate t;
        EXPECT_EQ(kTemplateBadMagic, ParseTemplate(ByteString(r), t, nullptr)) << r;
    }
}

TEST(Template, EveryTruncationIsDamaged) {
    for (uint32_t version = 1; version <= 5; version++) {
        std::string full = Template(version).b;
        // Starts at 3 because shorter pieces fail on the magic, with a different result. At 3 the
        // magic is whole and the version is missing, which is the first case of damage.
        for (size_t n = 3; n < full.size(); n++) {
            ByteString cut = ByteString::FromBytes(full.data(), (uint32_t)n);
            PageTemplate t;
            ASSERT_EQ(kTemplateDamaged, ParseTemplate(cut, t, nullptr)) << "version " << version << " length " << n;
            // A failed parse must leave an empty template, even when the cut lies in the last
            // control and much had been read before it. A caller then cannot use half a page by
            // mistake.
            EXPECT_EQ(0, t.Controls.Count);
            EXPECT_EQ(0, t.Bindings.Count);
            EXPECT_EQ(0u, t.Header.Version);
        }
        // bytes after the last control are not looked at
        ByteString longer = Bytes{full}.U32(0xFFFFFFFF).Get();
        PageTemplate t;
        EXPECT_EQ(kTemplateOk, ParseTemplate(longer, t, nullptr)) << version;
    }
}

// Counts and lengths larger than the bytes left, 0xFFFFFFFF among them.
TEST(Template, ForgedCountsAndLengths) {
    // Writes a small valid header, nine zero words, font and caption, so that a row can put its
    // forged value after it.
    auto header = [](Bytes& t) {
        for (int i = 0; i < 9; i++) t.U32(0);
        t.U16(8).U16(0).Text("F").Text("C");
    };
    std::vector<std::pair<const char*, Bytes>> rows;
    {
        Bytes t;
        // As a signed number 0xFFFFFFFF is -1, so a signed comparison with the bytes left would
        // let it through and the loop would run zero times.
        t.Raw("RTT").U32(3).U32(0xFFFFFFFF);
        rows.push_back({"binding count all ones", t});
    }
    {
        Bytes t;
        // The name takes 4 + 4 = 8 bytes, as many as the smallest binding with an empty name and
        // an id. The count of 1 is therefore plausible, and the fault shows up only when the id is
        // read.
        t.Raw("RTT").U32(3).U32(1).Text("abcd");  // fits the count, but no control id
        rows.push_back({"binding without its control id", t});
    }
    {
        Bytes t;
        // Adding the 4 bytes of the id to this length in 32 bits wraps to 3, which would seem to
        // fit. The length has to be compared with the bytes left, without a sum that can overflow.
        t.Raw("RTT").U32(3).U32(1).U32(0xFFFFFFFF).U32(1);
        rows.push_back({"binding name length all ones", t});
    }
    {
        Bytes t;
        t.Raw("RTT").U32(2);
        header(t);
        t.U32(0xFFFFFFFF);
        rows.push_back({"control count all ones", t});
    }
    {
        Bytes t;
        t.Raw("RTT").U32(2);
        header(t);
        t.U32(2);
        // The first control is complete: eleven words, an empty text and the image number are 13 *
        // 4 = 52 bytes. The second gets 12 * 4 + 3 = 51 bytes, so it is the second record that
        // fails, after one was read.
        for (int i = 0; i < 11; i++) t.U32(0);
        t.Text("").U32(0);
        for (int i = 0; i < 12; i++) t.U32(0);  // a second control record one byte short of 52
        t.Raw("abc");
        rows.push_back({"second control short", t});
    }
    {
        Bytes t;
        t.Raw("RTT").U32(2);
        for (int i = 0; i < 9; i++) t.U32(0);
        t.U16(8).U16(0).U32(0xFFFFFFFF);
        rows.push_back({"font face length all ones", t});
    }
    {
        Bytes t;
        t.Raw("RTT").U32(5);
        header(t);
        t.U32(1);
        for (int i = 0; i < 12; i++) t.U32(0);
        t.U32(0xFFFFFFFC).U32(0).U32(0).U32(0).U32(0);
        rows.push_back({"control text length past the end", t});
    }
    for (auto& r : rows) {
        PageTemplate t;
        EXPECT_EQ(kTemplateDamaged, ParseTemplate(r.second.Get(), t, nullptr)) << r.first;
        // The controls read before the fault are dropped too, as in the row with the short second
        // control.
        EXPECT_EQ(0, t.Controls.Count) << r.first;
    }
    // the smallest records that fit are read: C controls of 52 bytes each
    Bytes exact;
    exact.Raw("RTT").U32(2);
    header(exact);
    exact.U32(3);
    for (int c = 0; c < 3; c++) {
        // Each word of a record holds the record's own number. Kind 2 in the last control
        // therefore proves that the reader moved on by exactly 52 bytes each time.
        for (int i = 0; i < 11; i++) exact.U32((uint32_t)c);
        exact.Text("").U32(0);
    }
    PageTemplate t;
    ASSERT_EQ(kTemplateOk, ParseTemplate(exact.Get(), t, nullptr));
    ASSERT_EQ(3, t.Controls.Count);
    EXPECT_EQ(2u, t.Control(2)->Kind);
}

TEST(Template, LanguageSections) {
    // The section of the wanted language wins, then that of language 1, and without either the
    // text stays whole. Once a section is chosen, text outside it is dropped: "x" and "y" vanish
    // around the empty section 7. A section without its end mark does not count. The number is
    // matched up to the closing bracket, so 1 does not find LangID=10.
    struct {
        const char* text;
        uint32_t language;
        const char* shown;
    } const rows[] = {
        {"<LangID=1031>Hallo</LangID=1031><LangID=1>Hello</LangID=1>", 1031, "Hallo"},
        {"<LangID=1031>Hallo</LangID=1031><LangID=1>Hello</LangID=1>", 1036, "Hello"},
        {"<LangID=1>Hello</LangID=1>", 1, "Hello"},
        {"plain text", 1031, "plain text"},
        {"<LangID=1031>no end", 1031, "<LangID=1031>no end"},
        {"<LangID=1031>no end<LangID=1>one</LangID=1>", 1031, "one"},
        {"<langid=1031>lower</langid=1031>", 1031, "<langid=1031>lower</langid=1031>"},  // case significant
        {"</LangID=1031>before<LangID=1031>after", 1031, "</LangID=1031>before<LangID=1031>after"},
        {"x<LangID=7></LangID=7>y", 7, ""},
        {"<LangID=10>ten</LangID=10><LangID=1>one</LangID=1>", 1, "one"},
    };
    for (const auto& r : rows) {
        // The text is replaced in place, so a fresh copy is made for each row.
        ByteString s(r.text);
        SelectLanguageSection(s, r.language);
        EXPECT_EQ(r.shown, Str(s)) << r.text << " / " << r.language;
    }
}

TEST(Template, Hyperlinks) {
    // The text must begin with the keyword, text comes before link, and both values need their
    // closing quote. Case does not matter, nor does the space between the parts. Empty values
    // still make a link.
    struct {
        const char* text;
        bool link;
        const char* caption;
        const char* target;
    } const rows[] = {
        {"hyperlink:text=\"Home page\" link=\"http://example.org/<Lang>\"", true, "Home page",
         "http://example.org/<Lang>"},
        {"HyperLink:TEXT=\"A\"LINK=\"b\"", true, "A", "b"},
        {"hyperlink: text=\"\" link=\"\"", true, "", ""},
        {"hyperlink:text=\"no link\"", false, "", ""},
        {"hyperlink:link=\"first\" text=\"then\"", false, "", ""},
        {"hyperlink:text=\"open", false, "", ""},
        {"hyperlink:text=\"a\" link=\"unclosed", false, "", ""},
        {"see hyperlink:text=\"a\" link=\"b\"", false, "", ""},
        {"hyperlink", false, "", ""},
    };
    for (const auto& r : rows) {
        // Both outputs start with a marker, since a refused text must leave them alone. That
        // includes the row whose link is unclosed, where the caption had already been found.
        ByteString caption("untouched"), target("untouched");
        EXPECT_EQ(r.link, ParseHyperlink(ByteString(r.text), caption, target)) << r.text;
        EXPECT_EQ(r.link ? r.caption : "untouched", Str(caption)) << r.text;
        EXPECT_EQ(r.link ? r.target : "untouched", Str(target)) << r.text;
    }
}

// The three system colours differ in which byte is set, so a mix-up between them would show. The
// scale is in thousandths: 1250 is 125 percent.
TemplatePreparation Prep(int32_t scale, uint32_t language) {
    TemplatePreparation p;
    p.LanguageId = language;
    p.WindowText = 0x000011;
    p.Window = 0x002200;
    p.ButtonFace = 0x330000;
    p.DpiScale = scale;
    return p;
}

TEST(Template, PreparedTextsColoursAndScale) {
    // A control of kind 1 and subtype 2 loses its text in preparation. The caption has a language
    // 1 section that would otherwise be chosen, so the empty result cannot come from the language
    // step.
    ControlSpec cleared = kList;
    cleared.kind = 1;
    cleared.subtype = 2;
    cleared.caption = "<LangID=1>gone</LangID=1>";
    ControlSpec text = kList;
    text.kind = 1;
    text.subtype = 0;
    text.caption = "<LangID=9>nine</LangID=9><LangID=1>one</LangID=1>";
    // A colour code that stands for the button face. It is converted for drawing, while
    // SavedTextColour keeps the code itself.
    text.text = 0x3000000;
    text.back = 0x4000000;
    text.x = 100;
    text.y = -8;
    text.w = 333;
    text.h = 17;
    ByteString data =
        Template(5, {cleared, text}, "<LangID=9>Neun</LangID=9><LangID=1>Nine</LangID=1>").Get();

    PageTemplate t;
    TemplatePreparation prep = Prep(1250, 9);
    ASSERT_EQ(kTemplateOk, ParseTemplate(data, t, &prep));
    EXPECT_EQ("Neun", Str(t.Header.Caption));
    EXPECT_EQ(625, t.Header.Width);
    // Only the part below the caption grows: (418 - 18) * 1.25 + 18 = 518.
    EXPECT_EQ(518, t.Header.Height);  // the 18 caption pixels unscaled
    EXPECT_EQ(-5, t.Header.X);        // offsets are not scaled
    EXPECT_EQ("", Str(t.Control(0)->Text));
    const TemplateControl& c = *t.Control(1);
    EXPECT_EQ("nine", Str(c.Text));
    EXPECT_EQ(0x330000u, c.TextColour);
    EXPECT_EQ(0x3000000u, c.SavedTextColour);
    EXPECT_EQ(kColourTransparent, c.BackColour);
    EXPECT_EQ(125, c.X);
    EXPECT_EQ(-10, c.Y);
    // 333 * 1.25 = 416.25 and 17 * 1.25 = 21.25; the fractions are cut off.
    EXPECT_EQ(416, c.Width);
    EXPECT_EQ(21, c.Height);

    prep = Prep(1000, 4);  // other language: the language-1 sections; no scaling
    // Parsed into the same template again, so the values of the first run have to be replaced and
    // not added to.
    ASSERT_EQ(kTemplateOk, ParseTemplate(data, t, &prep));
    EXPECT_EQ("Nine", Str(t.Header.Caption));
    EXPECT_EQ("one", Str(t.Control(1)->Text));
    EXPECT_EQ(500, t.Header.Width);
    EXPECT_EQ(418, t.Header.Height);
    EXPECT_EQ(100, t.Control(1)->X);
    EXPECT_EQ(333, t.Control(1)->Width);
}

TEST(Template, Colours) {
    TemplatePreparation p = Prep(1000, 1);
    // Three codes are turned into system colours. The transparent code, plain colours and the
    // unknown 0x5000000 pass through unchanged.
    struct {
        uint32_t in, out;
    } const rows[] = {{0x1000000, 0x000011}, {0x2000000, 0x002200}, {0x3000000, 0x330000},
                      {0x4000000, 0x4000000}, {0x0000FF, 0x0000FF},  {0x5000000, 0x5000000}};
    for (const auto& r : rows) EXPECT_EQ(r.out, ConvertTemplateColour(r.in, p)) << std::hex << r.in;
}

TEST(Template, FirstRecordOfAType) {
    PtrArray pages;
    PageRecord a, b, c;
    a.Type = 2;
    b.Type = 20;
    c.Type = 20;
    // The array stores pointers to the local records, and position -1 appends, so the indices
    // below follow the order of these calls.
    pages.Insert(&a, -1);
    pages.Insert(&b, -1);
    pages.Insert(&c, -1);
    EXPECT_EQ(1, FindTemplateOfType(pages, 20));
    EXPECT_EQ(0, FindTemplateOfType(pages, 2));
    EXPECT_EQ(kTemplateNoPage, FindTemplateOfType(pages, 13));
}

// ---------------------------------------------------------------- layout

TEST(TemplateLayout, DpiScale) {
    // The scale is dpi * 1000 / 96, so 120 gives 1250 and 72 gives 750. Scaling switched off, or a
    // dpi of zero or less, gives 1000, which leaves sizes as they are.
    struct {
        int32_t dpi;
        bool scaling;
        int32_t scale;
    } const rows[] = {{96, true, 1000}, {120, true, 1250}, {144, true, 1500}, {192, true, 2000},
                      {72, true, 750},  {120, false, 1000}, {0, true, 1000},   {-96, true, 1000}};
    for (const auto& r : rows) EXPECT_EQ(r.scale, ComputeDpiScale(r.dpi, r.scaling)) << r.dpi;
}

TEST(TemplateLayout, PageAndControlScaling) {
    // The height is scaled without its 18 caption pixels. At 2000 a height of 10 becomes (10 - 18)
    // * 2 + 18 = 2, and 18 stays 18 at any scale. Results too large for 32 bits stop at 0x7FFFFFFF
    // and do not turn negative.
    struct {
        int32_t scale, width, height, outWidth, outHeight;
    } const rows[] = {
        {1250, 500, 418, 625, 518}, {1000, 500, 418, 500, 418}, {1500, 333, 18, 499, 18},
        {2000, 10, 10, 20, 2},      {1250, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const auto& r : rows) {
        int32_t w = r.width, h = r.height;
        ScalePageSize(w, h, r.scale);
        EXPECT_EQ(r.outWidth, w) << r.scale << " " << r.width;
        EXPECT_EQ(r.outHeight, h) << r.scale << " " << r.height;
    }
    int32_t x = 7, y = -7, w = 3, h = 1;
    ScaleControl(x, y, w, h, 1500);
    EXPECT_EQ(10, x);
    EXPECT_EQ(-10, y);  // truncated toward zero
    EXPECT_EQ(4, w);
    EXPECT_EQ(1, h);
}

TEST(TemplateLayout, FontHeight) {
    // Points become pixels at 96 per 72, times the scale, rounded to the nearest with halves away
    // from zero: 1 point at 1125 is 1.5 and gives 2, -1 gives -2. It is rounded once at the end: 8
    // points at 1250 are 13.33, so 13, while scaling the rounded 11 would give 14.
    struct {
        int32_t points, scale, height;
    } const rows[] = {{8, 1000, 11}, {10, 1000, 13}, {12, 1000, 16}, {8, 1250, 13},
                      {1, 1125, 2},  {3, 1125, 5},   {0, 1000, 0},   {-1, 1125, -2}};
    for (const auto& r : rows) EXPECT_EQ(r.height, FontCellHeight(r.points, r.scale)) << r.points << " " << r.scale;
}

TEST(TemplateLayout, Frame) {
    // The first two numbers act on the width, the next two on the height. What their sum has above
    // 2 is added for both sides: 2 + 1 adds 2, and 2 + 2 adds 4. A caption taller than 18 adds the
    // difference to the height, so 23 gives 418 + 5 = 423.
    struct {
        FrameMetrics m;
        int32_t width, height;
    } const rows[] = {
        {{1, 1, 1, 1, 18}, 500, 418},  // edges of 2: no growth
        {{2, 1, 2, 1, 18}, 502, 420},
        {{2, 2, 1, 1, 23}, 504, 423},
        {{0, 0, 0, 0, 10}, 500, 418},
        {{1, 0, 1, 0, 18}, 500, 418},  // a frame thinner than 2 does not shrink the page
    };
    for (const auto& r : rows) {
        int32_t w = 500, h = 418;
        GrowByFrame(w, h, r.m);
        EXPECT_EQ(r.width, w);
        EXPECT_EQ(r.height, h);
    }
}

TEST(TemplateLayout, Placement) {
    const LayoutRect screen = {0, 0, 1024, 768};
    const LayoutRect shifted = {100, 50, 1124, 818};  // a work area beside a task bar at the left and top
    // Alignments 0 to 8 go through a grid of three by three, row by row; other values count as 0.
    // Centring halves area and page separately: 512 - 200 = 312 for a width of 401. The offset
    // comes next, then the page is pushed back inside: 312 + 401 = 713 becomes 1024 - 401 = 623.
    // The left and top edges have the last word, so a page larger than the area begins at its
    // corner.
    struct {
        const LayoutRect* area;
        uint32_t alignment;
        int32_t dx, dy, w, h, x, y;
    } const rows[] = {
        {&screen, 0, 0, 0, 400, 300, 0, 0},       {&screen, 1, 0, 0, 400, 300, 312, 0},
        {&screen, 2, 0, 0, 400, 300, 624, 0},     {&screen, 3, 0, 0, 400, 300, 0, 234},
        {&screen, 4, 0, 0, 400, 300, 312, 234},   {&screen, 5, 0, 0, 400, 300, 624, 234},
        {&screen, 6, 0, 0, 400, 300, 0, 468},     {&screen, 7, 0, 0, 400, 300, 312, 468},
        {&screen, 8, 0, 0, 400, 300, 624, 468},   {&screen, 9, 0, 0, 400, 300, 0, 0},
        {&screen, 0xFFFFFFFF, 0, 0, 400, 300, 0, 0},
        {&screen, 4, 10, -20, 400, 300, 322, 214}, {&screen, 4, 401, 300, 401, 301, 623, 467},
        {&shifted, 0, 0, 0, 400, 300, 100, 50},   {&shifted, 4, 0, 0, 400, 300, 412, 284},
        {&shifted, 8, 0, 0, 400, 300, 724, 518},  {&shifted, 0, -30, -40, 400, 300, 100, 50},
        {&shifted, 4, -2000, -2000, 400, 300, 100, 50}, {&shifted, 8, 5, 5, 400, 300, 724, 518},
        {&shifted, 4, 0, 0, 1500, 1000, 100, 50},  // larger than the area: its top-left corner
        {&screen, 4, 0, 0, 401, 301, 312, 234},
    };
    for (const auto& r : rows) {
        LayoutPoint p = PlacePage(*r.area, r.alignment, r.dx, r.dy, r.w, r.h);
        EXPECT_EQ(r.x, p.X) << "alignment " << r.alignment << " offset " << r.dx << " area left " << r.area->Left;
        EXPECT_EQ(r.y, p.Y) << "alignment " << r.alignment << " offset " << r.dy << " area top " << r.area->Top;
    }
}

TEST(TemplateLayout, EraseUnlessCovered) {
    struct Box {
        uint32_t kind;
        int32_t x, y, w, h;
    };
    // Erasing can be skipped when the controls cover the page and at least one of them is a
    // static, kind 1. The cover may come from another kind, such as the edit, kind 5. Reaching the
    // right and the bottom edge with two different controls is not enough, as the row with no
    // corner reached shows.
    struct {
        const char* name;
        std::vector<Box> boxes;
        bool erase;
    } const rows[] = {
        {"one static over the page", {{1, 0, 0, 400, 300}}, false},
        {"one static past the page", {{1, 0, 0, 500, 400}}, false},
        {"four quarters", {{1, 0, 0, 200, 150}, {1, 200, 0, 200, 150}, {1, 0, 150, 200, 150}, {1, 200, 150, 200, 150}},
         false},
        {"one pixel short on the right", {{1, 0, 0, 399, 300}}, true},
        {"one pixel short at the bottom", {{1, 0, 0, 400, 299}}, true},
        {"not at the origin", {{1, 1, 0, 400, 300}}, true},
        {"no corner reached", {{1, 0, 0, 400, 10}, {1, 0, 0, 10, 300}}, true},
        {"covered but no static", {{5, 0, 0, 400, 300}}, true},
        {"covered by an edit, with a static", {{5, 0, 0, 400, 300}, {1, 10, 10, 20, 20}}, false},
        {"no controls", {}, true},
    };
    for (const auto& r : rows) {
        PtrArray controls;
        // Sized before the loop because the array keeps pointers to these elements; a vector that
        // grew later would move them and leave the pointers dangling.
        std::vector<TemplateControl> storage(r.boxes.size());
        for (size_t i = 0; i < r.boxes.size(); i++) {
            storage[i].Kind = r.boxes[i].kind;
            storage[i].X = r.boxes[i].x;
            storage[i].Y = r.boxes[i].y;
            storage[i].Width = r.boxes[i].w;
            storage[i].Height = r.boxes[i].h;
            controls.Insert(&storage[i], -1);
        }
        EXPECT_EQ(r.erase, PageNeedsErase(controls, 400, 300)) << r.name;
    }
}

TEST(TemplateLayout, ProgressBlockWidth) {
    // The inner width is the width less 6, and a block takes its own size plus 2. Size 10 is kept
    // when the rest is 4 or less. Otherwise sizes from 11 up to a quarter of the inner width are
    // tried, and 10 is the answer if none fits. For 76 the inner width is 70: 10 leaves 10, 11
    // leaves 5, and 12 leaves nothing.
    struct {
        int32_t width, block;
    } const rows[] = {
        {178, 10},  // inner 172, 172 mod 12 = 4
        {200, 10},  // 194 mod 12 = 2
        {100, 11},  // 94 mod 12 = 10, 94 mod 13 = 3
        {76, 12},   // 70: mod 12 = 10, mod 13 = 5, mod 14 = 0
        {62, 11},   // 56: mod 12 = 8, mod 13 = 4
        {26, 10},   // 20 mod 12 = 8, nothing from 11 to 5
        {0, 10},
        {17, 10},   // 11 mod 12 = 11, inner / 4 = 2
    };
    for (const auto& r : rows) EXPECT_EQ(r.block, FitBlockWidth(r.width)) << r.width;
}

}  // namespace
