// libFuzzer target: gzip and PKZIP framing and the DEFLATE decoder on
// arbitrary bytes, through the runtime's own ExpandMember with a memory
// source. The first byte picks the framing: 0 the bytes as they are,
// 1 behind a gzip header, 2 behind a PKZIP local header (method 8), 3 behind
// a PKZIP header with method 0 and a data descriptor.
//
// Every verdict is compared with zlib's on the same bytes: the payload as a
// raw DEFLATE stream through the decoder itself (complete with the same
// output, refused where zlib refuses, truncated where zlib wants more), and
// the gzip member of mode 1 through ExpandMember (accepted without a problem
// exactly when zlib accepts it, with the same output). A difference traps.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "codec/inflate.h"
#include "codec/member.h"

namespace {

struct Source {
    const uint8_t* data;
    size_t size, at;
    // Small refills exercise buffer edges: 1..64 bytes, then whole buffers.
    uint32_t step;
    uint64_t out;
    std::vector<uint8_t> bytes;  // the output, up to kKeep bytes
    uint32_t problems;
    bool readError;
};

const size_t kKeep = 4u << 20;

uint32_t Refill(void* c, uint8_t* buf, uint32_t cap) {
    Source* s = (Source*)c;
    size_t n = s->size - s->at;
    uint32_t limit = s->step ? s->step : cap;
    if (n > limit) n = limit;
    if (n > cap) n = cap;
    if (n) std::memcpy(buf, s->data + s->at, n);
    s->at += n;
    return (uint32_t)n;
}

void Write(void* c, const uint8_t* d, uint32_t n) {
    Source* s = (Source*)c;
    // Touch the bytes so the sanitizers see every read of the window.
    volatile uint8_t x = 0;
    for (uint32_t i = 0; i < n; i += 97) x ^= d[i];
    (void)x;
    if (n > 32768) __builtin_trap();
    s->out += n;
    if (s->bytes.size() < kKeep) s->bytes.insert(s->bytes.end(), d, d + n);
}

void Problem(void* c, int32_t) { ((Source*)c)->problems++; }
void ReadError(void* c) { ((Source*)c)->readError = true; }

// zlib on `data` with `windowBits` (-15 raw DEFLATE, 31 gzip): Z_STREAM_END,
// Z_DATA_ERROR, or Z_BUF_ERROR when the data ends before the stream; the
// output (up to kKeep bytes) in `out`.
int Zlib(const uint8_t* data, size_t size, int windowBits, std::vector<uint8_t>* out) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) __builtin_trap();
    static uint8_t buf[1 << 16];
    uint8_t none = 0;
    z.next_in = size ? (Bytef*)data : &none;
    z.avail_in = (uInt)size;
    int r;
    do {
        z.next_out = buf;
        z.avail_out = sizeof(buf);
        r = inflate(&z, Z_NO_FLUSH);
        size_t n = sizeof(buf) - z.avail_out;
        if (out->size() < kKeep) out->insert(out->end(), buf, buf + n);
    } while (r == Z_OK && (z.avail_out == 0 || z.avail_in > 0));
    inflateEnd(&z);
    if (r == Z_OK || r == Z_BUF_ERROR) return Z_BUF_ERROR;
    if (r == Z_STREAM_END || r == Z_DATA_ERROR) return r;
    __builtin_trap();  // Z_MEM_ERROR, Z_NEED_DICT (not in raw or gzip data)
}

// The decoder on the payload as raw DEFLATE against zlib.
void CompareRaw(const uint8_t* data, size_t size, uint32_t step) {
    Source s{data, size, 0, step, 0, {}, 0, false};
    InflateIo io;
    io.context = &s;
    io.refill = Refill;
    io.flush = Write;
    io.readError = ReadError;
    Inflater& z = CodecState();
    InflateBegin(z, io);
    int32_t r = Inflate(z);
    InflateFinish(z);
    std::vector<uint8_t> want;
    int verdict = Zlib(data, size, -15, &want);
    if (verdict == Z_STREAM_END) {
        if (r != kInflateOk || s.readError) __builtin_trap();  // refused what zlib accepts
        if (s.out != want.size() && want.size() < kKeep) __builtin_trap();
        if (s.bytes != want) __builtin_trap();  // a different output
        return;
    }
    if (r == kInflateOk) __builtin_trap();  // accepted what zlib refuses
    // Where zlib finds invalid data, ours does too, not a truncation. Where
    // zlib wants more input, ours reports the truncation or has refused
    // earlier: zlib reads an empty code-length code (HCLEN lengths all 0) as
    // one 1-bit code of length 0 and fails only at the missing end-of-block
    // code, after 258 or more bits that may not be there; ours refuses the
    // empty code at once.
    if (verdict == Z_DATA_ERROR && s.readError) __builtin_trap();
    // Up to the refusal, what both wrote agrees.
    size_t n = s.bytes.size() < want.size() ? s.bytes.size() : want.size();
    if (n && std::memcmp(s.bytes.data(), want.data(), n) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint8_t mode = data[0] & 3;
    uint32_t step = data[1] & 0x80 ? 0 : (data[1] & 63) + 1;
    data += 2;
    size -= 2;
    std::vector<uint8_t> framed;
    static const uint8_t kGzip[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    if (mode == 1) framed.assign(kGzip, kGzip + sizeof(kGzip));
    if (mode >= 2) {
        uint8_t zip[30] = {'P', 'K', 3, 4, 20, 0};
        zip[6] = mode == 3 ? 8 : 0;  // bit 3: data descriptor
        zip[8] = mode == 3 ? 0 : 8;  // method
        uint32_t n = (uint32_t)size;
        for (int i = 0; i < 4; i++) zip[18 + i] = zip[22 + i] = (uint8_t)(n >> (8 * i));
        framed.assign(zip, zip + 30);
    }
    framed.insert(framed.end(), data, data + size);
    Source s{framed.data(), framed.size(), 0, step, 0, {}, 0, false};
    MemberIo io;
    io.context = &s;
    io.refill = Refill;
    io.write = Write;
    io.problem = Problem;
    int32_t result = ExpandMember(CodecState(), io);
    // Output is bounded by the DEFLATE expansion limit (258 bytes per bit).
    if (s.out > 2064ull * (framed.size() + 1) + 65536) __builtin_trap();
    if (mode == 1) {
        // The gzip member: no problem exactly when zlib accepts it (data,
        // CRC-32 and length), then the same output.
        std::vector<uint8_t> want;
        int verdict = Zlib(framed.data(), framed.size(), 31, &want);
        if (result != kMemberOk) __builtin_trap();  // our own header cannot be refused
        if ((verdict == Z_STREAM_END) != (s.problems == 0)) __builtin_trap();
        if (verdict == Z_STREAM_END && s.bytes != want) __builtin_trap();
    }
    CompareRaw(data, size, step);
    return 0;
}
