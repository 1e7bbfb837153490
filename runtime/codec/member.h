// One stored stream: a gzip member (1F 8B, or the older 1F 9E) or a PKZIP
// local entry (50 4B 03 04, methods 8 and 0), expanded through the
// process's Inflater.
#pragma once

#include <cstdint>

#include "codec/inflate.h"

// Header results (the codec's public result codes).
enum : int32_t {
    kMemberOk = 0,
    kMemberBadMethod = -10,     // gzip CM is not 8
    kMemberEncrypted = -9,      // gzip FLG 0x20
    kMemberContinuation = -8,   // gzip FLG 0x02
    kMemberReservedFlags = -7,  // gzip FLG 0x40 or 0x80
    kMemberNoSignature = -4,    // no accepted signature
};

// The problems reported while expanding, by their message number.
enum : int32_t {
    kProblemCrc = 155,
    kProblemMethod = 156,
    kProblemData = 158,
    kProblemMemory = 160,
    kProblemRead = 161,
    kProblemWrite = 162,
};

struct MemberIo {
    void* context = nullptr;
    uint32_t (*refill)(void* context, uint8_t* buffer, uint32_t capacity) = nullptr;
    // The output, a whole window at a time (and the final part).
    void (*write)(void* context, const uint8_t* data, uint32_t count) = nullptr;
    // A problem found after the header; expansion goes on at the next step.
    void (*problem)(void* context, int32_t message) = nullptr;
};

// Reads the header, expands the data, reads and checks the trailer. A
// problem after the header is passed to io.problem and does not stop the
// call. Returns kMemberOk or a header result. `crc` receives the CRC-32 of
// the output when not null.
int32_t ExpandMember(Inflater& z, const MemberIo& io, uint32_t* crc = nullptr);
