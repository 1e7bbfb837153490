// The DEFLATE decoder.
//
// Why it is fast:
//  - Table lookups of several bits at once: the next 11 bits (8 for
//    distances) index a main table whose entry gives the symbol and the
//    whole number of bits to consume, extra bits included, so one lookup, one
//    shift and one add decode a literal, a length or a distance. Codes longer
//    than the main table go through one second-level table.
//  - A 64-bit bit buffer refilled branch-free with one unaligned 8-byte load
//    (at least 56 valid bits after each refill): two literals and a length,
//    or a length and a distance, need no refill in between.
//  - A fast loop that runs while at least 16 input bytes and 260 bytes of
//    window room remain, with no per-bit checks. It writes up to three
//    literals per refill and copies matches eight bytes at a time (a
//    one-byte distance as a broadcast word); the bytes a word copy writes past
//    the match are saved and put back, so the circular window's oldest
//    history stays intact.
//  - Everything is allocated once per process; tables are rebuilt in place
//    for each dynamic block, the fixed-code tables are built once.
//  - Stored blocks and PKZIP method 0 are copied with memcpy.
//
// What it chose not to do:
//  - No whole-buffer decoding: the output window is 32768 bytes and leaves
//    in whole windows, so the last 260 bytes of each window and matches whose
//    source wraps around the window take a careful path (a two-part copy, or
//    one symbol at a time near the window's end).
//  - No separate copy loops for distances 2 to 7 (a byte loop; they are rare
//    outside runs, and runs are mostly distance 1).
//  - No SIMD, no assembly, no speculative multi-symbol tables: the code stays
//    portable C++ for the 32-bit runtime and the host alike.
//  - The slow path near the end of the input buffer reads one byte at a time
//    and feeds zero bytes once the source is dry; consuming any of those
//    zero bits ends the stream as truncated, so a damaged stream cannot loop.
#include "codec/inflate.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "foundation/errors.h"
#include "foundation/global_memory.h"

