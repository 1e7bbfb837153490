// The codec against streams made by zlib and libdeflate: round trips of
// many shapes of data, the header result codes, the error prompt and the
// output windows.
#include <gtest/gtest.h>

#include "deflate_bit_writer.h"
#include "member_memory.h"
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "codec/crc32.h"
#include "stream/decompress.h"
#include "codec/inflate.h"
#include "codec/member.h"
#include "stream/file_progress.h"
#include "stream/file_stream.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ZlibCompress(const Bytes& in, int level, int windowBits, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream s{};
    deflateInit2(&s, level, Z_DEFLATED, windowBits, 9, strategy);
    Bytes out(deflateBound(&s, in.size()) + 64);
    s.next_in = (Bytef*)in.data();
    s.avail_in = (uInt)in.size();
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes Gzip(const Bytes& in, int level = 6) { return ZlibCompress(in, level, 31); }
Bytes RawDeflate(const Bytes& in, int level = 6) { return ZlibCompress(in, level, -15); }

Bytes LibdeflateGzip(const Bytes& in, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_gzip_compress_bound(c, in.size()));
    out.resize(libdeflate_gzip_compress(c, in.data(), in.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Data shapes: text-like, random, runs, mixed.
Bytes MakeData(int kind, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes d(n);
    const char* words[] = {"alpha ", "beta ", "gamma ", "delta\n", "install ", "volume ", "window "};
    size_t i = 0;
    while (i < n) {
        switch (kind) {
            case 0: {
                const char* w = words[rng() % 7];
                while (*w && i < n) d[i++] = (uint8_t)*w++;
                break;
            }
            case 1: d[i++] = (uint8_t)rng(); break;
            case 2: {
                uint8_t b = (uint8_t)(rng() % 4);
                size_t run = rng() % 300;
                while (run-- && i < n) d[i++] = b;
                break;
            }
            default: {
                // far matches: repeat a block from 20-32 KB back
                if (i > 33000 && rng() % 4 == 0) {
                    size_t back = 20000 + rng() % 12768, len = 3 + rng() % 256;
                    while (len-- && i < n) {
                        d[i] = d[i - back];
                        i++;
                    }
                } else {
                    d[i++] = (uint8_t)(rng() % 16 + 'a');
                }
            }
        }
    }
    return d;
}

struct Prompts {
    static std::vector<std::string> texts;
    static int32_t answer;
    static int32_t Record(const char* text) {
        texts.push_back(text);
        return answer;
    }
};
std::vector<std::string> Prompts::texts;
int32_t Prompts::answer = kIdYes;

class CodecTest : public ::testing::Test {
   protected:
    TempDir dir;
    std::string src, dst;
    void SetUp() override {
        src = dir.path + "/src.bin";
        dst = dir.path + "/out.bin";
        Prompts::texts.clear();
        Prompts::answer = kIdYes;
        SetCodecPrompt(Prompts::Record);
        g_Setup.Silent = 1;
    }
    void TearDown() override {
        SetCodecPrompt(nullptr);
        g_Setup.Silent = 0;
        g_Setup.InstallingFiles = 0;
    }
    // Writes `prefix` junk then the stream, and decompresses it from there.
    int32_t Run(const Bytes& stream, uint32_t prefix = 0) {
        Bytes file(prefix, 0xAA);
        file.insert(file.end(), stream.begin(), stream.end());
        WriteFile(src, file);
        g_Setup.CurrentVolume = 1;
        g_Setup.CurrentVolumePath = src.c_str();
        SetSingleVolumeLimit((uint32_t)file.size());
        return DecompressToFile(src.c_str(), dst.c_str(), prefix);
    }
};

TEST_F(CodecTest, RoundTripsZlibAndLibdeflateStreams) {
    const size_t sizes[] = {0, 1, 100, 32767, 32768, 32769, 100000, 300000};
    for (int kind = 0; kind < 4; kind++)
        for (size_t n : sizes)
            for (int level : {0, 1, 6, 9}) {
                Bytes data = MakeData(kind, n, (uint32_t)(n * 7 + kind));
                for (int maker = 0; maker < 2; maker++) {
                    Bytes gz = maker == 0 ? Gzip(data, level) : LibdeflateGzip(data, level == 9 ? 12 : level);
                    ASSERT_EQ(Run(gz, 17), 0);
                    EXPECT_EQ(ReadFile(dst), data) << "kind " << kind << " size " << n << " level " << level
                                                   << " maker " << maker;
                    EXPECT_TRUE(Prompts::texts.empty()) << Prompts::texts[0];
                }
            }
}

TEST_F(CodecTest, FixedHuffmanAndRleStrategies) {
    Bytes data = MakeData(0, 200000, 5);
    for (int strategy : {Z_FIXED, Z_RLE, Z_HUFFMAN_ONLY, Z_FILTERED}) {
        ASSERT_EQ(Run(ZlibCompress(data, 6, 31, strategy)), 0);
        EXPECT_EQ(ReadFile(dst), data) << strategy;
        EXPECT_TRUE(Prompts::texts.empty());
    }
}

TEST_F(CodecTest, OptionalHeaderPartsAreSkippedAndFnameIgnored) {
    Bytes data = MakeData(0, 5000, 1);
    Bytes gz = Gzip(data);
    // Rebuild the header with FEXTRA, FNAME and FCOMMENT, old signature 9E.
    Bytes h = {0x1F, 0x9E, 8, 0x04 | 0x08 | 0x10 | 0x01, 1, 2, 3, 4, 0, 3, 3, 0, 'x', 'y', 'z'};
    for (char c : std::string("other-name.txt")) h.push_back((uint8_t)c);
    h.push_back(0);
    for (char c : std::string("a comment")) h.push_back((uint8_t)c);
    h.push_back(0);
    h.insert(h.end(), gz.begin() + 10, gz.end());
    ASSERT_EQ(Run(h), 0);
    EXPECT_EQ(ReadFile(dst), data);
    EXPECT_FALSE(FileExists(dir.path + "/other-name.txt"));
}

TEST_F(CodecTest, HeaderResultCodes) {
    Bytes gz = Gzip(MakeData(0, 1000, 2));
    struct Case {
        size_t at;
        uint8_t value;
        int32_t result;
    } cases[] = {
        {2, 7, -10}, {3, 0x20, -9}, {3, 0x22, -9}, {3, 0x02, -8}, {3, 0x40, -7}, {3, 0x80, -7},
        {0, 0x1E, -4}, {1, 0x8C, -4},
    };
    for (const Case& c : cases) {
        Bytes bad = gz;
        bad[c.at] = c.value;
        EXPECT_EQ(Run(bad), c.result) << c.at << " " << (int)c.value;
        // The destination was created and stays empty.
        EXPECT_TRUE(FileExists(dst));
        EXPECT_EQ(ReadFile(dst).size(), 0u);
        EXPECT_TRUE(Prompts::texts.empty());
    }
}

TEST_F(CodecTest, MissingSourceCreatesNothing) {
    g_Setup.CurrentVolumePath = (dir.path + "/none").c_str();
    SetSingleVolumeLimit(100);
    EXPECT_EQ(DecompressToFile((dir.path + "/none").c_str(), dst.c_str(), 0), -32767);
    EXPECT_FALSE(FileExists(dst));
    EXPECT_EQ(Run(Gzip({1, 2, 3})), 0);
    EXPECT_EQ(DecompressToFile(src.c_str(), (dir.path + "/no/such/dir/x").c_str(), 0), -32766);
}

TEST_F(CodecTest, WrongCrcInSilentModeKeepsFileAndReturnsZero) {
    Bytes data = MakeData(0, 70000, 3);
    Bytes gz = Gzip(data);
    gz[gz.size() - 8] ^= 0x55;
    EXPECT_EQ(Run(gz), 0);
    EXPECT_EQ(ReadFile(dst), data);
    ASSERT_EQ(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("CRC mismatch"), std::string::npos);
}

// Without a prompt of the caller's, a silent run cannot answer: the damaged
// stream ends the setup with the failure code instead of a kept short file.
TEST_F(CodecTest, DefaultPromptEndsASilentSetupOnDamage) {
    Bytes gz = Gzip(MakeData(0, 5000, 3));
    gz[gz.size() - 8] ^= 0x55;
    SetCodecPrompt(nullptr);
    EXPECT_EXIT(Run(gz), ::testing::ExitedWithCode(0), "");
    Bytes good = Gzip(MakeData(0, 5000, 3));
    EXPECT_EQ(Run(good), 0);  // an intact stream is not affected
}

TEST_F(CodecTest, WrongLengthReportsInvalidData) {
    Bytes gz = Gzip(MakeData(0, 1000, 3));
    gz[gz.size() - 1] ^= 1;
    EXPECT_EQ(Run(gz), 0);
    ASSERT_EQ(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("invalid data"), std::string::npos);
}

TEST_F(CodecTest, MessageTextsComeFromTheLanguageSet) {
    g_Setup.MessageTable[154] = "Problem: %s! 100%d";
    g_Setup.MessageTable[155] = "checksum";
    Bytes gz = Gzip({1, 2, 3});
    gz[gz.size() - 8] ^= 1;
    EXPECT_EQ(Run(gz), 0);
    g_Setup.MessageTable[154].Clear();
    g_Setup.MessageTable[155].Clear();
    ASSERT_EQ(Prompts::texts.size(), 1u);
    EXPECT_EQ(Prompts::texts[0], "Problem: checksum! 100%d");
}

TEST_F(CodecTest, DynamicBlockWith287CodesIsInvalid) {
    // BFINAL=1, BTYPE=2, HLIT=30 (287 codes), HDIST=0, HCLEN=0, then zeros.
    Bytes deflate = {0x05 | (30 << 3), 0x00, 0x00, 0x00, 0x00, 0x00};
    Bytes gz = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    gz.insert(gz.end(), deflate.begin(), deflate.end());
    for (int i = 0; i < 8; i++) gz.push_back(0);
    EXPECT_EQ(Run(gz), 0);
    ASSERT_GE(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("invalid data"), std::string::npos);
    // With 286 codes the same header is not rejected for its count (it then
    // fails later, on its empty code-length code).
}

TEST_F(CodecTest, InvalidStreamsReportInvalidData) {
    struct Case {
        const char* what;
        Bytes deflate;
    } cases[] = {
        {"block type 3", {0x07, 0, 0, 0}},
        {"stored LEN/NLEN mismatch", {0x01, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5}},
        {"31 distance codes", {0x05 | (0 << 3), 30 << 0 | 0, 0, 0, 0, 0}},
        {"distance before the start", {0x03, 0x02, 0x00}},  // fixed block: a match at output 0
    };
    // "31 distance codes": HLIT=0, HDIST=30 -> bits 5..9 of the header.
    cases[2].deflate = {(uint8_t)(0x05), (uint8_t)(30 << 0), 0, 0, 0, 0};
    for (const Case& c : cases) {
        Prompts::texts.clear();
        Bytes gz = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
        gz.insert(gz.end(), c.deflate.begin(), c.deflate.end());
        for (int i = 0; i < 8; i++) gz.push_back(0);
        EXPECT_EQ(Run(gz), 0) << c.what;
        ASSERT_GE(Prompts::texts.size(), 1u) << c.what;
        EXPECT_NE(Prompts::texts[0].find("invalid data"), std::string::npos) << c.what << ": " << Prompts::texts[0];
    }
}

TEST_F(CodecTest, TruncatedStreamReportsReadErrorAndEnds) {
    Bytes gz = Gzip(MakeData(1, 100000, 9));
    gz.resize(gz.size() / 2);
    EXPECT_EQ(Run(gz), 0);
    ASSERT_GE(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("read error"), std::string::npos) << Prompts::texts[0];
    EXPECT_LE(ReadFile(dst).size(), 100000u);
}

TEST_F(CodecTest, AnsweringNoEndsTheSetup) {
    Bytes gz = Gzip({1, 2, 3});
    gz[gz.size() - 8] ^= 1;
    Prompts::answer = kIdNo;
    EXPECT_EXIT(Run(gz), ::testing::ExitedWithCode(0), "");
}

// Output leaves in whole windows: count the write calls through the member
// layer with a memory source.

TEST(CodecWindows, Exactly32768BytesIsOneWrite) {
    for (size_t n : {32768u, 65536u, 40000u}) {
        Bytes data = MakeData(0, n, 4);
        Bytes gz = Gzip(data);
        int32_t r;
        MemSource m = ExpandFromMemory(gz, &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(m.out, data);
        EXPECT_TRUE(m.problems.empty());
        for (size_t i = 0; i + 1 < m.writes.size(); i++) EXPECT_EQ(m.writes[i], 32768u);
        EXPECT_EQ(m.writes.size(), (n + 32767) / 32768);
    }
}

TEST(CodecWindows, ProgressStepsOfAtLeast33792Bytes) {
    static std::vector<uint32_t> reports;
    reports.clear();
    SetFileProgressSink([](uint32_t n) { reports.push_back(n); });
    TempDir dir;
    Bytes data = MakeData(0, 300000, 8);
    WriteFile(dir.path + "/s", Gzip(data));
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = (dir.path + "/s").c_str();
    SetSingleVolumeLimit(1u << 30);
    g_Setup.InstallingFiles = 1;
    g_Setup.FileBytesWritten = g_Setup.FileBytesReported = 0;
    EXPECT_EQ(DecompressToFile((dir.path + "/s").c_str(), (dir.path + "/d").c_str(), 0), 0);
    g_Setup.InstallingFiles = 0;
    SetFileProgressSink(nullptr);
    uint32_t sum = 0;
    for (uint32_t r : reports) {
        EXPECT_GT(r, 33792u);
        sum += r;
    }
    EXPECT_EQ(g_Setup.FileBytesWritten, 300000u);
    EXPECT_EQ(sum, g_Setup.FileBytesReported);
    EXPECT_LT(300000u - sum, 33792u + 32768u);
    EXPECT_EQ(reports.size(), 5u);  // after windows 2, 4, 6, 8 and the final part (of 10)
}

// PKZIP local entries, built by hand around raw deflate data.
Bytes ZipEntry(const Bytes& data, uint16_t method, bool descriptor, bool descriptorSignature = true,
               uint16_t flags = 0) {
    Bytes body = method == 8 ? RawDeflate(data) : data;
    uint32_t crc = Crc32Update(0, data.data(), (uint32_t)data.size());
    Bytes z = {'P', 'K', 3, 4, 20, 0};
    uint16_t f = flags | (descriptor ? 8 : 0);
    auto u16 = [&](uint32_t v) { z.push_back((uint8_t)v); z.push_back((uint8_t)(v >> 8)); };
    auto u32 = [&](Bytes& b, uint32_t v) { for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i))); };
    u16(f);
    u16(method);
    u16(0);
    u16(0);
    bool sizesInHeader = !descriptor || method == 0;
    u32(z, sizesInHeader ? crc : 0);
    u32(z, sizesInHeader ? (uint32_t)body.size() : 0);
    u32(z, sizesInHeader ? (uint32_t)data.size() : 0);
    u16(5);
    u16(4);
    for (char c : std::string("a.txtXXXX")) z.push_back((uint8_t)c);
    z.insert(z.end(), body.begin(), body.end());
    if (descriptor) {
        if (descriptorSignature) u32(z, 0x08074B50u);
        u32(z, crc);
        u32(z, (uint32_t)body.size());
        u32(z, (uint32_t)data.size());
    }
    return z;
}

