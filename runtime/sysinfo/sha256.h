// SHA-256 of a byte stream (FIPS 180-4), fed in pieces of any size. The
// prerequisite step checks a downloaded installer with it against the digest
// the package stores before the file is run.
#pragma once

#include <cstdint>

struct Sha256 {
    uint32_t State[8];
    uint64_t Length = 0;   // bytes fed so far
    uint8_t Block[64];
    uint32_t Used = 0;     // bytes waiting in Block

    Sha256();
    // Feeds `n` bytes.
    void Update(const void* data, uint32_t n);
    // The digest of everything fed; the object must not be fed afterwards.
    void Finish(uint8_t digest[32]);
};

// The digest of one buffer.
void Sha256Of(const void* data, uint32_t n, uint8_t digest[32]);
// Reads 64 hexadecimal digits (either case) into `digest`. False for any
// other text (wrong length, a character that is no hex digit).
bool ParseSha256Hex(const char* text, uint8_t digest[32]);
// Writes the digest as 64 lowercase hex digits and a NUL into `out`.
void FormatSha256Hex(const uint8_t digest[32], char out[65]);