namespace {

// Entry layout: bits 0-7 bits to consume (code + extra), bits 8-11 code
// length (where the extra bits start), bits 16+ value; flags below.
const uint32_t kLit = 0x80000000u;  // literal byte in bits 16-23
const uint32_t kExc = 0x8000u;      // not a literal, length or distance
const uint32_t kSub = 0x4000u;      // pointer: value = subtable start, bits 8-11 its index bits
const uint32_t kEob = 0x2000u;      // end of block
const uint32_t kBad = 0x1000u;      // a code the stream must not use

const uint32_t kWindowSlack = 32;  // word copies run up to 15 bytes past a match
const uint32_t kFastOutLimit = kCodecWindowSize - 260;
const uint32_t kFastInMargin = 16;
const uint32_t kLitMask = (1u << kLitTableBits) - 1;
const uint32_t kDistMask = (1u << kDistTableBits) - 1;

const uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kPreOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum TableKind { kPreCodes, kLitCodes, kDistCodes };

// Tables of the fixed-code blocks, built once.
uint32_t g_FixedLit[kLitTableSize];
uint32_t g_FixedDist[kDistTableSize];
bool g_FixedReady = false;

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// What an entry holds apart from its code length, by symbol: the value and
// flags, and in the low byte the number of extra bits. MakeEntry adds the
// code length (to the bits to consume, and as the start of the extra bits).
uint32_t g_LitBase[288];
uint32_t g_DistBase[32];

uint32_t LitBase(uint32_t sym) {
    if (sym < 256) return kLit | (sym << 16);
    if (sym == 256) return kExc | kEob;
    if (sym <= 285) return ((uint32_t)kLenBase[sym - 257] << 16) | kLenExtra[sym - 257];
    return kExc | kBad;
}

uint32_t DistBase(uint32_t sym) {
    if (sym < 30) return ((uint32_t)kDistBase[sym] << 16) | kDistExtra[sym];
    return kExc | kBad;
}

template <TableKind kind>
inline uint32_t MakeEntry(uint32_t sym, uint32_t len) {
    if (kind == kPreCodes) return (sym << 16) | len;
    uint32_t base = kind == kLitCodes ? g_LitBase[sym] : g_DistBase[sym];
    return base + (len << 8) + len;
}

uint8_t g_Reverse8[256];
bool g_ReverseReady = false;

inline uint32_t ReverseBits(uint32_t code, uint32_t len) {
    return ((uint32_t)g_Reverse8[code & 0xFF] << 8 | g_Reverse8[(code >> 8) & 0xFF]) >> (16 - len);
}

// Builds the decode table of a canonical code from its code lengths
// (RFC 1951 3.2.2). False for an over-subscribed set, an incomplete set (a
// single code of length 1 excepted, as encoders emit it for one-symbol
// alphabets), or an empty literal/length or code-length set. An empty
// distance set gives a table that rejects every distance.
template <TableKind kind>
bool BuildTable(const uint8_t* lens, uint32_t n, uint32_t* table, uint32_t tb) {
    if (!g_ReverseReady) {
        for (uint32_t b = 0; b < 256; b++) {
            uint32_t r = 0;
            for (int i = 0; i < 8; i++) r |= ((b >> i) & 1u) << (7 - i);
            g_Reverse8[b] = (uint8_t)r;
        }
        for (uint32_t i = 0; i < 288; i++) g_LitBase[i] = LitBase(i);
        for (uint32_t i = 0; i < 32; i++) g_DistBase[i] = DistBase(i);
        g_ReverseReady = true;
    }
    uint32_t count[16] = {};
    for (uint32_t i = 0; i < n; i++) count[lens[i]]++;
    count[0] = 0;
    uint32_t maxLen = 0, codes = 0;
    for (uint32_t l = 1; l <= 15; l++)
        if (count[l]) {
            maxLen = l;
            codes += count[l];
        }
    const uint32_t mainSize = 1u << tb;
    if (maxLen == 0) {
        if (kind != kDistCodes) return false;
        for (uint32_t i = 0; i < mainSize; i++) table[i] = kExc | kBad | 1;
        return true;
    }
    int32_t left = 1;
    for (uint32_t l = 1; l <= 15; l++) {
        left = (left << 1) - (int32_t)count[l];
        if (left < 0) return false;
    }
    if (left > 0) {
        if (kind == kPreCodes || codes != 1 || maxLen != 1) return false;
        table[0] = table[1] = kExc | kBad | 1;  // the doubling below spreads them
    }

    // Symbols sorted by (length, symbol), with their canonical codes.
    uint16_t offs[16];
    uint16_t sorted[288];
    offs[1] = 0;
    for (uint32_t l = 1; l < 15; l++) offs[l + 1] = (uint16_t)(offs[l] + count[l]);
    for (uint32_t i = 0; i < n; i++)
        if (lens[i]) sorted[offs[lens[i]]++] = (uint16_t)i;
    uint16_t codeOf[288];
    uint8_t lenOf[288];
    uint32_t code = 0, prevLen = 0;
    for (uint32_t k = 0; k < codes; k++) {
        uint32_t l = lens[sorted[k]];
        if (k) code++;
        code <<= (l - prevLen);
        prevLen = l;
        codeOf[k] = (uint16_t)code;
        lenOf[k] = (uint8_t)l;
    }

    // Codes up to tb bits: each is written once into a table of 2^len
    // entries, and the table doubles (copying itself) as the length grows,
    // so that each code ends up at every index whose low bits are its
    // reversed code. A longer code never lands on a shorter one's copies.
    uint32_t k = 0, size = 2;
    for (uint32_t l = 1; l <= tb; l++) {
        while (size < (1u << l)) {
            std::memcpy(table + size, table, size * sizeof(uint32_t));
            size *= 2;
        }
        for (; k < codes && lenOf[k] == l; k++) table[ReverseBits(codeOf[k], l)] = MakeEntry<kind>(sorted[k], l);
    }
    while (size < mainSize) {
        std::memcpy(table + size, table, size * sizeof(uint32_t));
        size *= 2;
    }

    uint32_t subNext = mainSize, subBase = 0, subBits = 0;
    uint32_t groupEnd = 0;  // first sorted index after the current subtable's group
    for (; k < codes; k++) {
        uint32_t l = lenOf[k], sym = sorted[k];
        uint32_t rev = ReverseBits(codeOf[k], l);
        if (k >= groupEnd) {
            // A new prefix: its codes are contiguous; the last is the longest.
            uint32_t top = codeOf[k] >> (l - tb);
            uint32_t j = k;
            while (j + 1 < codes && (uint32_t)(codeOf[j + 1] >> (lenOf[j + 1] - tb)) == top) j++;
            groupEnd = j + 1;
            subBits = lenOf[j] - tb;
            subBase = subNext;
            subNext += 1u << subBits;
            table[rev & (mainSize - 1)] = kExc | kSub | (subBase << 16) | (subBits << 8) | tb;
        }
        uint32_t rel = l - tb;
        uint32_t e = MakeEntry<kind>(sym, rel);
        for (uint32_t i = rev >> tb; i < (1u << subBits); i += 1u << rel) table[subBase + i] = e;
    }
    return true;
}

void BuildFixedTables() {
    uint8_t lens[288];
    for (int i = 0; i < 144; i++) lens[i] = 8;
    for (int i = 144; i < 256; i++) lens[i] = 9;
    for (int i = 256; i < 280; i++) lens[i] = 7;
    for (int i = 280; i < 288; i++) lens[i] = 8;
    BuildTable<kLitCodes>(lens, 288, g_FixedLit, kLitTableBits);
    for (int i = 0; i < 32; i++) lens[i] = 5;
    BuildTable<kDistCodes>(lens, 32, g_FixedDist, kDistTableBits);
    g_FixedReady = true;
}

// ------------------------------------------------------------ source and sink

void ReportReadError(Inflater& z) {
    if (z.readFailed) return;
    z.readFailed = true;
    if (z.io.readError) z.io.readError(z.io.context);
}

bool g_Dry = false;  // the source of the stream in progress returned 0

bool Refill(Inflater& z) {
    if (g_Dry) return false;
    uint32_t n = z.io.refill(z.io.context, z.input, kCodecInputSize);
    if (n == 0 || n > kCodecInputSize) {
        g_Dry = true;
        return false;
    }
    z.in = z.input;
    z.inEnd = z.input + n;
    return true;
}

// At least n (<= 56) bits in the bit buffer; past the end of the source,
// zero bytes are counted in `overrun`.
inline void NeedBits(Inflater& z, uint32_t n) {
    while (z.bitcount < n) {
        if (z.in == z.inEnd && !Refill(z)) {
            z.overrun++;
        } else {
            z.bitbuf |= (uint64_t)*z.in++ << z.bitcount;
        }
        z.bitcount += 8;
    }
}

inline void Consume(Inflater& z, uint32_t n) {
    z.bitbuf >>= n;
    z.bitcount -= n;
}

// True when bits that the source never delivered were consumed.
inline bool Truncated(const Inflater& z) { return z.bitcount < z.overrun * 8; }

int32_t Fail(Inflater& z) {
    if (Truncated(z)) ReportReadError(z);
    return kInflateBadData;
}

inline uint32_t Bits(const Inflater& z, uint32_t n) { return (uint32_t)(z.bitbuf & ((1ull << n) - 1)); }

void FlushFull(Inflater& z) {
    z.io.flush(z.io.context, z.window, kCodecWindowSize);
    z.flushed += kCodecWindowSize;
    z.pos = 0;
    z.wrapped = true;
}

// ------------------------------------------------------------ match copies

// Copies a match whose source does not wrap: dist <= pos, pos + len within
// the window. Word copies may write up to 15 bytes past the match; those
// bytes (history, or slack) are saved and restored.
inline void CopyMatch(uint8_t* w, uint32_t pos, uint32_t dist, uint32_t len) {
    uint8_t* dst = w + pos;
    const uint8_t* src = dst - dist;
    uint8_t* end = dst + len;
    uint64_t saved0, saved1;
    std::memcpy(&saved0, end, 8);
    std::memcpy(&saved1, end + 8, 8);
    if (dist >= 8) {
        // Two words at once cover most matches without a loop branch.
        uint64_t v;
        std::memcpy(&v, src, 8);
        std::memcpy(dst, &v, 8);
        std::memcpy(&v, src + 8, 8);
        std::memcpy(dst + 8, &v, 8);
        dst += 16;
        src += 16;
        while (dst < end) {
            std::memcpy(&v, src, 8);
            std::memcpy(dst, &v, 8);
            dst += 8;
            src += 8;
        }
    } else if (dist == 1) {
        uint64_t v = 0x0101010101010101ull * *src;
        std::memcpy(dst, &v, 8);
        std::memcpy(dst + 8, &v, 8);
        dst += 16;
        while (dst < end) {
            std::memcpy(dst, &v, 8);
            dst += 8;
        }
    } else {
        do *dst++ = *src++;
        while (dst < end);
    }
    std::memcpy(end, &saved0, 8);
    std::memcpy(end + 8, &saved1, 8);
}

// A match whose source starts before the window's index 0 (dist > pos, the
// window has wrapped): the part from the window's end, then the rest.
inline void CopyWrapped(uint8_t* w, uint32_t pos, uint32_t dist, uint32_t len) {
    uint32_t back = dist - pos;
    const uint8_t* src = w + kCodecWindowSize - back;
    if (back >= len) {
        std::memmove(w + pos, src, len);
    } else {
        std::memmove(w + pos, src, back);
        CopyMatch(w, pos + back, dist, len - back);
    }
}

// ------------------------------------------------------------ blocks

const int32_t kBlockDone = 2, kGoOn = 3;

// One symbol with full checks, for the input buffer's last bytes and the
// window's last bytes.
int32_t SlowSymbol(Inflater& z, const uint32_t* lit, const uint32_t* dist) {
    NeedBits(z, 20);
    uint32_t e = lit[Bits(z, kLitTableBits)];
    if (e & kSub) {
        Consume(z, kLitTableBits);
        e = lit[(e >> 16) + Bits(z, (e >> 8) & 0xF)];
    }
    if (e & kLit) {
        Consume(z, e & 0xFF);
        if (Truncated(z)) return Fail(z);
        z.window[z.pos++] = (uint8_t)(e >> 16);
        if (z.pos == kCodecWindowSize) FlushFull(z);
        return kGoOn;
    }
    if (e & kExc) {
        Consume(z, e & 0xFF);
        if (Truncated(z)) return Fail(z);
        return (e & kEob) ? kBlockDone : kInflateBadData;
    }
    uint32_t n = e & 0xFF;
    uint32_t len = (e >> 16) + (Bits(z, n) >> ((e >> 8) & 0xF));
    Consume(z, n);
    NeedBits(z, 28);
    e = dist[Bits(z, kDistTableBits)];
    if (e & kSub) {
        Consume(z, kDistTableBits);
        e = dist[(e >> 16) + Bits(z, (e >> 8) & 0xF)];
    }
    if (e & kExc) return Fail(z);
    n = e & 0xFF;
    uint32_t d = (e >> 16) + (Bits(z, n) >> ((e >> 8) & 0xF));
    Consume(z, n);
    if (Truncated(z)) return Fail(z);
    if (d > z.pos && !z.wrapped) return kInflateBadData;
    uint8_t* w = z.window;
    while (len--) {
        w[z.pos] = w[(z.pos - d) & (kCodecWindowSize - 1)];
        if (++z.pos == kCodecWindowSize) FlushFull(z);
    }
    return kGoOn;
}

int32_t DecodeHuffmanBlock(Inflater& z, const uint32_t* lit, const uint32_t* dist) {
    uint8_t* const w = z.window;
    for (;;) {
        if (z.pos == kCodecWindowSize) FlushFull(z);
        // Fast loop, on local copies of the state.
        const uint8_t* in = z.in;
        const uint8_t* const inEnd = z.inEnd;
        uint64_t bb = z.bitbuf;
        uint32_t bc = z.bitcount;
        uint32_t pos = z.pos;
        const bool wrapped = z.wrapped;
        int32_t result = kGoOn;
        if (z.overrun == 0 && inEnd - in >= (std::ptrdiff_t)kFastInMargin && pos <= kFastOutLimit) {
            // Invariant at the top of the loop: e is the main-table entry of
            // the next symbol (looked up with at least 11 valid bits), so its
            // load overlaps the previous iteration's work.
            bb |= Load64(in) << (uint8_t)bc;
            in += (63 - (uint8_t)bc) >> 3;
            bc |= 56;
            uint32_t e = lit[bb & kLitMask];
            while (inEnd - in >= (std::ptrdiff_t)kFastInMargin && pos <= kFastOutLimit) {
                bb |= Load64(in) << (uint8_t)bc;
                in += (63 - (uint8_t)bc) >> 3;
                bc |= 56;
                if (e & kLit) {
                    bb >>= (e & 0x3F);
                    bc -= e;
                    w[pos++] = (uint8_t)(e >> 16);
                    e = lit[bb & kLitMask];
                    if (e & kLit) {
                        bb >>= (e & 0x3F);
                        bc -= e;
                        w[pos++] = (uint8_t)(e >> 16);
                        e = lit[bb & kLitMask];
                        if (e & kLit) {
                            bb >>= (e & 0x3F);
                            bc -= e;
                            w[pos++] = (uint8_t)(e >> 16);
                            e = lit[bb & kLitMask];
                            continue;
                        }
                    }
                }
                if (e & kExc) {
                    if (e & kSub) {
                        bb >>= kLitTableBits;
                        bc -= kLitTableBits;
                        e = lit[(e >> 16) + (uint32_t)(bb & ((1u << ((e >> 8) & 0xF)) - 1))];
                        if (e & kLit) {
                            bb >>= (e & 0x3F);
                            bc -= e;
                            w[pos++] = (uint8_t)(e >> 16);
                            e = lit[bb & kLitMask];
                            continue;
                        }
                    }
                    if (e & kExc) {
                        bb >>= (e & 0x3F);
                        bc -= e;
                        result = (e & kEob) ? kBlockDone : kInflateBadData;
                        break;
                    }
                }
                uint32_t n = e & 0x3F;
                uint32_t len = (e >> 16) + (uint32_t)((bb & ((1ull << n) - 1)) >> ((e >> 8) & 0xF));
                bb >>= n;
                bc -= e;
                // The distance takes up to 28 bits (15 of code, 13 extra)
                // and the next symbol's lookup 11 more: refill unless both fit.
                if ((uint8_t)bc < 28 + kLitTableBits) {
                    bb |= Load64(in) << (uint8_t)bc;
                    in += (63 - (uint8_t)bc) >> 3;
                    bc |= 56;
                }
                e = dist[bb & kDistMask];
                if (e & kExc) {
                    if (e & kSub) {
                        bb >>= kDistTableBits;
                        bc -= kDistTableBits;
                        e = dist[(e >> 16) + (uint32_t)(bb & ((1u << ((e >> 8) & 0xF)) - 1))];
                    }
                    if (e & kExc) {
                        result = kInflateBadData;
                        break;
                    }
                }
                n = e & 0x3F;
                uint32_t d = (e >> 16) + (uint32_t)((bb & ((1ull << n) - 1)) >> ((e >> 8) & 0xF));
                bb >>= n;
                bc -= e;
                e = lit[bb & kLitMask];  // at least 11 bits remain
                if (d <= pos) {
                    CopyMatch(w, pos, d, len);
                } else if (wrapped) {
                    CopyWrapped(w, pos, d, len);
                } else {
                    result = kInflateBadData;
                    break;
                }
                pos += len;
            }
        }
        z.in = in;
        z.bitbuf = bb;
        z.bitcount = (uint8_t)bc;  // the fast loop keeps only the low byte exact
        z.pos = pos;
        if (result != kGoOn) return result;
        if (z.pos == kCodecWindowSize) FlushFull(z);
        result = SlowSymbol(z, lit, dist);
        if (result != kGoOn) return result;
    }
}

int32_t StoredBlock(Inflater& z) {
    Consume(z, z.bitcount & 7);
    NeedBits(z, 32);
    uint32_t len = Bits(z, 16);
    uint32_t nlen = (uint32_t)(z.bitbuf >> 16) & 0xFFFF;
    Consume(z, 32);
    if (Truncated(z)) return Fail(z);
    if (len != (~nlen & 0xFFFF)) return kInflateBadData;
    // Whole bytes still in the bit buffer come first.
    while (len && z.bitcount >= 8) {
        if (z.bitcount - 8 < z.overrun * 8) {
            ReportReadError(z);
            return kInflateBadData;
        }
        z.window[z.pos++] = (uint8_t)z.bitbuf;
        Consume(z, 8);
        len--;
        if (z.pos == kCodecWindowSize) FlushFull(z);
    }
    if (len == 0) return kBlockDone;
    if (z.overrun) {
        ReportReadError(z);
        return kInflateBadData;
    }
    z.bitbuf = 0;  // bits above the count may hold copies of the buffer's bytes
    while (len) {
        if (z.in == z.inEnd && !Refill(z)) {
            ReportReadError(z);
            return kInflateBadData;
        }
        uint32_t n = (uint32_t)(z.inEnd - z.in);
        if (n > len) n = len;
        if (n > kCodecWindowSize - z.pos) n = kCodecWindowSize - z.pos;
        std::memcpy(z.window + z.pos, z.in, n);
        z.in += n;
        z.pos += n;
        len -= n;
        if (z.pos == kCodecWindowSize) FlushFull(z);
    }
    return kBlockDone;
}

int32_t DynamicBlock(Inflater& z) {
    NeedBits(z, 14);
    uint32_t hlit = 257 + Bits(z, 5);
    uint32_t hdist = 1 + (Bits(z, 10) >> 5);
    uint32_t hclen = 4 + (Bits(z, 14) >> 10);
    Consume(z, 14);
    if (hlit > 286 || hdist > 30) return Truncated(z) ? Fail(z) : kInflateBadData;
    uint8_t pre[19] = {};
    for (uint32_t i = 0; i < hclen; i++) {
        NeedBits(z, 3);
        pre[kPreOrder[i]] = (uint8_t)Bits(z, 3);
        Consume(z, 3);
    }
    if (Truncated(z)) return Fail(z);
    if (!BuildTable<kPreCodes>(pre, 19, z.preTable, 7)) return kInflateBadData;
    uint8_t lens[286 + 30];
    uint32_t total = hlit + hdist, i = 0;
    while (i < total) {
        NeedBits(z, 14);
        uint32_t e = z.preTable[Bits(z, 7)];
        Consume(z, e & 0xFF);
        uint32_t sym = e >> 16;
        if (sym < 16) {
            lens[i++] = (uint8_t)sym;
            continue;
        }
        uint32_t rep;
        uint8_t value = 0;
        if (sym == 16) {
            if (i == 0) return kInflateBadData;
            value = lens[i - 1];
            rep = 3 + Bits(z, 2);
            Consume(z, 2);
        } else if (sym == 17) {
            rep = 3 + Bits(z, 3);
            Consume(z, 3);
        } else {
            rep = 11 + Bits(z, 7);
            Consume(z, 7);
        }
        if (i + rep > total) return kInflateBadData;
        while (rep--) lens[i++] = value;
    }
    if (Truncated(z)) return Fail(z);
    if (lens[256] == 0) return kInflateBadData;
    if (!BuildTable<kLitCodes>(lens, hlit, z.litTable, kLitTableBits)) return kInflateBadData;
    if (!BuildTable<kDistCodes>(lens + hlit, hdist, z.distTable, kDistTableBits)) return kInflateBadData;
    return DecodeHuffmanBlock(z, z.litTable, z.distTable);
}

// Hands the whole bytes left in the bit buffer back to FetchByte.
void HandBack(Inflater& z) {
    Consume(z, z.bitcount & 7);
    uint32_t bytes = z.bitcount / 8;
    uint32_t real = bytes > z.overrun ? bytes - z.overrun : 0;
    for (uint32_t i = 0; i < real; i++) z.pending[i] = (uint8_t)(z.bitbuf >> (8 * i));
    z.pendingCount = real;
    z.pendingPos = 0;
    z.bitbuf = 0;
    z.bitcount = 0;
    z.overrun = 0;
}

}  // namespace

