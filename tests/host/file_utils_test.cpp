// Portable file-system utilities: version comparison, the browse dialog's
// space root, the folder-creation message, the recursive search on host
// folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fsutil/file_search.h"
#include "fsutil/file_utils.h"

// Checks the portable file-system helpers with literal inputs and, for the recursive search, with
// a real temporary folder tree. Output strings are reused from call to call, so a helper has to
// replace the earlier content, not add to it. Hi packs two version fields into one word, the first
// in the high 16 bits, which turns a four-field version into the two words that CompareVersions
// takes for each side.
static uint32_t Hi(uint32_t a, uint32_t b) { return (a << 16) | b; }

TEST(CompareVersions, FieldOrderAndUnsignedParts) {
    struct Case {
        uint32_t a[4], b[4];
        // The sign is seen from b: 1 when b is the higher version, -1 when a is. In the first row
        // the high words are 0x00010002 and 0x0001000A, so b wins and the low words no longer
        // matter.
        int32_t want;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 10, 0, 0}, 1},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        {{2, 0, 0, 0}, {1, 99, 99, 99}, -1},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, 1},
        {{1, 2, 0xFFFF, 0}, {1, 2, 1, 0}, -1},  // build compared unsigned
        {{0x8000, 0, 0, 0}, {1, 0, 0, 0}, -1},  // major compared unsigned
        // Fields of 256 and more are compared whole, not by their low byte.
        {{1, 0x100, 0, 0}, {1, 0xFF, 0, 0}, -1},
        {{1, 0xFF, 0, 0}, {1, 0x100, 0, 0}, 1},
        {{0x101, 0, 0, 0}, {0x201, 0, 0, 0}, 1},
        {{1, 2, 0x1FF, 0}, {1, 2, 0x2FF, 0}, 1},
        {{1, 2, 3, 0x1234}, {1, 2, 3, 0x1334}, 1},
        {{1, 2, 3, 0x1334}, {1, 2, 3, 0x1234}, -1},
        {{0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(Hi(c.a[0], c.a[1]), Hi(c.a[2], c.a[3]), Hi(c.b[0], c.b[1]),
                                  Hi(c.b[2], c.b[3])),
                  c.want);
}

// Each mode picks its own count: the three are different numbers here (under
// Wine the caller's and the total free bytes are the same).
TEST(DiskSpace, EachModePicksItsCount) {
    // The total lies above 4294967296, so a count cut to 32 bits on its way through would fail the
    // comparison.
    const uint64_t caller = 1000, total = 5000000000ull, totalFree = 3000;
    EXPECT_EQ(DiskSpaceByMode(kSpaceFreeForCaller, caller, total, totalFree), caller);
    EXPECT_EQ(DiskSpaceByMode(kSpaceTotal, caller, total, totalFree), total);
    EXPECT_EQ(DiskSpaceByMode(kSpaceTotalFree, caller, total, totalFree), totalFree);
    // 0 and 4 have to fall back to the caller's count, not to zero or an error.
    EXPECT_EQ(DiskSpaceByMode(0, caller, total, totalFree), caller);
    EXPECT_EQ(DiskSpaceByMode(4, caller, total, totalFree), caller);
    // The older query: 4096-byte clusters, 10 free of 70000 (beyond 32 bits in bytes).
    EXPECT_EQ(DiskSpaceFromClusters(kSpaceFreeForCaller, 4096, 10, 70000), 40960u);
    // The cluster query has a single free count, so both free modes give 10 x 4096 = 40960.
    EXPECT_EQ(DiskSpaceFromClusters(kSpaceTotalFree, 4096, 10, 70000), 40960u);
    EXPECT_EQ(DiskSpaceFromClusters(kSpaceTotal, 4096, 10, 70000), 4096ull * 70000);
    // 65536 x 65536 is exactly 2^32, which a 32-bit product would turn into 0. The factors must be
    // widened before they are multiplied.
    EXPECT_EQ(DiskSpaceFromClusters(kSpaceTotal, 65536, 0, 0x10000), 1ull << 32);
}

