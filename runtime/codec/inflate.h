// The DEFLATE decoder (RFC 1951) of the codec, with its byte source.
//
// One Inflater exists per process (CodecState), with a 32768-byte input
// buffer and a 32768-byte sliding window allocated on first use. Input comes
// from a refill callback (the package reader in the runtime, memory in tests
// and fuzzers); output leaves through a flush callback, one call per full
// window and one for the final part. The framing (gzip, PKZIP) reads its
// header and trailer bytes through the same source with FetchByte.
#pragma once

#include <cstddef>
#include <cstdint>

// The bit buffer's word: the machine word, so 32 bits in the runtime. A
// host build of the tests asks for the runtime's 32 bits with
// ZELVAN_CODEC_WORD32.
#ifdef ZELVAN_CODEC_WORD32
typedef uint32_t CodecBitWord;
#else
typedef size_t CodecBitWord;
#endif

static const uint32_t kCodecInputSize = 32768;
static const uint32_t kCodecWindowSize = 32768;

struct InflateIo {
    void* context = nullptr;
    // Puts up to `capacity` bytes into `buffer`; returns the count, 0 at the
    // end of the available data.
    uint32_t (*refill)(void* context, uint8_t* buffer, uint32_t capacity) = nullptr;
    // Takes the window's new bytes: a whole window, or the final part.
    void (*flush)(void* context, const uint8_t* data, uint32_t count) = nullptr;
    // The stream needed bytes that the source did not deliver (at most once
    // per stream).
    void (*readError)(void* context) = nullptr;
};

// Results of Inflate.
enum : int32_t {
    kInflateOk = 1,
    kInflateBadData = -1,  // invalid block type, code set, length or distance; truncated data
};

// Decode table sizes: a main table indexed by the next kLitTableBits (or
// kDistTableBits) bits, then second-level tables for longer codes.
static const uint32_t kLitTableBits = 11;
static const uint32_t kDistTableBits = 8;
static const uint32_t kLitTableSize = (1u << kLitTableBits) + 288 * (1u << (15 - kLitTableBits));
static const uint32_t kDistTableSize = (1u << kDistTableBits) + 30 * (1u << (15 - kDistTableBits));

struct Inflater {
    uint8_t* input = nullptr;   // kCodecInputSize bytes
    uint8_t* window = nullptr;  // kCodecWindowSize bytes (+ a few bytes of slack for word copies)
    const uint8_t* in = nullptr;
    const uint8_t* inEnd = nullptr;
    CodecBitWord bitbuf = 0;
    uint32_t bitcount = 0;
    uint32_t overrun = 0;      // zero bytes fed after the source ran dry
    bool readFailed = false;   // readError was called for this stream
    uint32_t pos = 0;          // next output index in the window
    bool wrapped = false;      // the window has been filled at least once
    uint32_t flushed = 0;      // bytes passed to flush (mod 2^32)
    uint8_t pending[8];        // bytes read ahead by the decoder, handed back
    uint32_t pendingCount = 0;
    uint32_t pendingPos = 0;
    InflateIo io;

    uint32_t litTable[kLitTableSize];
    uint32_t distTable[kDistTableSize];
    uint32_t preTable[128];
};

// The process's one decoder; allocation failure is the fatal out-of-memory.
Inflater& CodecState();

// Starts a stream: empty input, empty window, counters zero.
void InflateBegin(Inflater& z, const InflateIo& io);
// Next source byte (handed-back bytes first). False when the source has no
// more; then readError has been called.
bool FetchByte(Inflater& z, uint8_t* out);
// Decodes DEFLATE blocks up to the final one. Output goes to the window and
// leaves through flush in whole windows; the last partial window stays until
// InflateFinish. Unconsumed read-ahead bytes are handed back to FetchByte.
int32_t Inflate(Inflater& z);
// Copies `count` source bytes to the output through the window. Returns the
// number copied (less when the source ends).
uint32_t CopyThrough(Inflater& z, uint32_t count);
// Flushes the window's remaining new bytes (nothing when there are none).
void InflateFinish(Inflater& z);
// Bytes produced so far, mod 2^32.
inline uint32_t InflateProduced(const Inflater& z) { return z.flushed + z.pos; }
