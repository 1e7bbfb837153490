// The codec's checks, on streams written bit by bit: every invalid stream
// the decoder must refuse (one table, a comment per field), the framing's
// header fields, and a stream of the longest codes with the most extra bits
// that needs every refill of the bit buffer. Each verdict is compared with
// zlib's on the same bytes.
#include <gtest/gtest.h>

#include "deflate_bit_writer.h"
#include "member_memory.h"
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codec/crc32.h"
#include "codec/inflate.h"
#include "codec/member.h"

namespace {

using Bytes = std::vector<uint8_t>;


// The fixed literal/length code of RFC 1951 3.2.6.
void FixedLit(BitWriter& w, uint32_t sym) {
    if (sym < 144) w.Code(0x30 + sym, 8);
    else if (sym < 256) w.Code(0x190 + sym - 144, 9);
    else if (sym < 280) w.Code(sym - 256, 7);
    else w.Code(0xC0 + sym - 280, 8);
}
void FixedDist(BitWriter& w, uint32_t code) { w.Code(code, 5); }
void FixedHeader(BitWriter& w) {
    w.Bits(1, 1);  // BFINAL
    w.Bits(1, 2);  // BTYPE 1: fixed codes
}

const uint8_t kPreOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block's header up to the code lengths. The code-length code
// gives 4 bits to each of the 16 symbols of `pre` (sorted), a complete code
// in which a symbol's code is its index in `pre`.
struct Dynamic {
    BitWriter& w;
    std::vector<uint32_t> pre;
    Dynamic(BitWriter& writer, uint32_t hlit, uint32_t hdist, std::vector<uint32_t> set) : w(writer), pre(set) {
        w.Bits(1, 1);          // BFINAL
        w.Bits(2, 2);          // BTYPE 2: dynamic codes
        w.Bits(hlit - 257, 5);  // HLIT
        w.Bits(hdist - 1, 5);   // HDIST
        w.Bits(19 - 4, 4);     // HCLEN: all 19 code-length code lengths follow
        for (uint8_t s : kPreOrder) w.Bits(std::count(pre.begin(), pre.end(), s) ? 4 : 0, 3);
    }
    // One code-length symbol (0-15 a length, 16-18 a repeat: its extra bits follow).
    void Sym(uint32_t s) {
        auto at = std::find(pre.begin(), pre.end(), s);
        ASSERT_NE(at, pre.end()) << s;
        w.Code((uint32_t)(at - pre.begin()), 4);
    }
    void Lengths(const std::vector<uint8_t>& lens) {
        for (uint8_t l : lens) Sym(l);
    }
};
// Lengths 0-12 and the three repeat codes.
const std::vector<uint32_t> kPreWithRepeats = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18};
// Lengths 0-15, no repeats.
const std::vector<uint32_t> kPreAllLengths = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// `n` code lengths, all 0 but the given ones.
std::vector<uint8_t> Lens(uint32_t n, std::vector<std::pair<uint32_t, uint8_t>> set) {
    std::vector<uint8_t> l(n, 0);
    for (auto& p : set) l[p.first] = p.second;
    return l;
}

Bytes GzipAround(const Bytes& deflate, const Bytes& expected = {}) {
    Bytes gz = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    gz.insert(gz.end(), deflate.begin(), deflate.end());
    uint32_t crc = Crc32Update(0, expected.data(), (uint32_t)expected.size());
    uint32_t size = (uint32_t)expected.size();
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(crc >> (8 * i)));
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(size >> (8 * i)));
    return gz;
}


// zlib's verdict on raw DEFLATE bytes: Z_STREAM_END (complete), Z_DATA_ERROR
// (refused) or Z_BUF_ERROR (the data ends early).
int ZlibRaw(const Bytes& deflate, Bytes* out) {
    z_stream s{};
    inflateInit2(&s, -15);
    Bytes in = deflate;
    in.push_back(0);  // never read by a complete stream; keeps next_in valid
    s.next_in = in.data();
    s.avail_in = (uInt)deflate.size();
    Bytes buf(1 << 16);
    int r;
    do {
        s.next_out = buf.data();
        s.avail_out = (uInt)buf.size();
        r = inflate(&s, Z_NO_FLUSH);
        if (out) out->insert(out->end(), buf.data(), buf.data() + (buf.size() - s.avail_out));
    } while (r == Z_OK && s.avail_out == 0);
    inflateEnd(&s);
    if (r == Z_OK) r = Z_BUF_ERROR;
    return r;
}

