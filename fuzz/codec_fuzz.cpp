// libFuzzer target: gzip and PKZIP framing and the DEFLATE decoder on
// arbitrary bytes, through the runtime's own ExpandMember with a memory
// source. The first byte picks the framing: 0 the bytes as they are,
// 1 behind a gzip header, 2 behind a PKZIP local header (method 8), 3 behind
// a PKZIP header with method 0 and a data descriptor.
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
};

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
}

void Problem(void*, int32_t) {}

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
    Source s{framed.data(), framed.size(), 0, step, 0};
    MemberIo io;
    io.context = &s;
    io.refill = Refill;
    io.write = Write;
    io.problem = Problem;
    ExpandMember(CodecState(), io);
    // Output is bounded by the DEFLATE expansion limit (258 bytes per bit).
    if (s.out > 2064ull * (framed.size() + 1) + 65536) __builtin_trap();
    return 0;
}
