// The ByteString rules callers rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/byte_string.h"

static std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

TEST(ByteString, EmptyStringHasATerminatorOnDemand) {
    ByteString s;
    EXPECT_EQ(s.Length, 0u);
    char* c = s.CStr();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(s.Length, 0u);
}

TEST(ByteString, BigEndianReadsStopAtTheEnd) {
    ByteString s = ByteString::FromBytes("\x01\x02\x03\x04\x05", 5);
    EXPECT_EQ(s.ReadU32BE(1), 0x02030405u);
    EXPECT_EQ(s.ReadU32BE(2), kNotFound);
    EXPECT_EQ(s.ReadU16BE(3), 0x0405u);
    EXPECT_EQ(s.ReadU16BE(4), kNotFound);
    EXPECT_EQ(s.At(5), 0xFF);
}

TEST(ByteString, FindAndFindLast) {
    ByteString s("xxab");
    EXPECT_EQ(s.Find("ab", 0, true), 2u);
    EXPECT_EQ(s.Find("ab", 3, true), kNotFound);
    EXPECT_EQ(s.Find("", 0, true), kNotFound);
    EXPECT_EQ(s.Find("AB", 0, false), 2u);
    EXPECT_EQ(s.Find("AB", 0, true), kNotFound);

    ByteString path("C:\\A\\B");
    EXPECT_EQ(path.FindLast("\\", 0, true), 4u);  // start 0 searches from the end
    EXPECT_EQ(path.FindLast("\\", 3, true), 2u);
    ByteString ab("AB");
    EXPECT_EQ(ab.FindLast("\\", 0, true), kNotFound);
    EXPECT_EQ(ab.FindLast("ABC", 0, true), kNotFound);
}

TEST(ByteString, MidOutOfRangeGivesTheWholeString) {
    ByteString ab("AB");
    EXPECT_EQ(S(ab.Mid(0, 0xFFFFFFFFu)), "AB");  // everything before a missing backslash
    EXPECT_EQ(S(ab.Mid(1, 5)), "AB");
    EXPECT_EQ(S(ab.Mid(1, 1)), "B");
    EXPECT_EQ(S(ab.Mid(2, 0)), "");
}

TEST(ByteString, CaseFoldingCoversThreeLatin1Letters) {
    EXPECT_TRUE(ByteString("abc").Equals("ABC", false));
    EXPECT_FALSE(ByteString("abc").Equals("ABC", true));
    EXPECT_TRUE(ByteString("\xE5").Equals("\xC5", false));
    EXPECT_TRUE(ByteString("\xE4\xF6").Equals("\xC4\xD6", false));
    EXPECT_FALSE(ByteString("\xE9").Equals("\xC9", false));
    ByteString u("a\xE9z");
    u.ToUpper();
    EXPECT_EQ(S(u), "A\xE9Z");
}

TEST(ByteString, ReplaceDoesNotSearchInsertedText) {
    ByteString s("aXa");
    s.Replace("a", "aa", 0, 0, true);
    EXPECT_EQ(S(s), "aaXaa");
    ByteString limited("aaaa");
    limited.Replace("a", "b", 1, 2, true);
    EXPECT_EQ(S(limited), "abba");
    ByteString folded("Path PATH path");
    folded.Replace("path", "x", 0, 0, false);
    EXPECT_EQ(S(folded), "x x x");
}

TEST(ByteString, RemoveAllRestartsWhereItFound) {
    ByteString s("aabb");
    s.RemoveAll("ab", 0, 0, true);
    EXPECT_EQ(S(s), "ab");
    ByteString t("xyxyxy");
    t.RemoveAll("xy", 0, 2, true);
    EXPECT_EQ(S(t), "xy");
    ByteString u("abc");
    u.RemoveAll("", 0, 0, true);
    EXPECT_EQ(S(u), "abc");
}

TEST(ByteString, ReadLineWalksCrLfLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\n", {"one"}},
        {"a\nb\r\n\r\nc", {"a\nb", "", "c"}},
        {"x\ry", {"x\ry"}},
        {std::string("ab\0cd\r\nz", 8), {"ab", "z"}},
    };
    for (const Case& c : cases) {
        ByteString text = ByteString::FromBytes(c.text.data(), (uint32_t)c.text.size());
        std::vector<std::string> got;
        ByteString line;
        int32_t cursor = 0;
        while (text.HasMore(cursor)) got.push_back(S(text.ReadLine(&cursor, line)));
        EXPECT_EQ(got, c.lines) << c.text;
    }
    ByteString t("abc"), out;
    int32_t bad = 7;
    EXPECT_EQ(S(t.ReadLine(&bad, out)), "Out of bounds");
    EXPECT_EQ(bad, 7);
    EXPECT_EQ(S(t.ReadLine(nullptr, out)), "Invalid param");
}