Inflater& CodecState() {
    static Inflater* state = nullptr;
    if (!state) {
        MemHandle h = MemAlloc(sizeof(Inflater));
        MemHandle hi = MemAlloc(kCodecInputSize);
        MemHandle hw = MemAlloc(kCodecWindowSize + kWindowSlack);
        if (!h || !hi || !hw) FatalOutOfMemory();
        state = new (MemLock(h)) Inflater();
        state->input = MemLock(hi);
        state->window = MemLock(hw);
    }
    return *state;
}

void InflateBegin(Inflater& z, const InflateIo& io) {
    z.io = io;
    z.in = z.inEnd = z.input;
    z.bitbuf = 0;
    z.bitcount = 0;
    z.overrun = 0;
    z.readFailed = false;
    z.pos = 0;
    z.wrapped = false;
    z.flushed = 0;
    z.pendingCount = z.pendingPos = 0;
    g_Dry = false;
}

bool FetchByte(Inflater& z, uint8_t* out) {
    if (z.pendingPos < z.pendingCount) {
        *out = z.pending[z.pendingPos++];
        return true;
    }
    if (z.in == z.inEnd && !Refill(z)) {
        ReportReadError(z);
        return false;
    }
    *out = *z.in++;
    return true;
}

int32_t Inflate(Inflater& z) {
    if (!g_FixedReady) BuildFixedTables();
    for (;;) {
        NeedBits(z, 3);
        uint32_t final = Bits(z, 1);
        uint32_t type = Bits(z, 3) >> 1;
        Consume(z, 3);
        if (Truncated(z)) return Fail(z);
        int32_t r;
        switch (type) {
            case 0: r = StoredBlock(z); break;
            case 1: r = DecodeHuffmanBlock(z, g_FixedLit, g_FixedDist); break;
            case 2: r = DynamicBlock(z); break;
            default: r = kInflateBadData; break;
        }
        if (r != kBlockDone) return r;
        if (final) break;
    }
    HandBack(z);
    return kInflateOk;
}

uint32_t CopyThrough(Inflater& z, uint32_t count) {
    uint32_t copied = 0;
    uint8_t b;
    while (copied < count && z.pendingPos < z.pendingCount && FetchByte(z, &b)) {
        z.window[z.pos++] = b;
        copied++;
        if (z.pos == kCodecWindowSize) FlushFull(z);
    }
    while (copied < count) {
        if (z.in == z.inEnd && !Refill(z)) {
            ReportReadError(z);
            break;
        }
        uint32_t n = (uint32_t)(z.inEnd - z.in);
        if (n > count - copied) n = count - copied;
        if (n > kCodecWindowSize - z.pos) n = kCodecWindowSize - z.pos;
        std::memcpy(z.window + z.pos, z.in, n);
        z.in += n;
        z.pos += n;
        copied += n;
        if (z.pos == kCodecWindowSize) FlushFull(z);
    }
    return copied;
}

void InflateFinish(Inflater& z) {
    if (z.pos == 0) return;
    z.io.flush(z.io.context, z.window, z.pos);
    z.flushed += z.pos;
    z.pos = 0;
}
