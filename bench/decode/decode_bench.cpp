// Decoding speed of the runtime's codec against zlib (and libdeflate where
// it is linked), on the corpus that `codec_bench` wrote.
//
//   decode_bench DIR ROUNDS [io|memory]
//
// DIR holds index.txt ("corpus NAME FILE" lines, each followed by
// "member OFFSET LENGTH SIZE" lines) and the member files, all read into
// memory first. Each decoder decodes every member into one output buffer:
//   codec       ExpandMember on the process's Inflater: the runtime's code,
//               its 32 KB input refills (copied from the member) and 32 KB
//               window flushes (copied to the output), CRC-32 and size
//               checked against the trailer.
//   zlib        inflate in gzip mode (CRC checked). "io" (the default): fed
//               as the codec is, 32 KB of input copied into its buffer at a
//               time and the output taken from a 32 KB buffer, as a streaming
//               installer uses it. "memory": the whole member straight into
//               the whole output.
//   libdeflate  libdeflate_gzip_decompress (built with ZELVAN_BENCH_LIBDEFLATE
//               only). "io": the member copied into an input buffer first and
//               the output copied out after, the one read and one write it
//               needs. "memory": straight from the member into the output.
// So in "io" every decoder copies each input byte in and each output byte
// out once, as the reads and writes of an installation do; "memory" leaves
// those copies to the codec alone.
// After every round each decoder's output is compared byte for byte with
// zlib's, and every decoder checks the sizes and the CRC; any difference, any
// decoder error, a short read of the corpus: a message and exit code 1.
// Rounds run the decoders in turn (the order rotating), so a drift of the
// machine's speed touches all of them; the figures are medians over rounds.
// Builds: the runtime's Windows build (run under Wine), the host build, and
// an i686 host build made by bench/codec.sh (ZELVAN_BENCH_STANDALONE).
// Prints MB/s of output per corpus, then "codec/libdeflate: R" and
// "codec/zlib: R" (the other's time over the codec's: above 1 the codec is
// faster).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codec/member.h"
#include "foundation/errors.h"
#ifdef ZELVAN_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

enum Decoder { kCodec, kZlib, kLibdeflate, kDecoders };
const char* const kNames[kDecoders] = {"codec", "zlib", "libdeflate"};
#ifdef ZELVAN_BENCH_LIBDEFLATE
const int kUsed = 3;
#else
const int kUsed = 2;
#endif

struct Member {
    uint32_t offset, length, size, outAt;
};

struct Corpus {
    std::string name;
    std::vector<uint8_t> in;
    std::vector<Member> members;
    size_t outBytes = 0;
    std::vector<uint8_t> out[kDecoders];
    std::vector<double> seconds[kDecoders];
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "decode_bench: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace

#ifdef ZELVAN_BENCH_STANDALONE
// Built by bench/codec.sh from the codec's sources alone (the i686 host
// build): the one function of the runtime's error layer they call.
void FatalOutOfMemory() { Die("out of memory"); }
#endif

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) Die("cannot open " + path);
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) Die("read error on " + path);
    return data;
}

// ---------------------------------------------------------------- codec

struct CodecRun {
    const uint8_t* in;
    uint32_t left;
    uint8_t* out;
    uint32_t room;
    bool failed;
};

uint32_t CodecRefill(void* context, uint8_t* buffer, uint32_t capacity) {
    CodecRun* r = (CodecRun*)context;
    uint32_t n = std::min(capacity, r->left);
    std::memcpy(buffer, r->in, n);
    r->in += n;
    r->left -= n;
    return n;
}

void CodecWrite(void* context, const uint8_t* data, uint32_t count) {
    CodecRun* r = (CodecRun*)context;
    if (count > r->room) {
        r->failed = true;
        return;
    }
    std::memcpy(r->out, data, count);
    r->out += count;
    r->room -= count;
}

void CodecProblem(void* context, int32_t) { ((CodecRun*)context)->failed = true; }

