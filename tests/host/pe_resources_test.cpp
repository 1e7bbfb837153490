// The resource-section rewriter of the builder: a PE32 image built here by
// hand from the format's tables (DOS header, COFF and optional headers,
// section table, a resource directory with one manifest), read, rewritten
// with a section that outgrows its place (so .reloc must move), and read
// back; the writer's bytes checked against a directory laid out by hand;
// icon files, version blocks and manifests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pe/build_options.h"
#include "pe/pe_resources.h"
#include "pe/pe_version.h"

namespace {

typedef std::vector<uint8_t> B;
void W16(B& b, size_t at, uint32_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
void W32(B& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}
uint32_t R32(const B& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24; }

const char kManifest[] = "<assembly>x</assembly>";

// The hand-made image: headers in 0x200 bytes; .rsrc at RVA 0x1000, file
// 0x200, 0x200 bytes; .reloc at RVA 0x2000, file 0x400, 0x200 bytes of the
// pattern 0xA5 ^ i. Data directory 2 is the resource table, 5 the base
// relocations (8 bytes at .reloc + 0x10). The checksum field holds 1 (set).
B HandImage() {
    B b(0x600, 0);
    b[0] = 'M';
    b[1] = 'Z';
    W32(b, 0x3C, 0x40);
    std::memcpy(&b[0x40], "PE\0\0", 4);
    const size_t coff = 0x44, opt = 0x58;
    W16(b, coff + 0, 0x14C);        // Machine i386
    W16(b, coff + 2, 2);            // NumberOfSections
    W16(b, coff + 16, 96 + 16 * 8); // SizeOfOptionalHeader
    W16(b, opt + 0, 0x10B);         // PE32
    W32(b, opt + 8, 0x400);         // SizeOfInitializedData
    W32(b, opt + 32, 0x1000);       // SectionAlignment
    W32(b, opt + 36, 0x200);        // FileAlignment
    W32(b, opt + 56, 0x3000);       // SizeOfImage
    W32(b, opt + 60, 0x200);        // SizeOfHeaders
    W32(b, opt + 64, 1);            // CheckSum (set)
    W32(b, opt + 92, 16);           // NumberOfRvaAndSizes
    W32(b, opt + 96 + 8 * 2, 0x1000);
    W32(b, opt + 96 + 8 * 2 + 4, 88 + 24);
    W32(b, opt + 96 + 8 * 5, 0x2010);
    W32(b, opt + 96 + 8 * 5 + 4, 8);
    const size_t sec = opt + 96 + 16 * 8;
    std::memcpy(&b[sec], ".rsrc", 5);
    W32(b, sec + 8, 88 + 24);
    W32(b, sec + 12, 0x1000);
    W32(b, sec + 16, 0x200);
    W32(b, sec + 20, 0x200);
    std::memcpy(&b[sec + 40], ".reloc", 6);
    W32(b, sec + 48, 0x200);
    W32(b, sec + 52, 0x2000);
    W32(b, sec + 56, 0x200);
    W32(b, sec + 60, 0x400);
    // The resource directory: root (1 id entry: type 24 -> dir at 24),
    // type dir (name 1 -> dir at 48), name dir (language 0x409 -> leaf at
    // 72), leaf (data at RVA 0x1000 + 88, 22 bytes, code page 1252).
    const size_t r = 0x200;
    W16(b, r + 14, 1);
    W32(b, r + 16, 24);
    W32(b, r + 20, 0x80000000u | 24);
    W16(b, r + 24 + 14, 1);
    W32(b, r + 40, 1);
    W32(b, r + 44, 0x80000000u | 48);
    W16(b, r + 48 + 14, 1);
    W32(b, r + 64, 0x409);
    W32(b, r + 68, 72);
    W32(b, r + 72, 0x1000 + 88);
    W32(b, r + 76, sizeof(kManifest) - 1);
    W32(b, r + 80, 1252);
    std::memcpy(&b[r + 88], kManifest, sizeof(kManifest) - 1);
    for (size_t i = 0; i < 0x200; i++) b[0x400 + i] = (uint8_t)(0xA5 ^ i);
    return b;
}

TEST(PeResources, ReadsAHandMadeDirectory) {
    B image = HandImage();
    ResTree tree;
    std::string error;
    ASSERT_TRUE(ReadResources(image, tree, error)) << error;
    ASSERT_EQ(tree.types.size(), 1u);
    ResLeaf* m = tree.Find(kRtManifest, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->language, 0x409u);
    EXPECT_EQ(m->codePage, 1252u);
    EXPECT_EQ(std::string(m->data.begin(), m->data.end()), kManifest);
}

TEST(PeResources, RejectsDamagedDirectories) {
    struct Case {
        size_t at;
        uint32_t value;
        const char* what;
    } const cases[] = {
        {0x200 + 14, 500, "too many entries"},
        {0x200 + 20, 0x80000000u | 0x1F0, "a subdirectory past the section"},
        {0x200 + 44, 72, "a leaf where a directory belongs"},
        {0x200 + 72, 0x1000 + 0x1F8, "data running past the section"},
        {0x200 + 72, 0x9000, "data outside every section"},
        {0x200 + 16, 0x80000000u | 0x1FF, "a name string past the section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        B image = HandImage();
        W32(image, c.at, c.value);
        ResTree tree;
        std::string error;
        EXPECT_FALSE(ReadResources(image, tree, error));
        EXPECT_FALSE(error.empty());
    }
    B notPe = HandImage();
    notPe[0x40] = 'X';
    ResTree tree;
    std::string error;
    EXPECT_FALSE(ReadResources(notPe, tree, error));
}

TEST(PeResources, WriterLaysOutTheDirectoryAsTheTablesSay) {
    ResTree tree;
    tree.Put(kRtManifest, 1, 0x409, B{'A', 'B', 'C', 'D'});
    B s = WriteResourceSection(tree, 0x5000);
    // Root (16) + 1 entry; type dir at 24 (16 + 8); name dir at 48; leaf at
    // 72; data at 88 (8-aligned), padded to 96.
    ASSERT_EQ(s.size(), 96u);
    B expect(96, 0);
    W16(expect, 14, 1);
    W32(expect, 16, 24);
    W32(expect, 20, 0x80000000u | 24);
    W16(expect, 24 + 14, 1);
    W32(expect, 40, 1);
    W32(expect, 44, 0x80000000u | 48);
    W16(expect, 48 + 14, 1);
    W32(expect, 64, 0x409);
    W32(expect, 68, 72);
    W32(expect, 72, 0x5000 + 88);
    W32(expect, 76, 4);
    std::memcpy(&expect[88], "ABCD", 4);
    EXPECT_EQ(s, expect);
}

TEST(PeResources, NamesComeFirstAndIdsAscend) {
    ResTree tree;
    tree.Put(24, 1, 0, B{1});
    tree.Put(3, 7, 0, B{2});
    tree.Put(3, 2, 0, B{3});
    ResType named;
    named.key.named = true;
    named.key.name = u"ZDATA";
    named.names.push_back({ResKey(), {ResLeaf()}});
    tree.types.insert(tree.types.begin(), named);
    B s = WriteResourceSection(tree, 0x1000);
    EXPECT_EQ(s[12] | s[13] << 8, 1);  // one named type
    EXPECT_EQ(s[14] | s[15] << 8, 2);  // two id types
    EXPECT_TRUE(R32(s, 16) & 0x80000000u);
    EXPECT_EQ(R32(s, 24), 3u);
    EXPECT_EQ(R32(s, 32), 24u);
    EXPECT_EQ(tree.Ids(3), (std::vector<uint32_t>{2, 7}));
    // What the writer wrote reads back as the same tree.
    B image = HandImage();
    std::string error;
    ASSERT_TRUE(ReplaceResources(image, tree, error)) << error;
    ResTree back;
    ASSERT_TRUE(ReadResources(image, back, error)) << error;
    ASSERT_EQ(back.types.size(), 3u);
    EXPECT_TRUE(back.types[0].key.named);
    EXPECT_EQ(back.types[0].key.name, u"ZDATA");
    EXPECT_EQ(back.Find(3, 2)->data, B{3});
}

TEST(PeResources, GrowingSectionMovesRelocations) {
    B image = HandImage();
    ResTree tree;
    std::string error;
    ASSERT_TRUE(ReadResources(image, tree, error));
    B big(5000);
    for (size_t i = 0; i < big.size(); i++) big[i] = (uint8_t)(i * 7);
    tree.Put(kRtVersion, 1, 0x409, big);
    ASSERT_TRUE(ReplaceResources(image, tree, error)) << error;
    const size_t opt = 0x58, sec = opt + 96 + 16 * 8;
    uint32_t vsize = R32(image, sec + 8), raw = R32(image, sec + 16);
    EXPECT_GT(vsize, 5000u);
    EXPECT_EQ(raw, (vsize + 0x1FF) / 0x200 * 0x200);
    EXPECT_EQ(R32(image, sec + 12), 0x1000u);
    EXPECT_EQ(R32(image, opt + 96 + 8 * 2 + 4), vsize);  // directory 2's size
    // .reloc: next section-aligned address and right after .rsrc's bytes.
    uint32_t relocRva = R32(image, sec + 52), relocPtr = R32(image, sec + 60);
    EXPECT_EQ(relocRva, 0x1000u + (vsize + 0xFFF) / 0x1000 * 0x1000);
    EXPECT_EQ(relocPtr, 0x200u + raw);
    EXPECT_EQ(R32(image, opt + 96 + 8 * 5), relocRva + 0x10);  // directory 5 moved with it
    EXPECT_EQ(R32(image, opt + 56), relocRva + 0x1000);        // SizeOfImage
    EXPECT_EQ(R32(image, opt + 8), 0x200u + raw);              // SizeOfInitializedData
    ASSERT_EQ(image.size(), relocPtr + 0x200u);
    for (size_t i = 0; i < 0x200; i++) ASSERT_EQ(image[relocPtr + i], (uint8_t)(0xA5 ^ i)) << i;
    uint32_t field = 0, sum = 0;
    ASSERT_TRUE(PeChecksum(image, field, sum));
    EXPECT_EQ(field, opt + 64);
    EXPECT_EQ(R32(image, field), sum);  // the checksum was set, so it is computed again
    ResTree back;
    ASSERT_TRUE(ReadResources(image, back, error)) << error;
    EXPECT_EQ(back.Find(kRtVersion, 1)->data, big);
    EXPECT_EQ(std::string(back.Find(kRtManifest, 1)->data.begin(), back.Find(kRtManifest, 1)->data.end()), kManifest);
}

TEST(PeResources, RefusesWhatItCannotMove) {
    ResTree tree;
    tree.Put(kRtManifest, 1, 0, B{1});
    std::string error;
    B appended = HandImage();
    appended.push_back(0);
    EXPECT_FALSE(ReplaceResources(appended, tree, error));
    EXPECT_NE(error.find("after its last section"), std::string::npos);
    B code = HandImage();
    std::memcpy(&code[0x58 + 96 + 128 + 40], ".text\0\0\0", 8);
    EXPECT_FALSE(ReplaceResources(code, tree, error));
    EXPECT_NE(error.find("other than .reloc"), std::string::npos);
}

// ---------------------------------------------------------------- icons
B Ico(uint32_t count, uint32_t size, uint32_t offset, bool png) {
    B b(6 + 16 * count, 0);
    W16(b, 2, 1);
    W16(b, 4, count);
    for (uint32_t i = 0; i < count; i++) {
        b[6 + 16 * i] = (uint8_t)(16 * (i + 1));
        b[7 + 16 * i] = (uint8_t)(16 * (i + 1));
        W16(b, 10 + 16 * i, 32);
        W32(b, 14 + 16 * i, size);
        W32(b, 18 + 16 * i, offset + size * i);
    }
    b.resize(offset + size * count, 0);
    for (uint32_t i = 0; i < count; i++) {
        if (png) std::memcpy(&b[offset + size * i], "\x89PNG", 4);
        else W32(b, offset + size * i, 40);
    }
    return b;
}

TEST(PeResources, IconFiles) {
    std::vector<B> images;
    B group;
    std::string error;
    B two = Ico(2, 48, 38, false);
    ASSERT_TRUE(IconGroupFromIco(two, 5, images, group, error)) << error;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1], B(two.begin() + 86, two.begin() + 134));
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ(group[4], 2);
    EXPECT_EQ(group[6], 16);                     // width of the first
    EXPECT_EQ(R32(group, 6 + 8), 48u);           // its bytes in resource
    EXPECT_EQ(group[6 + 12] | group[6 + 13] << 8, 5);  // its id
    EXPECT_EQ(group[20 + 12] | group[20 + 13] << 8, 6);
    EXPECT_TRUE(IconGroupFromIco(Ico(1, 20, 22, true), 1, images, group, error)) << error;

    struct Bad {
        B bytes;
        const char* reason;
    } bad[] = {
        {B{0, 0, 1}, "shorter than"},
        {B{0, 0, 2, 0, 1, 0}, "not an icon file"},
        {B{0, 0, 1, 0, 0, 0}, "no image"},
        {B{0, 0, 1, 0, 3, 0, 0, 0}, "runs past"},
        {Ico(1, 48, 200, false), ""},
        {Ico(1, 48, 22, false), ""},
    };
    bad[4].bytes.resize(100);  // the image lies past the end
    bad[4].reason = "outside the file";
    W32(bad[5].bytes, 22, 12);  // an OS/2 header: not a BITMAPINFOHEADER
    bad[5].reason = "neither a bitmap nor a PNG";
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.reason);
        error.clear();
        EXPECT_FALSE(IconGroupFromIco(c.bytes, 1, images, group, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PeResources, SetIconReplacesTheOldGroupsImages) {
    ResTree tree;
    std::string error;
    ASSERT_TRUE(SetIcon(tree, 101, Ico(2, 48, 38, false), error));
    tree.Put(kRtIcon, 9, 0, B{9});  // another group's icon stays
    ASSERT_TRUE(SetIcon(tree, 101, Ico(1, 48, 22, false), error));
    EXPECT_EQ(tree.Ids(kRtIcon), (std::vector<uint32_t>{9, 10}));
    ResLeaf* g = tree.Find(kRtGroupIcon, 101);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->data[4], 1);
    EXPECT_EQ(g->data[6 + 12], 10);
}

// ---------------------------------------------------------------- version
TEST(PeResources, VersionBlockReadsBack) {
    uint32_t ms, ls;
    ParseVersionNumber("2.3.4.5", ms, ls);
    EXPECT_EQ(ms, 0x00020003u);
    EXPECT_EQ(ls, 0x00040005u);
    ParseVersionNumber("7.1beta", ms, ls);
    EXPECT_EQ(ms, 0x00070001u);
    EXPECT_EQ(ls, 0u);
    ParseVersionNumber("", ms, ls);
    EXPECT_EQ(ms | ls, 0u);

    VersionStrings v;
    v.productName = "Caf\xC3\xA9 Tool";  // UTF-8 e-acute
    v.version = "2.3.4.5";
    v.company = "Zelvan";
    v.description = "Setup";
    B block = BuildVersionInfo(v);
    EXPECT_EQ(block[0] | block[1] << 8, (int)block.size());
    EXPECT_EQ(block[2] | block[3] << 8, 52);
    std::vector<std::pair<std::string, std::string>> strings;
    ASSERT_TRUE(ReadVersionStrings(block, strings));
    std::vector<std::pair<std::string, std::string>> expect = {
        {"CompanyName", "Zelvan"},          {"FileDescription", "Setup"}, {"FileVersion", "2.3.4.5"},
        {"ProductName", "Caf\xC3\xA9 Tool"}, {"ProductVersion", "2.3.4.5"},
    };
    EXPECT_EQ(strings, expect);  // the empty copyright is left out
    // The builder's other reader of version resources (pe_version.cpp) sees
    // the fixed info and the translation in an image that carries it.
    B image = HandImage();
    ResTree tree;
    std::string error;
    ASSERT_TRUE(ReadResources(image, tree, error));
    tree.Put(kRtVersion, 1, 0x409, block);
    ASSERT_TRUE(ReplaceResources(image, tree, error)) << error;
    PeVersion pv;
    ASSERT_TRUE(ReadPeVersion(image, pv));
    EXPECT_EQ(pv.fileVersionMS, 0x00020003u);
    EXPECT_EQ(pv.fileVersionLS, 0x00040005u);
    EXPECT_EQ(pv.translation, 0x04B00409u);
    B damaged = block;
    damaged[0] = 0xFF;  // longer than the block
    EXPECT_FALSE(ReadVersionStrings(damaged, strings));
}

// ---------------------------------------------------------------- manifest
TEST(PeResources, ExecutionLevel) {
    EXPECT_STREQ(ExecutionLevelName("admin"), "requireAdministrator");
    EXPECT_STREQ(ExecutionLevelName("highest"), "highestAvailable");
    EXPECT_STREQ(ExecutionLevelName("user"), "asInvoker");
    EXPECT_EQ(ExecutionLevelName("Admin"), nullptr);
    std::string m = "<assembly>\n<x/>\n</assembly>\n";
    ASSERT_TRUE(SetExecutionLevel(m, "asInvoker"));
    EXPECT_EQ(ExecutionLevelOf(m), "asInvoker");
    EXPECT_LT(m.find("requestedExecutionLevel"), m.find("</assembly>"));
    ASSERT_TRUE(SetExecutionLevel(m, "requireAdministrator"));  // replaced, not added again
    EXPECT_EQ(ExecutionLevelOf(m), "requireAdministrator");
    EXPECT_EQ(m.find("requestedExecutionLevel"), m.rfind("requestedExecutionLevel"));
    std::string none = "<assembly>";
    EXPECT_FALSE(SetExecutionLevel(none, "asInvoker"));
}

}  // namespace