struct InvalidCase {
    const char* what;
    std::function<void(BitWriter&)> write;
    int32_t problem;  // the first problem reported
    int zlib;         // zlib's verdict on the same bytes
};

const InvalidCase kInvalid[] = {
    {"block type 3",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(3, 2);  // BTYPE 3: reserved
         w.Align();     // then what a stored block would hold: LEN 1, NLEN, 'z'
         w.Bits(1, 16), w.Bits(0xFFFE, 16), w.Bits('z', 8);
     },
     kProblemData, Z_DATA_ERROR},
    {"stored block: NLEN is not the complement of LEN",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(0, 2);  // BTYPE 0: stored
         w.Align();
         w.Bits(3, 16);       // LEN 3
         w.Bits(0xFFFD, 16);  // NLEN: ~3 is 0xFFFC
         w.Bits('a', 8), w.Bits('b', 8), w.Bits('c', 8);
     },
     kProblemData, Z_DATA_ERROR},
    {"287 literal/length codes",
     [](BitWriter& w) {
         Dynamic d(w, 287, 1, kPreWithRepeats);  // HLIT: 257 + 30 = 287
         d.Lengths(Lens(287, {{'a', 1}, {256, 2}, {286, 2}}));  // a complete code but for its count
         d.Lengths({1});                                       // distance code 0: 1 bit
         w.Code(0, 1), w.Code(2, 2);                            // 'a', end of block
     },
     kProblemData, Z_DATA_ERROR},
    {"288 literal/length codes",
     [](BitWriter& w) {
         w.Bits(1, 1);   // BFINAL
         w.Bits(2, 2);   // BTYPE 2
         w.Bits(31, 5);  // HLIT: 257 + 31 = 288
         w.Bits(0, 5);   // HDIST 1
         w.Bits(15, 4);  // HCLEN 19
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"31 distance codes",
     [](BitWriter& w) {
         Dynamic d(w, 257, 31, kPreWithRepeats);       // HDIST: 1 + 30 = 31
         d.Lengths(Lens(257, {{'a', 1}, {256, 1}}));  // literal/length code: 'a' 0, end 1
         d.Lengths(Lens(31, {{0, 1}, {30, 1}}));      // a complete code but for its count
         w.Code(0, 1), w.Code(1, 1);                  // 'a', end of block
     },
     kProblemData, Z_DATA_ERROR},
    {"literal/length code over-subscribed by one 15-bit code",
     [](BitWriter& w) {
         std::vector<std::pair<uint32_t, uint8_t>> set;
         for (uint32_t l = 1; l <= 12; l++) set.push_back({'a' + l, (uint8_t)l});  // 1/2 + ... + 1/4096
         set.push_back({256, 13}), set.push_back({257, 14});                       // ... + 1/16384
         set.push_back({258, 15}), set.push_back({259, 15}), set.push_back({260, 15});  // 3/32768: one too many
         Dynamic d(w, 261, 1, kPreAllLengths);
         d.Lengths(Lens(261, set));
         d.Lengths({1});
         w.Code(0, 1), w.Code(0x1FFE, 13);  // 'b', end of block (12 ones and a zero)
     },
     kProblemData, Z_DATA_ERROR},
    {"code-length code over-subscribed",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(2, 2);  // BTYPE 2
         w.Bits(0, 5);  // HLIT 257
         w.Bits(0, 5);  // HDIST 1
         w.Bits(2, 4);  // HCLEN 6: lengths of 16 17 18 0 8 7
         w.Bits(0, 3), w.Bits(0, 3), w.Bits(0, 3);  // 16 17 18: unused
         w.Bits(1, 3), w.Bits(1, 3), w.Bits(1, 3);  // 0 8 7: three codes of 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"code-length code incomplete",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(2, 2);  // BTYPE 2
         w.Bits(0, 5);  // HLIT 257
         w.Bits(0, 5);  // HDIST 1
         w.Bits(1, 4);  // HCLEN 5: lengths of 16 17 18 0 8
         w.Bits(0, 3), w.Bits(0, 3), w.Bits(0, 3);  // 16 17 18: unused
         w.Bits(2, 3), w.Bits(2, 3);                // 0 8: two codes of 2 bits, half the code space
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"code-length code of one 1-bit code",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(2, 2);  // BTYPE 2
         w.Bits(0, 5);  // HLIT 257
         w.Bits(0, 5);  // HDIST 1
         w.Bits(0, 4);  // HCLEN 4: lengths of 16 17 18 0
         w.Bits(0, 3), w.Bits(0, 3), w.Bits(0, 3);  // 16 17 18: unused
         w.Bits(1, 3);                              // 0: the only code, 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"literal/length code over-subscribed",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Lengths(Lens(257, {{'a', 1}, {'b', 1}, {256, 1}}));  // three codes of 1 bit
         d.Lengths({1});                                      // distance code 0: 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"literal/length code incomplete",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Lengths(Lens(257, {{'a', 1}, {256, 2}}));  // 1 + 2 bits: a quarter unused
         d.Lengths({1});                            // distance code 0: 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"no end-of-block code",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Lengths(Lens(257, {{'a', 1}, {'b', 1}}));  // 256 has no code
         d.Lengths({1});                            // distance code 0: 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"distance code over-subscribed",
     [](BitWriter& w) {
         Dynamic d(w, 258, 3, kPreWithRepeats);
         d.Lengths(Lens(258, {{'a', 1}, {256, 2}, {257, 2}}));
         d.Lengths({1, 1, 1});  // three distance codes of 1 bit
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"distance code incomplete",
     [](BitWriter& w) {
         Dynamic d(w, 258, 2, kPreWithRepeats);
         d.Lengths(Lens(258, {{'a', 1}, {256, 2}, {257, 2}}));
         d.Lengths({1, 2});  // 1 + 2 bits: a quarter unused
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"repeat of the previous length at the start",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Sym(16), w.Bits(0, 2);  // 16: repeat the previous length 3 times, but there is none
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"repeat of the previous length past the last code",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Sym(18), w.Bits(138 - 11, 7);  // 138 zeros
         d.Sym(18), w.Bits(115 - 11, 7);  // 115 zeros: 253 lengths
         d.Sym(1), d.Sym(1);               // 255
         d.Sym(16), w.Bits(3, 2);         // repeat 6 times: 261 > 258
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"repeat past the last code after complete codes",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Sym(18), w.Bits(97 - 11, 7);   // 97 zeros
         d.Sym(1);                        // 'a': 1 bit
         d.Sym(18), w.Bits(138 - 11, 7);  // 138 zeros
         d.Sym(18), w.Bits(20 - 11, 7);   // 20 zeros: 256 lengths
         d.Sym(1);                        // end of block: 1 bit; one length (distance code 0) left
         d.Sym(16), w.Bits(0, 2);         // repeat the 1 three times: two past the end
         w.Code(0, 1), w.Code(1, 1);      // 'a', end of block
     },
     kProblemData, Z_DATA_ERROR},
    {"repeat of zero past the last code (17)",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Sym(18), w.Bits(138 - 11, 7);  // 138 zeros
         d.Sym(18), w.Bits(116 - 11, 7);  // 116 zeros: 254 lengths
         d.Sym(17), w.Bits(7, 3);         // 10 zeros: 264 > 258
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"repeat of zero past the last code (18)",
     [](BitWriter& w) {
         Dynamic d(w, 257, 1, kPreWithRepeats);
         d.Sym(18), w.Bits(138 - 11, 7);  // 138 zeros
         d.Sym(18), w.Bits(138 - 11, 7);  // 138 zeros: 276 > 258
         w.Bits(0, 32);
     },
     kProblemData, Z_DATA_ERROR},
    {"fixed code: literal/length symbol 286",
     [](BitWriter& w) {
         FixedHeader(w);
         FixedLit(w, 'a');
         FixedLit(w, 286);  // has a code, means nothing
         FixedLit(w, 256);
     },
     kProblemData, Z_DATA_ERROR},
    {"fixed code: distance symbol 30",
     [](BitWriter& w) {
         FixedHeader(w);
         FixedLit(w, 'a');
         FixedLit(w, 257);  // length 3
         FixedDist(w, 30);  // has a code, means nothing
         FixedLit(w, 256);
     },
     kProblemData, Z_DATA_ERROR},
    {"distance before the start of the output (careful path)",
     [](BitWriter& w) {
         FixedHeader(w);
         FixedLit(w, 'a');
         FixedLit(w, 257);  // length 3
         FixedDist(w, 1);   // distance 2, one byte written so far
         FixedLit(w, 256);
     },
     kProblemData, Z_DATA_ERROR},
    {"distance before the start of the output (fast loop)",
     [](BitWriter& w) {
         FixedHeader(w);
         for (int i = 0; i < 40; i++) FixedLit(w, 'a' + i % 8);
         FixedLit(w, 257);              // length 3
         FixedDist(w, 10), w.Bits(8, 4);  // distance 33 + 8 = 41, 40 bytes written so far
         for (int i = 0; i < 60; i++) FixedLit(w, 'k');  // enough input for the fast loop
         FixedLit(w, 256);
     },
     kProblemData, Z_DATA_ERROR},
    {"distance before the start after a stored block",
     [](BitWriter& w) {
         w.Bits(0, 1);  // BFINAL 0
         w.Bits(0, 2);  // BTYPE 0: stored
         w.Align();
         w.Bits(2, 16), w.Bits(0xFFFD, 16);  // LEN 2, NLEN
         w.Bits('x', 8), w.Bits('y', 8);
         FixedHeader(w);
         for (int i = 0; i < 30; i++) FixedLit(w, 'm');
         FixedLit(w, 258);                // length 4
         FixedDist(w, 10), w.Bits(0, 4);  // distance 33, 32 bytes written so far
         for (int i = 0; i < 60; i++) FixedLit(w, 'k');
         FixedLit(w, 256);
     },
     kProblemData, Z_DATA_ERROR},
    {"truncated: a fixed block without its end",
     [](BitWriter& w) {
         FixedHeader(w);
         for (int i = 0; i < 50; i++) FixedLit(w, 'a' + i % 3);  // and no end of block
     },
     kProblemRead, Z_BUF_ERROR},
    {"truncated: a stored block shorter than LEN",
     [](BitWriter& w) {
         w.Bits(1, 1);  // BFINAL
         w.Bits(0, 2);  // BTYPE 0
         w.Align();
         w.Bits(100, 16), w.Bits(0xFFFF ^ 100, 16);  // LEN 100
         for (int i = 0; i < 10; i++) w.Bits('s', 8);  // 10 of them
     },
     kProblemRead, Z_BUF_ERROR},
    {"truncated: inside the dynamic header",
     [](BitWriter& w) {
         w.Bits(1, 1);   // BFINAL
         w.Bits(2, 2);   // BTYPE 2
         w.Bits(10, 5);  // HLIT, then nothing
     },
     kProblemRead, Z_BUF_ERROR},
    {"truncated: a non-final block ends the data",
     [](BitWriter& w) {
         w.Bits(0, 1);  // BFINAL 0
         w.Bits(1, 2);  // BTYPE 1
         FixedLit(w, 'q');
         FixedLit(w, 256);  // end of block; no further block
     },
     kProblemRead, Z_BUF_ERROR},
};

// Every invalid stream is refused with the right problem, as zlib refuses
// it, and no byte of an earlier stream's window reaches the output.
TEST(CodecStreams, InvalidStreamsAreRefusedAsZlibRefusesThem) {
    int32_t r;
    for (const InvalidCase& c : kInvalid) {
        SCOPED_TRACE(c.what);
        // An earlier stream leaves 'Z' in the whole window.
        BitWriter pre;
        pre.Bits(1, 1), pre.Bits(0, 2), pre.Align();
        pre.Bits(65535, 16), pre.Bits(0, 16);
        for (int i = 0; i < 65535; i++) pre.Bits('Z', 8);
        MemSource first = ExpandFromMemory(GzipAround(pre.Done(), Bytes(65535, 'Z')), &r);
        ASSERT_EQ(r, kMemberOk);
        ASSERT_TRUE(first.problems.empty());

        BitWriter w;
        c.write(w);
        Bytes deflate = w.Done();
        EXPECT_EQ(ZlibRaw(deflate, nullptr), c.zlib);
        // A truncated stream ends with the data: no trailer that the decoder
        // would take for more of it.
        Bytes gz = GzipAround(deflate);
        if (c.problem == kProblemRead) gz.resize(gz.size() - 8);
        MemSource m = ExpandFromMemory(gz, &r);
        EXPECT_EQ(r, kMemberOk);
        ASSERT_FALSE(m.problems.empty());
        EXPECT_EQ(m.problems[0], c.problem);
        // A truncation is the decoder's own refusal too, not only the
        // trailer that cannot be read after an end it took from padding.
        if (c.problem == kProblemRead) EXPECT_EQ(m.problems, (std::vector<int32_t>{kProblemRead, kProblemData}));
        EXPECT_EQ(std::count(m.out.begin(), m.out.end(), 'Z'), 0);
    }
}

// A stream of the longest codes (15 bits) with the most extra bits (5 for
// lengths, 13 for distances), mixed at random after a window's worth of
// literals: it needs every bit of each refill of the bit buffer. The
// output is zlib's, and the trailer holds.
TEST(CodecStreams, LongestCodesWithMostExtraBitsMatchZlib) {
    // Literal/length code: lengths 1, 2, 3, ... 14 and two of 15 (complete).
    const std::pair<uint32_t, uint8_t> lit[] = {{'x', 1}, {'y', 2},  {257, 3},  {265, 4}, {'b', 5},  {269, 6},
                                                {'c', 7}, {273, 8},  {'d', 9},  {277, 10}, {'e', 11}, {281, 12},
                                                {256, 13}, {285, 14}, {'A', 15}, {284, 15}};
    // Distance code: 27 down to 14 with lengths 1-14, 29 and 28 with 15.
    std::vector<std::pair<uint32_t, uint8_t>> dist;
    for (uint32_t l = 1; l <= 14; l++) dist.push_back({28 - l, (uint8_t)l});
    dist.push_back({29, 15});
    dist.push_back({28, 15});
    std::vector<uint8_t> litLens = Lens(286, std::vector<std::pair<uint32_t, uint8_t>>(std::begin(lit), std::end(lit)));
    std::vector<uint8_t> distLens = Lens(30, dist);
    // Canonical codes (RFC 1951 3.2.2).
    auto canonical = [](const std::vector<uint8_t>& lens) {
        std::vector<uint32_t> code(lens.size());
        uint32_t next = 0;
        for (uint32_t len = 1; len <= 15; len++) {
            for (size_t s = 0; s < lens.size(); s++)
                if (lens[s] == len) code[s] = next++;
            next <<= 1;
        }
        return code;
    };
    std::vector<uint32_t> litCode = canonical(litLens), distCode = canonical(distLens);
    const uint32_t kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

    BitWriter w;
    Dynamic d(w, 286, 30, kPreAllLengths);
    d.Lengths(litLens);
    d.Lengths(distLens);
    std::mt19937 rng(23);
    const uint32_t literals[] = {'x', 'y', 'b', 'c', 'd', 'e', 'A', 'A', 'A'};
    const uint32_t lengths[] = {257, 265, 269, 273, 277, 281, 284, 284, 284, 285};
    auto putLit = [&](uint32_t s) { w.Code(litCode[s], litLens[s]); };
    for (int i = 0; i < 33000; i++) putLit(literals[rng() % 9]);
    for (int i = 0; i < 150000; i++) {
        if (rng() % 3 == 0) {
            putLit(literals[rng() % 9]);
            continue;
        }
        uint32_t ls = lengths[rng() % 10];
        putLit(ls);
        uint32_t le = kLenExtra[ls - 257];
        w.Bits(ls == 284 ? rng() % 31 : rng() % (1u << le), le);  // 284 + 31 would be 258
        uint32_t dc = rng() % 4 ? (28 + rng() % 2) : dist[rng() % 14].first;
        w.Code(distCode[dc], distLens[dc]);
        uint32_t de = dc < 4 ? 0 : dc / 2 - 1;
        w.Bits(rng() % (1u << de), de);
    }
    putLit(256);
    Bytes deflate = w.Done();

    Bytes want;
    ASSERT_EQ(ZlibRaw(deflate, &want), Z_STREAM_END);
    int32_t r;
    MemSource m = ExpandFromMemory(GzipAround(deflate, want), &r);
    EXPECT_EQ(r, kMemberOk);
    EXPECT_TRUE(m.problems.empty()) << m.problems[0];
    EXPECT_EQ(m.out.size(), want.size());
    EXPECT_TRUE(m.out == want);
    size_t i = 0;
    while (i < m.out.size() && i < want.size() && m.out[i] == want[i]) i++;
    EXPECT_EQ(i, want.size()) << "first difference";
}

// The gzip header's fields, written by hand: the 1F A0 signature is
// recognised and not decoded; FEXTRA's two-byte length is skipped exactly,
// before FNAME and without it.
TEST(CodecStreams, GzipHeaderFields) {
    BitWriter w;
    FixedHeader(w);
    for (char c : std::string("payload")) FixedLit(w, (uint8_t)c);
    FixedLit(w, 256);
    Bytes deflate = w.Done();
    Bytes text = {'p', 'a', 'y', 'l', 'o', 'a', 'd'};
    Bytes good = GzipAround(deflate, text);
    int32_t r;

    struct Case {
        const char* what;
        Bytes header;  // replaces the 10 bytes of the plain header
        std::vector<int32_t> problems;
        Bytes out;
    } cases[] = {
        {"1F A0 (LZH)", {0x1F, 0xA0, 8, 0, 0, 0, 0, 0, 0, 3}, {kProblemMethod}, {}},
        {"1F 1E (packed)", {0x1F, 0x1E, 8, 0, 0, 0, 0, 0, 0, 3}, {kProblemMethod}, {}},
        {"1F 9D (compress)", {0x1F, 0x9D, 8, 0, 0, 0, 0, 0, 0, 3}, {kProblemMethod}, {}},
        {"1F 9E (older gzip)", {0x1F, 0x9E, 8, 0, 0, 0, 0, 0, 0, 3}, {}, text},
        {"FEXTRA", {}, {}, text},
        {"FEXTRA then FNAME", {}, {}, text},
    };
    // FEXTRA: FLG 0x04, XLEN 0x0102 (258) little endian, then 258 bytes that
    // would be a valid header tail if XLEN were read as one byte.
    Bytes& ex = cases[4].header;
    ex = {0x1F, 0x8B, 8, 0x04, 0, 0, 0, 0, 0, 3, 0x02, 0x01};
    for (int i = 0; i < 258; i++) ex.push_back((uint8_t)(i == 0 ? 0 : 0xEE));
    Bytes& exn = cases[5].header;
    exn = {0x1F, 0x8B, 8, 0x04 | 0x08, 0, 0, 0, 0, 0, 3, 0x03, 0x00, 0, 0, 0};
    for (char c : std::string("name.txt")) exn.push_back((uint8_t)c);
    exn.push_back(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes s = c.header;
        s.insert(s.end(), good.begin() + 10, good.end());
        MemSource m = ExpandFromMemory(s, &r);
        EXPECT_EQ(r, kMemberOk);
        EXPECT_EQ(m.problems, c.problems);
        EXPECT_EQ(m.out, c.out);
    }
}

}  // namespace
