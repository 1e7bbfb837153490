// The table-of-contents reader on Windows: Seal drawing from the tick
// count, and ReadTocFrom on a package file this test lays out by hand, with
// the folder placeholders of a variable filled from the real folder values.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../host/toc_bytes.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "text/folder_values.h"
#include "text/variables.h"
#include "win_test_util.h"

using namespace wintest;

namespace {

// Appends the least significant byte first: 0x200 becomes 00 02 00 00.
void LE(std::string& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back((char)(v >> s));
}
// Overwrites four bytes in place, most significant first, so b must already hold at + 4 bytes;
// 0x200 becomes 00 00 02 00.
void BE(std::string& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (char)(v >> (24 - 8 * i));
}

// "MZ" and padding, the twice-sealed table, the header, the tail.
std::string Package(const std::string& plain) {
    // 2 + 510 bytes put the sealed table at offset 512.
    std::string image = "MZ" + std::string(510, '\0');
    ByteString sealed = ByteString::FromBytes(plain.data(), (uint32_t)plain.size());
    sealed.Seal();
    sealed.Seal();
    // Offsets are taken from the image's size just before each append, and the table's length
    // after both seals, so the header describes the bytes as stored.
    uint32_t tocOffset = (uint32_t)image.size();
    image.append((const char*)sealed.Data, sealed.Length);
    uint32_t headerOffset = (uint32_t)image.size();
    std::string header(layout::hdr::kLength, '\0');
    BE(header, layout::hdr::kTocOffset, tocOffset);
    BE(header, layout::hdr::kTocLength, sealed.Length);
    BE(header, layout::hdr::kSelfOffset, headerOffset);
    image += header;
    // The tail is little-endian, unlike the header's fields, and begins with the header's offset.
    LE(image, headerOffset);
    LE(image, layout::kNoReservedBlock);
    LE(image, layout::kEndMarker1);
    LE(image, layout::kEndMarker2);
    return image;
}

}  // namespace

TEST(TocOnWindows, SealDrawsFromTheTickCountAndRoundTrips) {
    std::string payload = "table of contents payload";
    ByteString a(payload.c_str());
    ASSERT_TRUE(a.Seal());
    // Longer than the usual tick step of 10 to 16 ms, so the second Seal sees a later tick count.
    Sleep(20);
    ByteString b(payload.c_str());
    ASSERT_TRUE(b.Seal());
    EXPECT_NE(a.Data[payload.size()], 0) << "step";
    ASSERT_TRUE(a.Unseal());
    ASSERT_TRUE(b.Unseal());
    EXPECT_EQ(::Str(a), payload);
    EXPECT_EQ(::Str(b), payload);
}

TEST(TocOnWindows, ReadsAPackageAndExpandsVariableFolders) {
    // Must come before ReadTocFrom, which expands <WindowsDir> from these values.
    InitFolderValues();
    // g_Setup is shared by the whole process, so the test measures growth from this count.
    int32_t before = g_Setup.Variables.Count;  // <DS2000>, <IsAdmin>
    TocBytes b;
    for (int i = 0; i < 4; i++) b.U32(0).U32(0);
    for (int i = 0; i < 4; i++) b.U32(0);
    b.U32(1).Text("<Where>").U32(0).U32(0xFFFFFFFFu).Text("<WindowsDir>\\x").Text("").Text("").Text("").U32(0);
    b.U32(0).U32(0);
    for (int n = 1; n <= 104; n++) {
        // 24 of the 104 fields are strings: 1 to 24 except 4, 5 and 15, plus 58, 96 and 102.
        // Number 85 is the only nonzero one, matching the Silent check below.
        bool text = n <= 24 ? !(n == 4 || n == 5 || n == 15) : (n == 58 || n == 96 || n == 102);
        if (n == 1) b.Text("Win App");
        else if (text) b.Text("");
        else b.U32(n == 85 ? 1 : 0);
    }
    std::string folder = ScratchFolder("toc");
    std::string path = folder + "setup.exe";
    WriteFile(path, Package(b.b));

    ASSERT_EQ(ReadTocFrom(path.c_str()), kTocOk);
    EXPECT_EQ(::Str(g_Setup.Toc.AppName), "Win App");
    EXPECT_EQ(g_Setup.Silent, 1);
    ASSERT_EQ(g_Setup.Variables.Count, before + 6);
    // The fifth of the six added entries.
    const Variable* v = (const Variable*)g_Setup.Variables.At(before + 4);
    EXPECT_EQ(::Str(v->name), "<Where>");
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_STREQ(std::string(::Str(v->text)).c_str(), (std::string(windows) + "\\x").c_str());
    // Restores the shared state for later tests.
    g_Setup.Silent = 0;
}
