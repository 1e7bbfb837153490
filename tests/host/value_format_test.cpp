// Value formatting, the minute clock, hexadecimal, temporary names, string
// lists and the path bit permutation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "format/path_permutation.h"
#include "write/path_scramble.h"
#include "text/value_format.h"

// The output string starts with old text, so the comparison also proves that FormatSizeWith
// replaces the content instead of appending to it.
static std::string Size(uint64_t bytes, const char* sep) {
    ByteString out("old content");
    FormatSizeWith(bytes, sep, out);
    return std::string((const char*)out.Data, out.Length);
}

// Sizes below 1 MB are cut to whole kilobytes; larger units get one decimal digit. That digit is
// not a plain cut of the fraction: 2411724 bytes are 2355 whole KB, 307 KB over 2 MB, and 307 * 10
// / 1024 would cut to 2, yet 3 is wanted. An empty separator falls back to a comma, and 1023 GB
// plus 1000 MB stays in GB.
TEST(FormatSize, Units) {
    struct Case {
        uint64_t bytes;
        const char* sep;
        const char* want;
    } cases[] = {
        {0, ",", "0 KB"},
        {1023, ",", "0 KB"},
        {1048575, ",", "1023 KB"},
        {1048576, ",", "1,0 MB"},
        {1572864, ",", "1,5 MB"},                  // 1.5 MiB: remainder 512 KB -> 5
        {2411724, ".", "2.3 MB"},                  // 2355 KB
        {1048576ull * 2 - 1024, ",", "1,9 MB"},    // 1023 KB over a MiB: capped at 9
        {1610612736ull, ",", "1,5 GB"},
        {1073741824ull, "", "1,0 GB"},             // no separator from the system
        {1099511627776ull * 3 + 1099511627776ull / 2, ",", "3,5 TB"},
        {1073741824ull * 1023 + 1073741824ull / 1024 * 1000, ",", "1023,9 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Size(c.bytes, c.sep), c.want) << c.bytes;
}

TEST(FormatInt64, Cases) {
    struct Case {
        int64_t v;
        const char* want;
    } cases[] = {{0, "0"},
                 {-5, "-5"},
                 {1000, "1000"},
                 {1000000000000000000ll, "1000000000000000000"},
                 {9223372036854775807ll, "9223372036854775807"},
                 {(int64_t)0x8000000000000000ull, "-9223372036854775808"},
                 {-10, "-10"}};
    for (const Case& c : cases) {
        // The longest result, "-9223372036854775808", has 20 characters, so 21 bytes leave exactly
        // one for the terminator.
        char out[21];
        // Filling the buffer with a non-zero byte makes a forgotten terminator show up as trailing
        // x characters.
        std::memset(out, 'x', sizeof(out));
        // The returned pointer must be the buffer's start, so callers may use the return value or
        // the buffer alike.
        EXPECT_EQ(FormatInt64(c.v, out), out);
        EXPECT_STREQ(out, c.want);
    }
}

// The count runs from midnight on 1 January of the given year. For 2004-03-01 01:01 since 2000,
// the years 2000 to 2003 give 1461 days, January and the leap February 60 more, and the time 61
// minutes.
TEST(MinutesSinceYear, Calendar) {
    struct Case {
        uint16_t year;
        CivilTime now;
        uint32_t want;
    } cases[] = {
        {2000, {2000, 3, 1, 0, 0}, 86400},                 // 31 + 29 days
        {2000, {2000, 2, 29, 0, 0}, (31u + 28u) * 1440u},  // leap February: its own day not yet added
        {2000, {2004, 2, 29, 12, 0}, (1461u + 31u + 28u) * 1440u + 720u},
        {2001, {2001, 3, 1, 0, 0}, (31u + 28u) * 1440u},  // a common year's March
        {2000, {2004, 12, 31, 0, 0}, (1461u + 365u) * 1440u},  // the leap day counted once
        {2000, {2000, 1, 2, 0, 30}, 1470},                 // <DS2000> = 1 day
        {2000, {2001, 1, 1, 0, 0}, 366u * 1440u},          // 2000 is a leap year
        {1900, {1901, 1, 1, 0, 0}, 365u * 1440u},          // 1900 is not
        {2000, {2004, 3, 1, 1, 1}, (1461u + 60u) * 1440u + 61u},
        {2030, {2026, 5, 1, 0, 0}, 120u * 1440u},          // year after now: no years
        {2000, {2100, 3, 1, 0, 0}, 0},                     // filled below
    };
    for (const Case& c : cases) {
        // The zero in the 2100 row is no expectation; the wanted value is computed here, with 59
        // days for January and a 28-day February.
        if (c.now.year == 2100) {
            // 2000..2099: 25 leap years; 2100 is not leap (no extra day).
            uint32_t days = 100u * 365u + 25u + 59u;
            EXPECT_EQ(MinutesSinceYearAt(c.year, c.now), days * 1440u);
            continue;
        }
        EXPECT_EQ(MinutesSinceYearAt(c.year, c.now), c.want) << c.now.year << "-" << c.now.month;
    }
    // Integer division drops the half hour: 1470 / 60 is 24, and 24 / 24 is 1 day.
    EXPECT_EQ(MinutesSinceYearAt(2000, {2000, 1, 2, 0, 30}) / 60u / 24u, 1u);
    // The real clock is after 2020.
    EXPECT_GT(MinutesSinceYear(2000) / 1440u, 7305u);
}

// Eight digits fill 32 bits, so a longer text gives 0 instead of wrapping. Null and empty text
// give 0 too, so a caller can't tell these from a real zero.
TEST(ParseHex, Cases) {
    EXPECT_EQ(ParseHex("0409"), 1033u);
    EXPECT_EQ(ParseHex("FFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseHex("1A"), 26u);
    EXPECT_EQ(ParseHex("123456789"), 0u);  // nine characters
    EXPECT_EQ(ParseHex(nullptr), 0u);
    EXPECT_EQ(ParseHex(""), 0u);
    EXPECT_EQ(ParseHex("a"), 42u);  // lower case is its code minus 55
}

TEST(TempNames, FolderRuleAndUniqueness) {
    ByteString f;
    // An empty folder becomes the drive root, and a backslash is added just where the name lacks
    // one.
    TempNameFolder("", f);
    EXPECT_TRUE(f.Equals("C:\\", true));
    TempNameFolder("C:\\T", f);
    EXPECT_TRUE(f.Equals("C:\\T\\", true));
    TempNameFolder("C:\\T\\", f);
    EXPECT_TRUE(f.Equals("C:\\T\\", true));

    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/zt-tempname-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string folder = std::string(dir) + "/";
    // Numbers 5, 6 and 8 are taken and 7 is left free. The file with 8 tells a search for the
    // first gap from one that continues after the highest number.
    for (const char* existing : {"qzt5.tmp", "qzt6.tmp", "qzt8.tmp"}) {
        FILE* f2 = std::fopen((folder + existing).c_str(), "w");
        ASSERT_NE(f2, nullptr);
        std::fclose(f2);
    }
    char out[260];
    MakeTempFileNameIn(out, folder.c_str(), ".tmp", 5);
    EXPECT_EQ(std::string(out), folder + "qzt7.tmp");
    // A negative start number goes into the name with its sign; that name is free, so no step is
    // taken.
    MakeTempFileNameIn(out, folder.c_str(), ".tmp", -2);
    EXPECT_EQ(std::string(out), folder + "qzt-2.tmp");
    // rmdir removes a folder only when it is empty, so the three files have to go first.
    for (const char* existing : {"qzt5.tmp", "qzt6.tmp", "qzt8.tmp"}) unlink((folder + existing).c_str());
    rmdir(dir);
}

TEST(SplitStringList, Offsets) {
    // Strings end with a zero byte and an extra zero byte closes the list: "ab" starts at 0, "c"
    // at 3, "def" at 5, and the byte at 9 is the end mark.
    const uint8_t list[] = {'a', 'b', 0, 'c', 0, 'd', 'e', 'f', 0, 0};
    uint32_t* offsets = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(SplitStringList(list, sizeof(list), &offsets, &count));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(offsets[0], 0u);
    EXPECT_EQ(offsets[1], 3u);
    EXPECT_EQ(offsets[2], 5u);
    // The callee allocates the offsets as an array and the caller owns them after a successful
    // call.
    delete[] offsets;
    const uint8_t empty[] = {0, 0};
    // The refused inputs are a list whose first string is empty, a size too short to hold a
    // terminator, and a null pointer. After a refusal the outputs are neither read nor freed.
    EXPECT_FALSE(SplitStringList(empty, 2, &offsets, &count));
    EXPECT_FALSE(SplitStringList(list, 1, &offsets, &count));
    EXPECT_FALSE(SplitStringList(nullptr, 4, &offsets, &count));
}

TEST(PathPermutation, BuilderInverseRoundTrips) {
    // 256 inputs with 256 different results cover the whole byte range, which is what makes an
    // exact inverse possible.
    bool seen[256] = {};
    int changed = 0;
    for (int b = 0; b < 256; b++) {
        uint8_t p = PermuteByte((uint8_t)b);
        EXPECT_FALSE(seen[p]) << "not a bijection at " << b;
        seen[p] = true;
        if (p != b) changed++;
        EXPECT_EQ(UnpermuteByte(p), b);
    }
    EXPECT_GT(changed, 200);
    // A byte with a single bit set must change, so no bit may simply stay in its place.
    for (int bit = 0; bit < 8; bit++) EXPECT_NE(PermuteByte((uint8_t)(1u << bit)), 1u << bit);
    ByteString path("C:\\Program Files\\App\\app.exe");
    // Both conversions work in place, so a copy is converted and the first string stays as the
    // reference for both comparisons.
    ByteString stored(path);
    PermuteTargetPath(stored);
    EXPECT_FALSE(stored.Equals(path, true));
    UnpermuteBytes(stored);
    EXPECT_TRUE(stored.Equals(path, true));
}
