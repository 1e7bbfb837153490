// A writer of DEFLATE bits for tests that build streams by hand: values go
// LSB first (Bits), Huffman codes MSB first (Code), as RFC 1951 3.1.1 says.
#pragma once
#include <cstdint>
#include <vector>

struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0, n = 0;
    void Bits(uint32_t v, uint32_t count) {
        for (uint32_t i = 0; i < count; i++) Bit((v >> i) & 1);
    }
    void Code(uint32_t code, uint32_t len) {
        for (uint32_t i = len; i-- > 0;) Bit((code >> i) & 1);
    }
    void Bit(uint32_t b) {
        acc |= b << n;
        if (++n == 8) {
            out.push_back((uint8_t)acc);
            acc = n = 0;
        }
    }
    void Align() {
        while (n) Bit(0);
    }
    std::vector<uint8_t> Done() {
        Align();
        return out;
    }
};