TEST(ByteString, FormatDirectives) {
    auto fmt = [](auto... args) {
        ByteString s;
        s.Format(args...);
        return S(s);
    };
    EXPECT_EQ(fmt("%d KB", 1536), "1536 KB");
    EXPECT_EQ(fmt("%sinst%d", "C:\\TEMP\\", 17), "C:\\TEMP\\inst17");
    EXPECT_EQ(fmt("%h", 255u), "FF");
    EXPECT_EQ(fmt("%h", 0u), "0");
    EXPECT_EQ(fmt("%b", 5u), "101");
    EXPECT_EQ(fmt("%d", -7), "-7");
    EXPECT_EQ(fmt("%d", (int32_t)0x80000000), "-2147483648");
    EXPECT_EQ(fmt("%x%d", 7), "%x7");
    EXPECT_EQ(fmt("100%"), "100%");
    EXPECT_EQ(fmt("[%c]", 'Q'), "[Q]");
    EXPECT_EQ(fmt("%s%%d", "%d", 3), "%d%3");  // substituted text is not scanned
    ByteString appended("pre:");
    appended.Format("%d/%d", 1, 2);
    EXPECT_EQ(S(appended), "pre:1/2");
}

TEST(ByteString, InsertEraseAndTrim) {
    ByteString s("ace");
    s.Insert("b", 1);
    s.InsertByte('d', 3);
    EXPECT_EQ(S(s), "abcde");
    s.Insert("zz", 9);  // past the end: no change
    s.Insert("f", 5);   // at the end: appends
    EXPECT_EQ(S(s), "abcdef");
    s.Erase(4, 5);  // past the end: no change
    s.Erase(1, 2);
    EXPECT_EQ(S(s), "adef");

    ByteString dir("C:\\Dir\\ ");
    dir.TrimTrailing();
    EXPECT_EQ(S(dir), "C:\\Dir");
    ByteString slashes("\\\\");
    slashes.TrimTrailing();
    EXPECT_EQ(S(slashes), "");

    ByteString r("a.b.c");
    r.ReplaceByte('.', '/', 0, 1);
    EXPECT_EQ(S(r), "a/b.c");
}

TEST(ByteString, LoadFileRangeAndSaveToFileResults) {
    std::string path = testing::TempDir() + "bs_file.bin";
    ByteString content("0123456789");
    ASSERT_EQ(content.SaveToFile(path.c_str()), 1);

    ByteString s("old");
    EXPECT_EQ(s.LoadFileRange(path.c_str(), 2, 3), 1);
    EXPECT_EQ(S(s), "234");
    EXPECT_EQ(s.LoadFileRange(path.c_str(), 4, 0), 1);  // count 0: to the end
    EXPECT_EQ(S(s), "456789");
    EXPECT_EQ(s.LoadFileRange(path.c_str(), 8, 100), 1);  // fewer available than asked
    EXPECT_EQ(S(s), "89");
    EXPECT_EQ(s.LoadFileRange(path.c_str(), 50, 4), 0);  // beyond the end
    EXPECT_EQ(s.Length, 0u);

    ByteString keep("keep");
    EXPECT_EQ(keep.LoadFileRange((path + ".missing").c_str(), 0, 0), -3);
    EXPECT_EQ(S(keep), "keep");
    EXPECT_EQ(content.SaveToFile("/nonexistent-dir/x.bin"), -3);
    std::remove(path.c_str());
}

TEST(ByteString, StartsWithFindByteAndHasMore) {
    ByteString s("Setup");
    EXPECT_FALSE(s.StartsWith(nullptr));
    EXPECT_TRUE(s.StartsWith(""));
    EXPECT_TRUE(s.StartsWith("Set"));
    EXPECT_FALSE(s.StartsWith("set"));      // exact case
    EXPECT_FALSE(s.StartsWith("Setup.exe"));  // longer than the content
    EXPECT_EQ(s.FindByte('u', 0), 3u);
    EXPECT_EQ(s.FindByte('u', 4), kNotFound);
    EXPECT_EQ(s.FindByte('S', 5), kNotFound);
    EXPECT_TRUE(s.HasMore(0));
    EXPECT_TRUE(s.HasMore(4));
    EXPECT_FALSE(s.HasMore(5));
    EXPECT_FALSE(s.HasMore(-1));
}

