// The file-stream form of condition lists: exact bytes, damage, and the same
// ConditionSet as the table-of-contents form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream/condition_stream.h"
#include "format/condition_layout.h"
#include "package/toc_records.h"

namespace {

// Takes ints so that characters, hex bytes and computed values can stand in one list; the cast
// keeps the low eight bits of each.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> v;
    for (int b : list) v.push_back(static_cast<uint8_t>(b));
    return v;
}

// Uses the stored length and does not look for a terminator, since the texts in the stream have
// none.
std::string Str(const ByteString& s) { return std::string(reinterpret_cast<const char*>(s.Data), s.Length); }

// Two comparisons: "<RAM>" >= "256" and "" == "x", then two trailing bytes
// of whatever follows in the stream.
const std::vector<uint8_t> kTwo = Bytes({
    2, 0, 0, 0,                          // count
    5, 0, 0, 0, '<', 'R', 'A', 'M', '>', // left
    4, 0, 0, 0,                          // operator
    3, 0, 0, 0, '2', '5', '6',           // right
    0, 0, 0, 0,                          // empty left
    0x01, 0x02, 0x03, 0x84,              // operator 0x84030201
    1, 0, 0, 0, 'x',                     // right
    0xAA, 0xBB,                          // not ours
});
// The length of the list alone: 4 bytes of count, 20 for the first comparison and 13 for the
// second make 37.
const uint32_t kTwoLength = static_cast<uint32_t>(kTwo.size()) - 2;

// The flags are handed in by the caller and are not part of the stream, so the data starts with
// the count. The reader must report 37 bytes used, not the 39 it was given.
TEST(StreamConditions, ReadsLittleEndianLengthPrefixedTexts) {
    ConditionSet* set = nullptr;
    uint32_t used = 99;
    ASSERT_EQ(ReadStreamConditions(0x80000041u, kTwo.data(), (uint32_t)kTwo.size(), &used, &set), 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(used, kTwoLength);
    EXPECT_EQ(set->conditionFlags, 0x80000041u);
    ASSERT_EQ(set->count, 2u);
    EXPECT_EQ(Str(set->comparisons[0].left), "<RAM>");
    EXPECT_EQ(set->comparisons[0].op, 4u);
    EXPECT_EQ(Str(set->comparisons[0].right), "256");
    EXPECT_EQ(set->comparisons[1].left.Length, 0u);
    // Four different bytes make a wrong byte order visible. The value is no known operator either,
    // so it also shows that the reader passes operators on without judging them.
    EXPECT_EQ(set->comparisons[1].op, 0x84030201u);
    EXPECT_EQ(Str(set->comparisons[1].right), "x");
    // A set that was read belongs to the caller, who has to free it.
    FreeConditionSet(set);
}

TEST(StreamConditions, ZeroFlagsReadNothing) {
    // A pointer that is neither null nor valid: it shows that the reader itself writes null here,
    // and it must not be followed or freed.
    ConditionSet* set = reinterpret_cast<ConditionSet*>(1);
    uint32_t used = 99;
    EXPECT_EQ(ReadStreamConditions(0, kTwo.data(), (uint32_t)kTwo.size(), &used, &set), 1);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(used, 0u);
}

// Unlike zero flags, which give no set at all, an empty list with flags gives a set, because the
// flags alone can still carry a condition. Its four count bytes are consumed.
TEST(StreamConditions, ZeroCountIsASetWithoutComparisons) {
    auto data = Bytes({0, 0, 0, 0});
    ConditionSet* set = nullptr;
    uint32_t used = 0;
    ASSERT_EQ(ReadStreamConditions(kCondWinXP, data.data(), 4, &used, &set), 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 0u);
    EXPECT_EQ(set->comparisons, nullptr);
    EXPECT_EQ(used, 4u);
    FreeConditionSet(set);
}

TEST(StreamConditions, EveryShorterPrefixIsTruncated) {
    // Runs from no data up to one byte short of the list. The array itself is longer, so only n
    // tells the reader where to stop.
    for (uint32_t n = 0; n < kTwoLength; ++n) {
        ConditionSet* set = reinterpret_cast<ConditionSet*>(1);
        uint32_t used = 99;
        EXPECT_EQ(ReadStreamConditions(1, kTwo.data(), n, &used, &set), kStreamConditionsTruncated) << n;
        // After a failure there is nothing to free, and no bytes are reported as used, however far
        // the reader got.
        EXPECT_EQ(set, nullptr);
        EXPECT_EQ(used, 0u);
    }
}

// The limits are checked before the data is fetched: the refused texts have no bytes behind their
// length, and the result is still implausible, not truncated. The last case turns this round with
// a length that is allowed, so the missing bytes are what stops it.
TEST(StreamConditions, ImplausibleCountsAndLengths) {
    struct Case {
        std::vector<uint8_t> data;
        int32_t rc;
    };
    // The smallest length that is too long. Its bytes are spread out low byte first in the third
    // case, as the length of the left text.
    const uint32_t big = layout::cond::kMaxTextLength + 1;
    const Case cases[] = {
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), kStreamConditionsImplausible},
        {Bytes({0x01, 0x10, 0, 0}), kStreamConditionsImplausible},  // 4097
        {Bytes({1, 0, 0, 0, int(big & 0xFF), int((big >> 8) & 0xFF), int(big >> 16), 0}), kStreamConditionsImplausible},
        {Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), kStreamConditionsImplausible},
        {Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0, 0}), kStreamConditionsTruncated},  // 65535: allowed, data ends
    };
    for (const Case& c : cases) {
        ConditionSet* set = nullptr;
        uint32_t used = 0;
        EXPECT_EQ(ReadStreamConditions(1, c.data.data(), (uint32_t)c.data.size(), &used, &set), c.rc);
        EXPECT_EQ(set, nullptr);
    }
}

