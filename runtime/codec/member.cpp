// Framing around the DEFLATE data: the gzip member header and trailer
// (RFC 1952) and the PKZIP local entry with its optional data descriptor.
#include "codec/member.h"

#include "codec/crc32.h"

namespace {

// Context behind the Inflater's callbacks: the caller's io and the running CRC-32 of the output.
// It lives on ExpandMember's stack, so the callbacks set there may be used only while that call
// runs.
struct Run {
    const MemberIo* io;
    uint32_t crc;
};

// The CRC grows only as the window is flushed, so run.crc covers the whole output only after
// InflateFinish. Both bodies therefore finish before they compare checksums.
void WriteThrough(void* context, const uint8_t* data, uint32_t count) {
    Run* r = (Run*)context;
    r->crc = Crc32Update(r->crc, data, count);
    r->io->write(r->io->context, data, count);
}

uint32_t RefillThrough(void* context, uint8_t* buffer, uint32_t capacity) {
    Run* r = (Run*)context;
    return r->io->refill(r->io->context, buffer, capacity);
}

// The Inflater calls this at most once per stream, so the readers below just return when a fetch
// fails and don't report it again.
void ReadErrorThrough(void* context) {
    Run* r = (Run*)context;
    r->io->problem(r->io->context, kProblemRead);
}

void Report(const Run& r, int32_t message) { r.io->problem(r.io->context, message); }

bool Fetch(Inflater& z, uint8_t* b) { return FetchByte(z, b); }

// Reads `bytes` (at most 4) bytes, lowest first: 34 12 gives 0x1234. *out is written only when all
// of them arrived.
bool FetchLE(Inflater& z, uint32_t bytes, uint32_t* out) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; i++) {
        uint8_t b;
        if (!Fetch(z, &b)) return false;
        v |= (uint32_t)b << (8 * i);
    }
    *out = v;
    return true;
}

bool Skip(Inflater& z, uint32_t n) {
    uint8_t b;
    while (n--)
        if (!Fetch(z, &b)) return false;
    return true;
}

// Consumes the terminating zero too, leaving the source at the next header field.
bool SkipText(Inflater& z) {
    uint8_t b;
    do
        if (!Fetch(z, &b)) return false;
    while (b != 0);
    return true;
}

// gzip FLG bits.
enum : uint8_t { kFText = 0x01, kFContinuation = 0x02, kFExtra = 0x04, kFName = 0x08, kFComment = 0x10,
                 kFEncrypted = 0x20, kFReserved = 0xC0 };

struct FlagRule {
    uint8_t mask;
    int32_t result;
};
// In the order of the result codes.
const FlagRule kFlagRules[] = {
    {kFEncrypted, kMemberEncrypted},
    {kFContinuation, kMemberContinuation},
    {kFReserved, kMemberReservedFlags},
};

// After 1F 8B / 1F 9E: CM, FLG, MTIME, XFL, OS and the optional parts.
int32_t GzipHeader(Inflater& z) {
    uint8_t cm = 0, flg = 0;
    Fetch(z, &cm);
    if (cm != 8) return kMemberBadMethod;
    Fetch(z, &flg);
    // The first matching rule decides: flags 0x22 give kMemberEncrypted, not kMemberContinuation.
    for (const FlagRule& rule : kFlagRules)
        if (flg & rule.mask) return rule.result;
    // MTIME, XFL and OS. From here on a source that runs dry still yields kMemberOk, because the
    // read problem has already gone to io.problem.
    if (!Skip(z, 6)) return kMemberOk;
    // The optional parts must be passed in this order, or the DEFLATE data would start at the
    // wrong byte. Flag 0x02 was refused above, so no header CRC is expected here.
    if (flg & kFExtra) {
        uint32_t xlen = 0;
        if (!FetchLE(z, 2, &xlen) || !Skip(z, xlen)) return kMemberOk;
    }
    if ((flg & kFName) && !SkipText(z)) return kMemberOk;
    if (flg & kFComment) SkipText(z);
    return kMemberOk;
}