TEST(ByteString, MidWithAWrappingSumGivesTheWholeString) {
    ByteString s("ABCD");
    // 2 + 0xFFFFFFFF wraps to 1 in 32 bits; it still asks for more than
    // there is, so the whole string comes back rather than a bogus range.
    EXPECT_EQ(S(s.Mid(2, 0xFFFFFFFFu)), "ABCD");
    EXPECT_EQ(S(s.Mid(0xFFFFFFFFu, 1)), "ABCD");
    EXPECT_EQ(S(s.Mid(4, 0)), "");
    // The one shared result: valid until the next Mid call.
    ByteString& first = s.Mid(0, 1);
    ByteString& second = s.Mid(1, 2);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(S(second), "BC");
    ByteString copy = s.Mid(0, 2);
    EXPECT_EQ(S(copy.Mid(1, 1)), "B");
}

TEST(ByteString, AppendsFromItselfAndCounts) {
    ByteString s("ab");
    s.Append(s);
    EXPECT_EQ(S(s), "abab");
    s.Append("xyz", 2);
    EXPECT_EQ(S(s), "ababxy");
    s.Append((const char*)nullptr);
    EXPECT_EQ(S(s), "ababxy");
    s.AppendU32BE(0x41424344u);
    EXPECT_EQ(S(s), "ababxyABCD");
    ByteString part("hello world");
    part.AssignBytes(part.Data + 6, 5);  // a part of itself
    EXPECT_EQ(S(part), "world");
    part.Insert((const char*)part.Data, 0, 2);  // inserting its own bytes
    EXPECT_EQ(S(part), "woworld");
    ByteString copy(part);
    copy.Data[0] = 'W';
    EXPECT_EQ(S(part), "woworld");  // copies own their bytes
    EXPECT_STREQ(copy.CStr(), "Woworld");
    EXPECT_EQ(copy.Length, 7u);
}

// FindLast sees a match that ends at the last byte, from the end and from a
// start at the last position; RemoveAll searches again where it removed (a
// match that follows at once is removed too) and not before `start`;
// TrimTrailing drops NUL bytes as well as backslashes and spaces.
TEST(ByteString, FindLastRemoveAllAndTrimTrailingAtTheEdges) {
    struct FindCase {
        const char* text;
        const char* what;
        uint32_t start;
        uint32_t want;
    } finds[] = {
        {"AB\\", "\\", 0, 2},       // the last byte, searching from the end
        {"AB\\", "\\", 2, 2},       // a start at the last byte
        {"abab", "ab", 0, 2},       // a match ending at the last byte
        {"abab", "ab", 3, kNotFound},  // too few bytes after the start
        {"abab", "ab", 1, 0},
        {"\\", "\\", 0, 0},         // one byte, one match
        {"AB\\", "\\", 3, kNotFound},  // a start past the end
    };
    for (const FindCase& c : finds)
        EXPECT_EQ(ByteString(c.text).FindLast(c.what, c.start, true), c.want) << c.text << " " << c.start;

    struct RemoveCase {
        const char* text;
        const char* what;
        uint32_t start, count;
        const char* want;
    } removes[] = {
        {"abab", "ab", 0, 0, ""},        // the second match starts where the first was
        {"ababab", "ab", 0, 2, "ab"},    // at most `count`
        {"abXab", "ab", 1, 0, "abX"},    // nothing before `start`
        {"xabab", "ab", 1, 0, "x"},
        {"aabb", "ab", 0, 0, "ab"},      // removal does not look back
    };
    for (const RemoveCase& c : removes) {
        ByteString s(c.text);
        s.RemoveAll(c.what, c.start, c.count, true);
        EXPECT_EQ(S(s), c.want) << c.text;
    }

    ByteString nuls = ByteString::FromBytes("C:\\Dir\0\0", 8);
    nuls.TrimTrailing();
    EXPECT_EQ(S(nuls), "C:\\Dir");
    ByteString mixed = ByteString::FromBytes("a\0 \\\0", 5);
    mixed.TrimTrailing();
    EXPECT_EQ(S(mixed), "a");
    ByteString inner = ByteString::FromBytes("a\0b", 3);
    inner.TrimTrailing();
    EXPECT_EQ(inner.Length, 3u);  // only the end is trimmed
}
