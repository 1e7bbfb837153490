// The builder's stored-block gzip members ("stored" entries, and compressed
// entries whose data does not shrink): bytes checked against the RFC 1951 and
// 1952 layouts written out by hand, and expanded by the runtime's codec,
// which then checks the CRC.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "project/files.h"
#include "codec/inflate.h"
#include "codec/member.h"

namespace {

struct Sink {
    const Bytes* in;
    size_t at = 0;
    Bytes out;
    std::vector<int32_t> problems;
};
uint32_t Refill(void* c, uint8_t* buf, uint32_t cap) {
    Sink* s = (Sink*)c;
    size_t n = std::min<size_t>(cap, s->in->size() - s->at);
    std::memcpy(buf, s->in->data() + s->at, n);
    s->at += n;
    return (uint32_t)n;
}
void Write(void* c, const uint8_t* d, uint32_t n) { ((Sink*)c)->out.insert(((Sink*)c)->out.end(), d, d + n); }
void Problem(void* c, int32_t m) { ((Sink*)c)->problems.push_back(m); }

Sink Expand(const Bytes& member, int32_t* result) {
    Sink s;
    s.in = &member;
    MemberIo io;
    io.context = &s;
    io.refill = Refill;
    io.write = Write;
    io.problem = Problem;
    *result = ExpandMember(CodecState(), io);
    return s;
}

TEST(StoredMember, BytesOfAShortMemberByHand) {
    Bytes data = {'a', 'b', 'c'};
    Bytes want = {
        0x1F, 0x8B,              // ID1 ID2
        0x08,                    // CM: deflate
        0x00,                    // FLG: no optional parts
        0x00, 0x00, 0x00, 0x00,  // MTIME
        0x00,                    // XFL
        0xFF,                    // OS: unknown
        0x01,                    // BFINAL 1, BTYPE 00, padding to the byte
        0x03, 0x00,              // LEN 3
        0xFC, 0xFF,              // NLEN ~3
        'a', 'b', 'c',           // the bytes as they are
        0xC2, 0x41, 0x24, 0x35,  // CRC-32 of "abc", 0x352441C2
        0x03, 0x00, 0x00, 0x00,  // ISIZE 3
    };
    EXPECT_EQ(StoredMember(data), want);
    EXPECT_EQ(StoredMemberSize(3), want.size());
}

TEST(StoredMember, BlocksOf65535Bytes) {
    // Block headers at the block starts: 65535 bytes, then the last one.
    struct Case {
        size_t size;
        std::vector<size_t> blocks;
    } cases[] = {{65535, {65535}}, {65536, {65535, 1}}, {3 * 65535 + 7, {65535, 65535, 65535, 7}}};
    for (const Case& c : cases) {
        Bytes data(c.size);
        for (size_t i = 0; i < c.size; i++) data[i] = (uint8_t)(i * 7 + i / 251);
        Bytes m = StoredMember(data);
        ASSERT_EQ(m.size(), StoredMemberSize(c.size)) << c.size;
        size_t at = 10, from = 0;
        for (size_t k = 0; k < c.blocks.size(); k++) {
            size_t n = c.blocks[k];
            EXPECT_EQ(m[at], k + 1 == c.blocks.size() ? 1 : 0) << c.size << " block " << k << ": BFINAL";
            EXPECT_EQ(m[at + 1] | m[at + 2] << 8, (int)n) << c.size << " block " << k << ": LEN";
            EXPECT_EQ(m[at + 3] | m[at + 4] << 8, (int)(~n & 0xFFFF)) << c.size << " block " << k << ": NLEN";
            EXPECT_EQ(0, std::memcmp(&m[at + 5], &data[from], n)) << c.size << " block " << k;
            at += 5 + n;
            from += n;
        }
        EXPECT_EQ(at + 8, m.size()) << c.size << ": the trailer follows the last block";
        int32_t r = 0;
        Sink s = Expand(m, &r);
        EXPECT_EQ(r, kMemberOk);
        EXPECT_TRUE(s.problems.empty()) << c.size;
        EXPECT_EQ(s.out, data) << c.size;
    }
}

TEST(StoredMember, AFlippedByteFailsTheCrc) {
    Bytes data(100000);
    for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i ^ (i >> 9));
    Bytes m = StoredMember(data);
    m[10 + 5 + 40000] ^= 0x01;  // inside the first block's bytes
    int32_t r = 0;
    Sink s = Expand(m, &r);
    ASSERT_EQ(s.problems.size(), 1u);
    EXPECT_EQ(s.problems[0], kProblemCrc);
}

TEST(StoredMember, EmptyData) {
    Bytes want = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(StoredMember(Bytes()), want);
}

}  // namespace
