// Sealed blocks: an additive byte keystream over the payload, then the two
// keystream bytes (step, start) and eight additive checksum lanes.
//
//   | payload (n, scrambled) | step | start | lane 0 .. lane 7 |
//
// Byte i of the payload gets (start + step * (i + 1)) mod 256 added. Lane j
// is the mod-256 sum of every byte at an index i = j (mod 8) of the first
// n + 2 bytes. Seal and Unseal work in place on the ByteString.
#include <cstring>

#include "foundation/byte_string.h"
#include "foundation/clock.h"

namespace {

const uint32_t kTrailer = 10;  // step, start, 8 lanes
const uint32_t kLanes = 8;
// Steps are drawn from 1 .. kMaxStep; unsealing reads the step from the block.
const uint32_t kMaxStep = 31;

void ComputeLanes(const uint8_t* data, uint32_t n, uint8_t lanes[kLanes]) {
    std::memset(lanes, 0, kLanes);
    for (uint32_t i = 0; i < n; i++) lanes[i % kLanes] = (uint8_t)(lanes[i % kLanes] + data[i]);
}

// Adds (sign +1) or subtracts (sign -1) the keystream over n bytes.
void ApplyKeystream(uint8_t* data, uint32_t n, uint8_t step, uint8_t start, int sign) {
    uint8_t key = start;
    for (uint32_t i = 0; i < n; i++) {
        key = (uint8_t)(key + step);  // start + step * (i + 1), mod 256
        data[i] = (uint8_t)(sign > 0 ? data[i] + key : data[i] - key);
    }
}

// A small linear congruential generator; quality does not matter here.
uint32_t NextRandom(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
}

}  // namespace

// Seal: step and start from a generator seeded with the tick count. Always true.
bool ByteString::Seal() {
    uint32_t state = TickCount();
    uint8_t step = (uint8_t)(1 + NextRandom(state) % kMaxStep);
    uint8_t start = (uint8_t)(NextRandom(state) & 0xFF);
    return SealWith(step, start);
}

// SealWith: the deterministic form (the builder derives step and start from
// the content). A step of 0 would leave the payload in clear: it is refused
// with false and the content is left unchanged. Otherwise true.
bool ByteString::SealWith(uint8_t step, uint8_t start) {
    if (step == 0) return false;
    uint32_t n = Length;
    ApplyKeystream(Data, n, step, start, +1);
    uint8_t* tail = Extend(kTrailer);  // Data may move
    tail[0] = step;
    tail[1] = start;
    ComputeLanes(Data, n + 2, tail + 2);
    return true;
}

// Unseal: false and the content untouched when it is shorter than the
// trailer; otherwise the content becomes the descrambled payload and the
// result tells whether all eight stored lanes match.
bool ByteString::Unseal() {
    if (Length < kTrailer) return false;
    uint32_t n = Length - kTrailer;
    uint8_t computed[kLanes];
    ComputeLanes(Data, n + 2, computed);
    uint8_t stored[kLanes];
    std::memcpy(stored, Data + n + 2, kLanes);
    uint8_t step = Data[n];
    uint8_t start = Data[n + 1];
    ApplyKeystream(Data, n, step, start, -1);
    Erase(n, kTrailer);
    return std::memcmp(computed, stored, kLanes) == 0;
}
