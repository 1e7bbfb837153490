// A cursor over big-endian package bytes (page templates, the component
// table): every read checks that its bytes are there before it takes them,
// and a failed read leaves the cursor where it was, so a reader refuses a
// cut or lying record at the field where it goes wrong.
#pragma once

#include <cassert>
#include <cstdint>

#include "foundation/byte_string.h"

struct BigEndianReader {
    const ByteString& data;
    uint32_t pos;

    uint32_t Left() const { return data.Length - pos; }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = data.ReadU32BE(pos);
        pos += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = (int32_t)u;
        return true;
    }
    bool U16(uint16_t& v) {
        if (Left() < 2) return false;
        v = (uint16_t)data.ReadU16BE(pos);
        pos += 2;
        return true;
    }
    // u32 length and that many bytes.
    bool Text(ByteString& out) {
        if (Left() < 4) return false;
        uint32_t n = data.ReadU32BE(pos);
        if (n > Left() - 4) return false;
        out.AssignBytes(data.Data + pos + 4, n);
        pos += 4 + n;
        return true;
    }
    // A count of records of at least `minBytes` each: false when the bytes
    // left cannot hold that many.
    bool Count(uint32_t& n, uint32_t minBytes) {
        assert(minBytes > 0);
        if (!U32(n)) return false;
        return n <= Left() / minBytes;
    }
};