TEST_F(CodecTest, PkzipEntries) {
    Bytes data = MakeData(0, 80000, 11);
    struct Case {
        uint16_t method;
        bool descriptor, signature;
    } cases[] = {{8, false, true}, {8, true, true}, {8, true, false}, {0, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        Prompts::texts.clear();
        EXPECT_EQ(Run(ZipEntry(data, c.method, c.descriptor, c.signature), 3), 0);
        EXPECT_EQ(ReadFile(dst), data) << c.method << c.descriptor << c.signature;
        EXPECT_TRUE(Prompts::texts.empty()) << Prompts::texts[0];
    }
    // A wrong CRC in the descriptor is reported.
    Bytes z = ZipEntry(data, 8, true);
    z[z.size() - 12] ^= 1;
    EXPECT_EQ(Run(z), 0);
    ASSERT_EQ(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("CRC"), std::string::npos);
}

TEST_F(CodecTest, PkzipEncryptedAndUnknownMethodsAreNotDecoded) {
    Bytes data = MakeData(0, 1000, 12);
    for (Bytes z : {ZipEntry(data, 8, false, true, 1), ZipEntry(data, 8, false, true, 0)}) {
        if (z[8] == 8 && z[6] == 0) z[8] = 12;  // method 12 (second entry)
        Prompts::texts.clear();
        EXPECT_EQ(Run(z), 0);
        ASSERT_EQ(Prompts::texts.size(), 1u);
        EXPECT_NE(Prompts::texts[0].find("method"), std::string::npos);
        EXPECT_EQ(ReadFile(dst).size(), 0u);
    }
    // Stored with sizes that disagree: invalid data.
    Bytes s = ZipEntry(data, 0, false);
    s[18] ^= 1;  // compressed size
    Prompts::texts.clear();
    Run(s);
    ASSERT_GE(Prompts::texts.size(), 1u);
    EXPECT_NE(Prompts::texts[0].find("invalid data"), std::string::npos);
}

TEST(Crc32, MatchesZlib) {
    Bytes d = MakeData(1, 100003, 1);
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 19u, 20u, 39u, 40u, 41u, 59u, 60u, 61u, 1000u, 100003u})
        EXPECT_EQ(Crc32Update(0, d.data(), (uint32_t)n), (uint32_t)crc32(0, d.data(), (uInt)n));
    uint32_t c = Crc32Update(0, d.data(), 500);
    EXPECT_EQ(Crc32Update(c, d.data() + 500, 600), (uint32_t)crc32(0, d.data(), 1100));
}

}  // namespace

