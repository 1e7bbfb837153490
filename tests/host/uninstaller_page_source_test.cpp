// The uninstaller's page gathered from the package for the log: the type-14
// record's template, the 13 texts, and the images of exactly the controls
// that show one (found through the substitution pairs, stored once under
// the control's id); and the collector hook that the log calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/state/setup_state.h"
#include "package/resource_records.h"
#include "template_bytes.h"
#include "test_files.h"
#include "uninstall/uninstaller_page.h"
#include "wizard/uninstaller_page_source.h"

namespace {

using templatebytes::ControlSpec;

ControlSpec Control(uint32_t style, uint32_t kind, uint32_t subtype, uint32_t id, int32_t image) {
    return {style, 0, kind, subtype, id, 0, 0, 10, 10, 0, 0, 0, "", image};
}

// The package state one test sets up, undone at its end.
struct PackageFixture : ::testing::Test {
    TempDir dir;

    void AddPage(uint32_t type, const ByteString& bytes) {
        PageRecord* p = new PageRecord;
        p->Type = type;
        p->Template = bytes;
        g_Setup.Res.Pages.Insert(p, -1);
    }
    void AddBitmap(uint32_t id, const std::string& content) {
        std::string path = dir.path + "/image" + std::to_string(id) + "-" + std::to_string(g_Setup.Res.Bitmaps.Count);
        if (!content.empty()) WriteFile(path, std::vector<uint8_t>(content.begin(), content.end()));
        BitmapResource* b = new BitmapResource;
        b->ImageId = id;
        b->Path.Assign(path.c_str());
        g_Setup.Res.Bitmaps.Insert(b, -1);
    }
    void Substitute(uint32_t from, uint32_t to) {
        g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)from, -1);
        g_Setup.Res.Substitutions.Insert((void*)(uintptr_t)to, -1);
    }
    void TearDown() override {
        FreePageRecords(g_Setup.Res.Pages);
        for (int32_t i = 0; i < g_Setup.Res.Bitmaps.Count; i++) delete (BitmapResource*)g_Setup.Res.Bitmaps.At(i);
        g_Setup.Res.Bitmaps.Clear();
        g_Setup.Res.Substitutions.Clear();
        for (ByteString& m : g_Setup.MessageTable) m.Clear();
        g_Setup.LanguageId = 0;
        SetUninstallerPageCollector(nullptr);
    }
};

std::string Text(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

TEST(UninstallerPageSource, ImageControls) {
    const struct {
        uint32_t kind, subtype, style;
        bool image;
    } cases[] = {
        {1, 3, 0, true},            // static icon
        {1, 4, 0, true},            // static bitmap
        {1, 0, 0, false},           // static text
        {1, 2, 0x80, false},        // a static with the button's bit is still text
        {2, 0, 0x80, true},         // BS_BITMAP
        {2, 0, 0x5001008B, true},   // owner-drawn among other bits
        {2, 0, 0x0B, true},         // BS_OWNERDRAW
        {2, 0, 0x0A, false},        // not all of 0xB
        {2, 0, 0x09, false},
        {2, 0, 0x00, false},
        {3, 4, 0x80, false},        // a check box shows none
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.image, ControlShowsImage(c.kind, c.subtype, c.style))
            << c.kind << "/" << c.subtype << "/" << std::hex << c.style;
}

TEST_F(PackageFixture, GathersTemplateTextsAndImages) {
    ByteString other = templatebytes::Template(5, {Control(0, 1, 4, 1, 300)}).Get();
    std::vector<ControlSpec> controls = {
        Control(0, 1, 4, 10, 101),     // bitmap: file 101
        Control(0x80, 2, 0, 11, 102),  // bitmap button: 102 stands for 201
        Control(0x0B, 2, 0, 12, 101),  // owner-drawn: 101 again, not stored twice
        Control(0, 1, 0, 13, 103),     // text: its image is not the page's
        Control(0, 1, 3, 14, 104),     // icon without a file: nothing
        Control(0, 1, 3, 15, 105),     // icon whose file cannot be read: nothing
        Control(0, 1, 4, 16, -1),      // the wizard's own image: no file
    };
    ByteString uninstallerPage = templatebytes::Template(5, controls).Get();
    AddPage(2, other);
    AddPage(14, uninstallerPage);
    AddPage(14, other);  // only the first type-14 record counts
    AddBitmap(101, "one-oh-one");
    AddBitmap(102, "replaced");
    AddBitmap(201, "two-oh-one");
    AddBitmap(103, "text's");
    AddBitmap(105, "");  // listed, but the file is missing
    Substitute(102, 201);
    g_Setup.LanguageId = 0x409;
    for (int i = 0; i < kMessageCount; i++) g_Setup.MessageTable[i].Assign(("m" + std::to_string(i)).c_str());

    UninstallerPageParts parts;
    ASSERT_TRUE(CollectPackageUninstallerPage(parts));
    EXPECT_EQ(0x409u, parts.languageId);
    const int messages[13] = {164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 7, 5};
    for (int i = 0; i < 13; i++) EXPECT_EQ("m" + std::to_string(messages[i]), Text(parts.texts[i])) << i;
    EXPECT_TRUE(parts.pageTemplate.Equals(uninstallerPage, true));
    ASSERT_EQ(2, parts.images.Count);
    const PageImage* first = (const PageImage*)parts.images.At(0);
    const PageImage* second = (const PageImage*)parts.images.At(1);
    EXPECT_EQ(101u, first->id);
    EXPECT_EQ("one-oh-one", Text(first->data));
    EXPECT_EQ(102u, second->id);  // under the control's id, with the replacement's bytes
    EXPECT_EQ("two-oh-one", Text(second->data));
}

TEST_F(PackageFixture, NoPageWithoutARecordOrWithADamagedTemplate) {
    UninstallerPageParts parts;
    EXPECT_FALSE(CollectPackageUninstallerPage(parts));  // no records at all
    AddPage(2, templatebytes::Template(5).Get());
    EXPECT_FALSE(CollectPackageUninstallerPage(parts));  // no type 14
    ByteString damaged = templatebytes::Template(5).Get();
    damaged.Resize(damaged.Length - 1);
    AddPage(14, damaged);
    EXPECT_FALSE(CollectPackageUninstallerPage(parts));
}

// The log's block: nothing until the collector is installed, then a block
// that reads back into the same parts.
TEST_F(PackageFixture, LogBlockThroughTheCollector) {
    ByteString page = templatebytes::Template(3, {Control(0, 1, 4, 10, 7)}).Get();
    AddPage(14, page);
    AddBitmap(7, "seven");
    g_Setup.MessageTable[164].Assign("Uninstall");
    ByteString without;
    BuildUninstallerPageBlock(without);
    EXPECT_EQ(0u, without.Length);

    EXPECT_EQ(nullptr, SetUninstallerPageCollector(CollectPackageUninstallerPage));
    ByteString block;
    BuildUninstallerPageBlock(block);
    ASSERT_GT(block.Length, 0u);
    EXPECT_EQ(block.Length, PageBlockLength(block));
    UninstallerPageParts back;
    ASSERT_EQ(1, ParseUninstallerPageBlock(block, back));
    EXPECT_EQ("Uninstall", Text(back.texts[0]));
    EXPECT_TRUE(back.pageTemplate.Equals(page, true));
    ASSERT_EQ(1, back.images.Count);
    EXPECT_EQ(7u, ((const PageImage*)back.images.At(0))->id);
    EXPECT_EQ("seven", Text(((const PageImage*)back.images.At(0))->data));
}

}  // namespace