// A source that counts reads, as the spanning file-stream reader would see.
struct Counting {
    // The data is only borrowed and has to outlive the source; pos is the first byte not yet
    // handed out.
    const std::vector<uint8_t>* data;
    uint32_t pos = 0;
    int reads = 0;
};
bool CountingRead(void* ctx, void* out, uint32_t n) {
    Counting* c = static_cast<Counting*>(ctx);
    ++c->reads;
    // Compares with what is left instead of adding n to pos, so a huge n cannot overflow and slip
    // through. A refused read copies nothing and leaves pos where it was.
    if (n > c->data->size() - c->pos) return false;
    std::copy(c->data->begin() + c->pos, c->data->begin() + c->pos + n, static_cast<uint8_t*>(out));
    c->pos += n;
    return true;
}

TEST(StreamConditions, ReadsFromASourceAndStopsAtTheListEnd) {
    Counting c{&kTwo};
    // The source keeps a pointer to c, so the test can see afterwards how far the reader went.
    ByteSource source{CountingRead, &c};
    ConditionSet* set = nullptr;
    ASSERT_EQ(ReadStreamConditions(1, source, &set), 1);
    EXPECT_EQ(c.pos, kTwoLength) << "the bytes after the list stay for the caller";
    EXPECT_EQ(set->count, 2u);
    FreeConditionSet(set);
}

// What is written must equal the 37 bytes that were read. The flags 7 do not appear in them, so
// whoever stores the list has to keep the flags elsewhere.
TEST(StreamConditions, WriterRoundTrip) {
    ConditionSet* set = nullptr;
    uint32_t used = 0;
    ASSERT_EQ(ReadStreamConditions(7, kTwo.data(), (uint32_t)kTwo.size(), &used, &set), 1);
    ByteString written;
    AppendStreamConditions(written, set);
    ASSERT_EQ(written.Length, kTwoLength);
    EXPECT_EQ(std::vector<uint8_t>(written.Data, written.Data + written.Length),
              std::vector<uint8_t>(kTwo.begin(), kTwo.begin() + kTwoLength));
    FreeConditionSet(set);
    // No set means no bytes at all, not even a count of zero, in line with the reader, which takes
    // nothing when the flags are 0.
    ByteString none;
    AppendStreamConditions(none, nullptr);
    EXPECT_EQ(none.Length, 0u);
}

TEST(StreamConditions, SameSetAsTheTableOfContentsForm) {
    // The same list in the table-of-contents form: big-endian, NUL-terminated.
    auto toc = Bytes({
        0x80, 0, 0, 0x41,  // flags
        0, 0, 0, 2,        // count
        '<', 'R', 'A', 'M', '>', 0, 0, 0, 0, 4, '2', '5', '6', 0,
        0, 0x84, 0x03, 0x02, 0x01, 'x', 0,
    });
    // In this form the flags lead the data, while the stream reader below gets the same value as
    // an argument. The operator stands as 84 03 02 01 here and reversed in the stream, and the
    // empty left text is a single zero byte.
    TocCursor cursor(toc.data(), (uint32_t)toc.size());
    ConditionSet* fromToc = ReadConditionSet(cursor);
    ASSERT_NE(fromToc, nullptr);
    ConditionSet* fromStream = nullptr;
    uint32_t used = 0;
    ASSERT_EQ(ReadStreamConditions(0x80000041u, kTwo.data(), (uint32_t)kTwo.size(), &used, &fromStream), 1);
    EXPECT_EQ(fromToc->conditionFlags, fromStream->conditionFlags);
    ASSERT_EQ(fromToc->count, fromStream->count);
    for (uint32_t i = 0; i < fromToc->count; ++i) {
        EXPECT_EQ(Str(fromToc->comparisons[i].left), Str(fromStream->comparisons[i].left));
        EXPECT_EQ(fromToc->comparisons[i].op, fromStream->comparisons[i].op);
        EXPECT_EQ(Str(fromToc->comparisons[i].right), Str(fromStream->comparisons[i].right));
    }
    FreeConditionSet(fromToc);
    FreeConditionSet(fromStream);
}

}  // namespace