bool DecodeCodec(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t size) {
    CodecRun run{in, length, out, size, false};
    MemberIo io;
    io.context = &run;
    io.refill = CodecRefill;
    io.write = CodecWrite;
    io.problem = CodecProblem;
    return ExpandMember(CodecState(), io) == kMemberOk && !run.failed && run.room == 0;
}

// ---------------------------------------------------------------- zlib

bool g_Io = true;  // "io" mode
const uint32_t kChunk = 32768;
uint8_t g_InChunk[kChunk], g_OutChunk[kChunk];
std::vector<uint8_t> g_WholeIn, g_WholeOut;  // libdeflate's buffers in "io" mode

bool DecodeZlib(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t size) {
    z_stream s{};
    if (inflateInit2(&s, 16 + 15) != Z_OK) return false;
    int r = Z_OK;
    if (!g_Io) {
        s.next_in = (Bytef*)in;
        s.avail_in = length;
        s.next_out = out;
        s.avail_out = size;
        r = inflate(&s, Z_FINISH);
    } else {
        uint32_t room = size;
        while (r == Z_OK) {
            if (s.avail_in == 0) {
                uint32_t n = std::min(kChunk, length);
                if (n == 0) break;
                std::memcpy(g_InChunk, in, n);
                in += n;
                length -= n;
                s.next_in = g_InChunk;
                s.avail_in = n;
            }
            s.next_out = g_OutChunk;
            s.avail_out = kChunk;
            r = inflate(&s, Z_NO_FLUSH);
            uint32_t made = kChunk - s.avail_out;
            if (made > room) return false;
            std::memcpy(out, g_OutChunk, made);
            out += made;
            room -= made;
        }
    }
    bool ok = r == Z_STREAM_END && s.total_out == size;
    inflateEnd(&s);
    return ok;
}

#ifdef ZELVAN_BENCH_LIBDEFLATE
libdeflate_decompressor* g_Libdeflate;
bool DecodeLibdeflate(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t size) {
    size_t actual = 0;
    if (!g_Io)
        return libdeflate_gzip_decompress(g_Libdeflate, in, length, out, size, &actual) == LIBDEFLATE_SUCCESS &&
               actual == size;
    if (length > g_WholeIn.size() || size > g_WholeOut.size()) return false;
    std::memcpy(g_WholeIn.data(), in, length);
    if (libdeflate_gzip_decompress(g_Libdeflate, g_WholeIn.data(), length, g_WholeOut.data(), size, &actual) !=
            LIBDEFLATE_SUCCESS ||
        actual != size)
        return false;
    std::memcpy(out, g_WholeOut.data(), size);
    return true;
}
#endif

bool Decode(int decoder, const uint8_t* in, uint32_t length, uint8_t* out, uint32_t size) {
    switch (decoder) {
        case kCodec: return DecodeCodec(in, length, out, size);
        case kZlib: return DecodeZlib(in, length, out, size);
#ifdef ZELVAN_BENCH_LIBDEFLATE
        case kLibdeflate: return DecodeLibdeflate(in, length, out, size);
#endif
    }
    return false;
}

