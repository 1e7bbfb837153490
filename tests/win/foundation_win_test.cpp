// The foundation on its Windows back ends: global-memory blocks behind
// ByteString, PtrArray and RecordArray; CreateFileA behind the file calls and
// the locator; the silent message box.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "format/package_layout.h"
#include "foundation/byte_string.h"
#include "foundation/errors.h"
#include "foundation/ptr_array.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"

namespace {

// Runs the byte string, the two array types, the file calls, the package locator and the message
// box against real Win32 memory and files. The memory tests shrink, empty and regrow containers,
// then look at contents and counts. The file and locator tests write a scratch file to the temp
// folder and delete it again; GetTempPathA ends its result with a backslash, so the name is
// appended directly. The locator and message tests share g_Setup.Silent, which each saves, sets
// and restores.
std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

bool AllZero(const uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

TEST(GlobalMemory, GrowthReadsAsZeroAfterShrinking) {
    ByteString s("abcdef");
    s.Resize(2);
    // Bytes 2 to 5 held "cdef" before the shrink; they must come back as zero, not as the old
    // text.
    s.Resize(6);
    ASSERT_EQ(s.Length, 6u);
    EXPECT_EQ(s.Data[0], 'a');
    EXPECT_EQ(s.Data[1], 'b');
    EXPECT_TRUE(AllZero(s.Data + 2, 4));
    uint8_t* added = s.Extend(1000);
    EXPECT_TRUE(AllZero(added, 1000));
    EXPECT_EQ(s.Length, 1006u);
    // The block is the global heap's, locked, and holds the content.
    EXPECT_EQ(GlobalLock((HGLOBAL)s.Handle), (LPVOID)s.Data);
    // Pairs with the extra GlobalLock above, so the string's own lock count stays as it was.
    GlobalUnlock((HGLOBAL)s.Handle);
    // The heap may round a block up, so its size is only a lower bound check.
    EXPECT_GE(GlobalSize((HGLOBAL)s.Handle), (SIZE_T)s.Length);
}

TEST(GlobalMemory, EmptyBlocksGrowAgain) {
    ByteString s;
    EXPECT_EQ(s.Length, 0u);
    EXPECT_STREQ(s.CStr(), "");
    s.Assign("abc");
    s.Clear();
    EXPECT_EQ(s.Length, 0u);
    s.Append("xy");
    EXPECT_TRUE(s.Equals("xy", true));
    EXPECT_STREQ(s.CStr(), "xy");
    for (int i = 0; i < 500; i++) s.AppendByte((uint8_t)('a' + i % 26));
    // The 2 bytes of "xy" plus 500 appended ones make 502, so this erases everything.
    s.Erase(0, 502);
    EXPECT_EQ(s.Length, 0u);
    s.Format("%d KB", 1536);
    EXPECT_TRUE(s.Equals("1536 KB", true));
}

TEST(GlobalMemory, ArraysPublishTheirBlocks) {
    PtrArray a;
    int x[300];
    // Index -1 appends: the order checked below is the order of insertion.
    for (int i = 0; i < 300; i++) ASSERT_EQ(a.Insert(&x[i], -1), 1);
    EXPECT_EQ(a.Count, 300);
    // Remove looks for the pointer, not a position, so entries moving down do not disturb the
    // loop. The 150 odd elements remain, from x[1] to x[299].
    for (int i = 0; i < 300; i += 2) ASSERT_EQ(a.Remove(&x[i]), 1);
    EXPECT_EQ(a.Count, 150);
    EXPECT_EQ(a.At(0), &x[1]);
    EXPECT_EQ(a.At(149), &x[299]);
    a.Clear();
    EXPECT_EQ(a.Count, 0);
    EXPECT_EQ(a.Insert(&x[0], 0), 1);
    EXPECT_EQ(a.At(0), &x[0]);

    // Starts non-null, so that the null checked at the end has to come from the array.
    uint8_t* bytes = (uint8_t*)1;
    {
        RecordArray r;
        // Bind ties bytes to the array's block with records of 1 byte; the checks read through
        // bytes to see that it follows the contents.
        r.Bind((void**)&bytes, 1);
        for (uint8_t b : {7, 8, 9}) r.Append(&b);
        ASSERT_EQ(r.Count, 3);
        EXPECT_EQ(bytes[0], 7);
        EXPECT_EQ(bytes[2], 9);
        EXPECT_EQ(r.RemoveAt(0), 1);
        EXPECT_EQ(bytes[0], 8);
        EXPECT_EQ(bytes[1], 9);
        // Two records remain after the first removal, so index 2 is one past the end.
        EXPECT_EQ(r.RemoveAt(2), -1);
        r.Clear();
        EXPECT_EQ(r.Count, 0);
        uint8_t b = 5;
        r.Append(&b);
        EXPECT_EQ(bytes[0], 5);
        EXPECT_EQ(r.Busy, 0);
    }
    EXPECT_EQ(bytes, nullptr);  // destruction clears the owner's variable
}

TEST(WinFiles, SaveAndLoadRanges) {
    std::string path = TempPath("zelvan-range.bin");
    ByteString s("0123456789");
    ASSERT_EQ(s.SaveToFile(path.c_str()), 1);
    ByteString r;
    EXPECT_EQ(r.LoadFileRange(path.c_str(), 3, 4), 1);
    EXPECT_TRUE(r.Equals("3456", true));
    // A count of 0 reads to the end of the file: from offset 6 that is "6789".
    EXPECT_EQ(r.LoadFileRange(path.c_str(), 6, 0), 1);
    EXPECT_TRUE(r.Equals("6789", true));
    EXPECT_EQ(r.LoadFileRange(path.c_str(), 8, 100), 1);  // fewer available than asked
    EXPECT_TRUE(r.Equals("89", true));
    // An offset beyond the 10 bytes returns 0 and also empties r, which still held "89".
    EXPECT_EQ(r.LoadFileRange(path.c_str(), 50, 4), 0);
    EXPECT_EQ(r.Length, 0u);
    EXPECT_EQ(r.LoadFileRange((path + ".missing").c_str(), 0, 0), -3);
    // SaveToFile replaces the file.
    ByteString shorter("ab");
    // Writing 2 bytes over 10 shows that the old tail goes; otherwise the file would read
    // "ab23456789".
    ASSERT_EQ(shorter.SaveToFile(path.c_str()), 1);
    EXPECT_EQ(r.LoadFileRange(path.c_str(), 0, 0), 1);
    EXPECT_TRUE(r.Equals("ab", true));
    DeleteFileA(path.c_str());
    EXPECT_EQ(shorter.SaveToFile("Q:\\no\\such\\folder\\x.bin"), -3);
}

// A package tail after 100 bytes of stand-in image, as the builder lays it.
ByteString MakePackage(uint32_t imageSize) {
    ByteString b;
    for (uint32_t i = 0; i < imageSize; i++) b.AppendByte('M');
    ByteString header;
    header.Extend(layout::hdr::kLength);
    // The image size is also the header's offset. It is stored twice, big-endian in header bytes
    // 232 to 235 and little-endian after the header; for 100 the header bytes are 00 00 00 64.
    uint32_t h = imageSize;
    header.Data[232] = (uint8_t)(h >> 24);
    header.Data[233] = (uint8_t)(h >> 16);
    header.Data[234] = (uint8_t)(h >> 8);
    header.Data[235] = (uint8_t)h;
    b.Append(header);
    b.AppendU32LE(h);
    b.AppendU32LE(layout::kNoReservedBlock);
    b.AppendU32LE(layout::kEndMarker1);
    b.AppendU32LE(layout::kEndMarker2);
    return b;
}

TEST(WinLocator, ReadsAndRejectsTailsThroughWin32Files) {
    std::string path = TempPath("zelvan-locate.exe");
    uint8_t silent = g_Setup.Silent;
    g_Setup.Silent = 1;  // a damaged case must not block on a box
    ByteString good = MakePackage(100);
    ASSERT_EQ(good.SaveToFile(path.c_str()), 1);
    EXPECT_EQ(LocatePackageIn(path.c_str()), kLocateOk);
    EXPECT_EQ(g_Setup.PackageHeader.Length, layout::hdr::kLength);
    EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kSelfOffset), 100u);