namespace {


// A dynamic block whose distance code set is a single code of length 1 (the
// incomplete set that is allowed): 'a', then a match of 3 at distance 1.
// With `useMissingCode` the match uses the distance code that does not
// exist.
Bytes SingleDistanceCodeMember(bool useMissingCode) {
    BitWriter w;
    w.Bits(1, 1);   // BFINAL
    w.Bits(2, 2);   // dynamic
    w.Bits(1, 5);   // HLIT: 258 codes
    w.Bits(0, 5);   // HDIST: 1 code
    w.Bits(14, 4);  // HCLEN: 18 code-length codes
    // Code-length code lengths in the stored order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1.
    const uint32_t pre[18] = {0, 3, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (uint32_t l : pre) w.Bits(l, 3);
    // Precode: 1 -> 00, 2 -> 01, 18 -> 10, 0 -> 110, 17 -> 111.
    w.Code(2, 2), w.Bits(97 - 11, 7);   // 97 zeros
    w.Code(1, 2);                       // 'a': length 2
    w.Code(2, 2), w.Bits(138 - 11, 7);  // 138 zeros
    w.Code(2, 2), w.Bits(20 - 11, 7);   // 20 zeros
    w.Code(1, 2);                       // 256: length 2
    w.Code(0, 2);                       // 257: length 1
    w.Code(0, 2);                       // distance 0: length 1
    // Literal/length codes: 257 -> 0, 'a' -> 10, 256 -> 11. Distance 0 -> 0.
    w.Code(2, 2);                       // 'a'
    w.Code(0, 1);                       // length 3
    w.Code(useMissingCode ? 1 : 0, 1);  // distance 1 (or the missing code)
    w.Code(3, 2);                       // end of block
    w.Align();
    Bytes gz = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    for (uint8_t b : w.out) gz.push_back(b);
    const uint8_t aaaa[4] = {'a', 'a', 'a', 'a'};
    uint32_t crc = Crc32Update(0, aaaa, 4);
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(crc >> (8 * i)));
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(4 >> (8 * i)));
    return gz;
}