double RunOnce(Corpus& c, int decoder) {
    uint8_t* out = c.out[decoder].data();
    std::memset(out, 0xA5, c.outBytes);  // nothing of an earlier round survives
    double t = Now();
    for (const Member& m : c.members)
        if (!Decode(decoder, c.in.data() + m.offset, m.length, out + m.outAt, m.size))
            Die(std::string(kNames[decoder]) + " failed on " + c.name + " member at " + std::to_string(m.offset));
    return Now() - t;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<Corpus> LoadCorpus(const std::string& dir) {
    std::vector<uint8_t> index = ReadAll(dir + "/index.txt");
    index.push_back(0);
    std::vector<Corpus> corpora;
    const char* p = (const char*)index.data();
    char word[64], name[64], file[256];
    int used;
    while (std::sscanf(p, "%63s%n", word, &used) == 1) {
        p += used;
        if (!std::strcmp(word, "corpus")) {
            if (std::sscanf(p, " %63s %255s%n", name, file, &used) != 2) Die("bad index line");
            p += used;
            corpora.push_back(Corpus());
            for (char* c = name; *c; c++)
                if (*c == '_') *c = ' ';
            corpora.back().name = name;
            corpora.back().in = ReadAll(dir + "/" + file);
        } else if (!std::strcmp(word, "member") && !corpora.empty()) {
            unsigned long o, l, s;
            if (std::sscanf(p, " %lu %lu %lu%n", &o, &l, &s, &used) != 3) Die("bad member line");
            p += used;
            Corpus& c = corpora.back();
            if (o > c.in.size() || l > c.in.size() - o) Die("member outside its file in " + c.name);
            c.members.push_back({(uint32_t)o, (uint32_t)l, (uint32_t)s, (uint32_t)c.outBytes});
            c.outBytes += s;
        } else {
            Die(std::string("bad index word ") + word);
        }
    }
    if (corpora.empty()) Die("empty index");
    return corpora;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc > 3 && std::strcmp(argv[3], "io") && std::strcmp(argv[3], "memory"))) {
        std::fprintf(stderr, "usage: decode_bench DIR ROUNDS [io|memory]\n");
        return 2;
    }
    std::vector<Corpus> corpora = LoadCorpus(argv[1]);
    int rounds = std::max(1, std::atoi(argv[2]));
    g_Io = argc < 4 || !std::strcmp(argv[3], "io");
    size_t largestIn = 0, largestOut = 0;
    for (const Corpus& c : corpora)
        for (const Member& m : c.members) {
            largestIn = std::max<size_t>(largestIn, m.length);
            largestOut = std::max<size_t>(largestOut, m.size);
        }
    g_WholeIn.resize(largestIn);
    g_WholeOut.resize(largestOut);
#ifdef ZELVAN_BENCH_LIBDEFLATE
    g_Libdeflate = libdeflate_alloc_decompressor();
    if (!g_Libdeflate) Die("libdeflate_alloc_decompressor");
#endif
    for (Corpus& c : corpora)
        for (int d = 0; d < kUsed; d++) c.out[d].resize(c.outBytes + 1);

    std::vector<double> totals[kDecoders];
    for (int r = 0; r < rounds + 1; r++) {  // round 0 warms up, not counted
        double total[kDecoders] = {};
        for (Corpus& c : corpora) {
            for (int k = 0; k < kUsed; k++) {
                int d = (k + r) % kUsed;
                double s = RunOnce(c, d);
                total[d] += s;
                if (r) c.seconds[d].push_back(s);
            }
            for (int d = 0; d < kUsed; d++)
                if (std::memcmp(c.out[d].data(), c.out[kZlib].data(), c.outBytes) != 0)
                    Die(std::string(kNames[d]) + " output differs from zlib's on " + c.name);
        }
        if (r)
            for (int d = 0; d < kUsed; d++) totals[d].push_back(total[d]);
    }

    std::printf("mode: %s\n", g_Io ? "io" : "memory");
    std::printf("%-14s %10s %10s", "corpus", "in (KB)", "out (KB)");
    for (int d = 0; d < kUsed; d++) std::printf(" %11s MB/s", kNames[d]);
    std::printf("\n");
    size_t allOut = 0;
    for (Corpus& c : corpora) {
        std::printf("%-14s %10zu %10zu", c.name.c_str(), c.in.size() / 1024, c.outBytes / 1024);
        for (int d = 0; d < kUsed; d++) std::printf(" %16.1f", c.outBytes / 1e6 / Median(c.seconds[d]));
        std::printf("\n");
        allOut += c.outBytes;
    }
    std::printf("%-14s %10s %10zu", "all", "", allOut / 1024);
    for (int d = 0; d < kUsed; d++) std::printf(" %16.1f", allOut / 1e6 / Median(totals[d]));
    std::printf("\n");
    // Ratios: the median over rounds of the other decoder's total time over
    // the codec's in the same round.
    for (int d = kUsed - 1; d >= 1; d--) {
        std::vector<double> ratio;
        for (int r = 0; r < rounds; r++) ratio.push_back(totals[d][r] / totals[kCodec][r]);
        std::printf("codec/%s: %.2f\n", kNames[d], Median(ratio));
    }
    return 0;
}