TEST(SpaceRoot, DriveAndNetworkForms) {
    ByteString r;
    SpaceRootOf("D:\\Games\\x", r);
    EXPECT_TRUE(r.Equals("D:\\", true));
    // A network root keeps both server and share. The closing backslash is added here and must not
    // be doubled in the next case, where the input already has it.
    SpaceRootOf("\\\\srv\\share", r);
    EXPECT_TRUE(r.Equals("\\\\srv\\share\\", true));
    SpaceRootOf("\\\\srv\\share\\", r);
    EXPECT_TRUE(r.Equals("\\\\srv\\share\\", true));
    // r still holds the share root at this point, so a length of 0 proves that empty input clears
    // the result.
    SpaceRootOf("", r);
    EXPECT_EQ(r.Length, 0u);
    EXPECT_TRUE(IsEmptyText(nullptr));
    EXPECT_TRUE(IsEmptyText(""));
    EXPECT_FALSE(IsEmptyText("x"));
}

TEST(CreateFailure, MessageText) {
    ByteString t;
    CreateFailureText("Sub", 3, t);
    EXPECT_TRUE(t.Equals("Couldn't create directory 'Sub'.", true));
    // 5 is the Win32 code for denied access and extends the message, while code 3 above leaves the
    // bare sentence. Only the start and a later phrase are compared.
    CreateFailureText("Sub", 5, t);
    EXPECT_TRUE(t.StartsWith("Couldn't create directory 'Sub'. Error: Access denied; You may not"));
    EXPECT_NE(t.Find("install this software.", 40, true), kNotFound);
}

TEST(SearchFileHost, RecursionDotFoldersAndFilesOnly) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/zt-search-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string root = std::string(dir) + "/";
    mkdir((root + ".git").c_str(), 0755);
    mkdir((root + "a").c_str(), 0755);
    mkdir((root + "a/File.Txt").c_str(), 0755);  // a folder of that name
    mkdir((root + "a/b").c_str(), 0755);
    // The only matching file so far sits in a dot folder, and a/File.Txt is a folder. The first
    // search must therefore find nothing and return 0.
    std::fclose(std::fopen((root + ".git/file.txt").c_str(), "w"));
    ByteString out;
    EXPECT_EQ(SearchFile(root.c_str(), "file.txt", &out), 0);
    // Made only after the first search, so the change from 0 to 1 comes from this file alone. Its
    // upper-case name also shows that case is ignored.
    std::fclose(std::fopen((root + "a/b/FILE.TXT").c_str(), "w"));
    ASSERT_EQ(SearchFile(root.c_str(), "file.txt", &out), 1);
    // The result is the folder with its closing slash, without the file name.
    EXPECT_TRUE(out.Equals((root + "a/b/").c_str(), true));
    // A start folder that does not exist gives -3, distinct from the 0 of a search without a hit.
    EXPECT_EQ(SearchFile((root + "none/").c_str(), "file.txt", &out), -3);
    EXPECT_EQ(SearchFixedDrives("file.txt", &out), -2);  // the host has no drive list
    std::string cleanup = "rm -rf " + root;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

TEST(StringListEntry, WalksEntriesAndStopsAtTheEnd) {
    // Entry 0 starts at offset 0 and entry 1 at offset 2. Offset 5 holds the empty entry that ends
    // the list, so index 2 and beyond give null.
    const uint8_t list[] = {'a', 0, 'b', 'c', 0, 0};
    EXPECT_STREQ(StringListEntry(list, sizeof(list), 0), "a");
    EXPECT_STREQ(StringListEntry(list, sizeof(list), 1), "bc");
    EXPECT_EQ(StringListEntry(list, sizeof(list), 2), nullptr);
    EXPECT_EQ(StringListEntry(list, sizeof(list), 7), nullptr);
    EXPECT_EQ(StringListEntry(list, sizeof(list), -1), nullptr);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(StringListEntry(nullptr, 0, i), nullptr);
        const uint8_t empty[] = {0};
        // The pointer is valid here but the size is 0, so the size has to be checked before the
        // first byte is looked at.
        EXPECT_EQ(StringListEntry(empty, 0, i), nullptr);
    }
    // No NUL lies within the two bytes. Returning this entry would let a string reader run past
    // the array, so null is expected.
    const uint8_t unterminated[] = {'x', 'y'};
    EXPECT_EQ(StringListEntry(unterminated, 2, 0), nullptr);
}