TEST(CodecCodes, SingleDistanceCodeIsAcceptedAndItsMissingCodeRejected) {
    int32_t r;
    MemSource ok = ExpandFromMemory(SingleDistanceCodeMember(false), &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ok.out, (Bytes{'a', 'a', 'a', 'a'}));
    EXPECT_TRUE(ok.problems.empty());
    MemSource bad = ExpandFromMemory(SingleDistanceCodeMember(true), &r);
    EXPECT_EQ(r, 0);
    ASSERT_FALSE(bad.problems.empty());
    EXPECT_EQ(bad.problems[0], kProblemData);
}

// Canonical codes of a set of code lengths (RFC 1951 3.2.2).
std::vector<uint32_t> CanonicalCodes(const std::vector<uint32_t>& lens) {
    uint32_t count[16] = {}, next[16] = {};
    for (uint32_t l : lens) count[l]++;
    count[0] = 0;
    for (uint32_t l = 1, code = 0; l < 16; l++) next[l] = code = (code + count[l - 1]) << 1;
    std::vector<uint32_t> codes(lens.size());
    for (size_t i = 0; i < lens.size(); i++)
        if (lens[i]) codes[i] = next[lens[i]]++;
    return codes;
}

// Distance code 29 (8 + 7 bits of code word, 13 extra bits) after a length
// code with 5 extra bits, at every bit phase: the distance goes through the
// second-level table with as much as 20 bits still to take, the 32-bit fast
// loop's tightest step. Written by hand: a stored block of 33000 bytes of
// history, then a dynamic block whose distance code has lengths 1 to 14 for
// codes 0 to 13 and 15 for codes 28 and 29, and whose literal/length code
// has literal 0 (1 bit), end of block and length code 284 (2 bits each).
TEST_F(CodecTest, LongestDistanceCodeAtEveryBitPhase) {
    std::mt19937 rng(11);
    Bytes expect(33000);
    for (uint8_t& b : expect) b = (uint8_t)rng();
    BitWriter w;
    w.Bits(0, 1);  // not final
    w.Bits(0, 2);  // stored
    w.Align();
    w.Bits(33000, 16);
    w.Bits(~33000u & 0xFFFF, 16);
    for (uint8_t b : expect) w.Bits(b, 8);

    std::vector<uint32_t> litLens(286, 0), distLens(30, 0);
    litLens[0] = 1;
    litLens[256] = 2;
    litLens[284] = 2;
    for (int i = 0; i < 14; i++) distLens[i] = (uint32_t)i + 1;
    distLens[28] = distLens[29] = 15;
    w.Bits(1, 1);  // final
    w.Bits(2, 2);  // dynamic
    w.Bits(286 - 257, 5);
    w.Bits(30 - 1, 5);
    w.Bits(19 - 4, 4);
    // Code-length code: symbols 0 to 15 four bits each, 16 to 18 unused.
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int sym : order) w.Bits(sym < 16 ? 4 : 0, 3);
    for (uint32_t l : litLens) w.Code(l, 4);  // with sixteen 4-bit codes, the code of v is v
    for (uint32_t l : distLens) w.Code(l, 4);
    std::vector<uint32_t> litCodes = CanonicalCodes(litLens), distCodes = CanonicalCodes(distLens);
    for (int j = 0; j < 400; j++) {
        for (int k = 0; k < j % 9; k++) {
            w.Code(litCodes[0], 1);
            expect.push_back(0);
        }
        uint32_t lenExtra = rng() % 31, distExtra = rng() % 8192;
        uint32_t len = 227 + lenExtra, d = 24577 + distExtra;
        w.Code(litCodes[284], 2);
        w.Bits(lenExtra, 5);
        w.Code(distCodes[29], 15);
        w.Bits(distExtra, 13);
        size_t from = expect.size() - d;
        for (uint32_t i = 0; i < len; i++) expect.push_back(expect[from + i]);
    }
    w.Code(litCodes[256], 2);
    w.Align();

    Bytes gz = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    gz.insert(gz.end(), w.out.begin(), w.out.end());
    uint32_t crc = (uint32_t)crc32(0, expect.data(), (uInt)expect.size()), size = (uint32_t)expect.size();
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(crc >> (8 * i)));
    for (int i = 0; i < 4; i++) gz.push_back((uint8_t)(size >> (8 * i)));
    // zlib reads the hand-written stream as intended.
    Bytes check(expect.size() + 1);
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, 31), Z_OK);
    z.next_in = gz.data();
    z.avail_in = (uInt)gz.size();
    z.next_out = check.data();
    z.avail_out = (uInt)check.size();
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    check.resize(z.total_out);
    inflateEnd(&z);
    ASSERT_TRUE(check == expect);

    ASSERT_EQ(Run(gz), 0);
    EXPECT_TRUE(ReadFile(dst) == expect);
    EXPECT_TRUE(Prompts::texts.empty());
}

}  // namespace