    ByteString flipped(good);
    // The last byte belongs to the second end marker, so one flipped bit is enough to break it.
    flipped.Data[flipped.Length - 1] ^= 1;
    ASSERT_EQ(flipped.SaveToFile(path.c_str()), 1);
    EXPECT_EQ(LocatePackageIn(path.c_str()), kLocateNoEndMarkers);

    ByteString wrongSelf(good);
    // This is the low byte of the offset kept in the header: 100 becomes 101 while the copy after
    // the header still says 100.
    wrongSelf.Data[100 + 235] ^= 1;
    ASSERT_EQ(wrongSelf.SaveToFile(path.c_str()), 1);
    EXPECT_EQ(LocatePackageIn(path.c_str()), kLocateSizeMismatch);

    // The file is closed on every return: it can be deleted right away.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_EQ(LocatePackageIn(path.c_str()), kLocateOpenFailed);
    g_Setup.Silent = silent;
}

TEST(WinMessages, SilentBoxesAnswerWithoutShowing) {
    uint8_t silent = g_Setup.Silent;
    g_Setup.Silent = 1;
    EXPECT_EQ(ShowMessage(nullptr, "Go on?", nullptr, MB_YESNO), IDYES);
    // The answer follows the button set; the added icon flag must not change it.
    EXPECT_EQ(ShowMessage(nullptr, "Retry?", nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(ShowMessage(nullptr, "Abort?", nullptr, MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_EQ(ShowError(nullptr, "Stop", nullptr), IDOK);
    g_Setup.Silent = silent;
}

}  // namespace