void GzipBody(Inflater& z, Run& run) {
    // Bad data is reported, but the output so far is still flushed and the trailer still read, so
    // one member can report several problems.
    if (Inflate(z) != kInflateOk) Report(run, kProblemData);
    InflateFinish(z);
    uint32_t storedCrc, storedSize;
    if (!FetchLE(z, 4, &storedCrc) || !FetchLE(z, 4, &storedSize)) return;
    if (storedCrc != run.crc) Report(run, kProblemCrc);
    // Both sides are sizes mod 2^32, so output of 4 GB or more still compares correctly.
    if (storedSize != InflateProduced(z)) Report(run, kProblemData);
}

// PKZIP local header after the signature: 26 fixed bytes, name, extra.
struct ZipLocal {
    uint32_t flags, method, crc, compressedSize, size, nameLength, extraLength;
};
const uint32_t kZipEncrypted = 0x0001, kZipDescriptor = 0x0008;
const uint32_t kDescriptorSignature = 0x08074B50u;

void ZipBody(Inflater& z, Run& run) {
    ZipLocal h;
    uint32_t version, timeDate;
    // Version and time are read only to move the source forward. The two lengths are 16-bit
    // values, so their sum cannot overflow.
    if (!FetchLE(z, 2, &version) || !FetchLE(z, 2, &h.flags) || !FetchLE(z, 2, &h.method) ||
        !FetchLE(z, 4, &timeDate) || !FetchLE(z, 4, &h.crc) || !FetchLE(z, 4, &h.compressedSize) ||
        !FetchLE(z, 4, &h.size) || !FetchLE(z, 2, &h.nameLength) || !FetchLE(z, 2, &h.extraLength) ||
        !Skip(z, h.nameLength + h.extraLength))
        return;
    if ((h.flags & kZipEncrypted) || (h.method != 8 && h.method != 0)) {
        Report(run, kProblemMethod);
        return;
    }
    if (h.method == 8) {
        if (Inflate(z) != kInflateOk) Report(run, kProblemData);
    } else {
        // A stored entry should have equal sizes; on a mismatch the copy still follows
        // compressedSize.
        if (h.size != h.compressedSize) Report(run, kProblemData);
        CopyThrough(z, h.compressedSize);
    }
    InflateFinish(z);
    if (h.flags & kZipDescriptor) {
        // The descriptor's signature is optional in the wild; without it
        // the first word is already the CRC.
        uint32_t first;
        if (!FetchLE(z, 4, &first)) return;
        if (first == kDescriptorSignature && !FetchLE(z, 4, &first)) return;
        // The descriptor's values replace the header's, so the two checks below serve both
        // layouts.
        h.crc = first;
        if (!FetchLE(z, 4, &h.compressedSize) || !FetchLE(z, 4, &h.size)) return;
    }
    if (h.crc != run.crc) Report(run, kProblemCrc);
    if (h.size != InflateProduced(z)) Report(run, kProblemData);
}

}  // namespace

// The callbacks must be in place and InflateBegin called before the first Fetch, since even the
// signature comes through the Inflater's source. A kMemberNoSignature return leaves *crc
// untouched; other results store it, 0 if nothing was output.
int32_t ExpandMember(Inflater& z, const MemberIo& io, uint32_t* crc) {
    Run run{&io, 0};
    InflateIo inner;
    inner.context = &run;
    inner.refill = RefillThrough;
    inner.flush = WriteThrough;
    inner.readError = ReadErrorThrough;
    InflateBegin(z, inner);

    uint8_t sig[2] = {0, 0};
    if (!Fetch(z, &sig[0]) || !Fetch(z, &sig[1])) return kMemberNoSignature;
    int32_t result = kMemberOk;
    if (sig[0] == 0x1F && (sig[1] == 0x8B || sig[1] == 0x9E)) {
        result = GzipHeader(z);
        if (result == kMemberOk) GzipBody(z, run);
    } else if (sig[0] == 0x1F && (sig[1] == 0x1E || sig[1] == 0x9D || sig[1] == 0xA0)) {
        // Packed, compress and LZH data: recognised, never decoded.
        Report(run, kProblemMethod);
    } else if (sig[0] == 'P' && sig[1] == 'K') {
        uint8_t s2 = 0, s3 = 0;
        if (!Fetch(z, &s2) || !Fetch(z, &s3) || s2 != 3 || s3 != 4) return kMemberNoSignature;
        ZipBody(z, run);
    } else {
        return kMemberNoSignature;
    }
    if (crc) *crc = run.crc;
    return result;
}
