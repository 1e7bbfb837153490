// Dialog templates written byte by byte from the format table of
// wizard/template.h (big-endian, "RTT", version, bindings from version 3,
// nine header words, font, caption, controls with the version 1 extra word
// and the version 5 action word). Shared by the reader's tests and the
// builder's, which must accept exactly what the setup reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/byte_string.h"

namespace templatebytes {

struct Bytes {
    std::string b;
    Bytes& Raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back((char)(v >> s));
        return *this;
    }
    Bytes& U16(uint16_t v) {
        b.push_back((char)(v >> 8));
        b.push_back((char)v);
        return *this;
    }
    Bytes& Text(const std::string& t) { return U32((uint32_t)t.size()).Raw(t); }
    ByteString Get() const { return ByteString::FromBytes(b.data(), (uint32_t)b.size()); }
};

struct ControlSpec {
    uint32_t style, exStyle, kind, subtype, id;
    int32_t x, y, w, h;
    uint32_t text, back, action;
    std::string caption;
    int32_t image;
};

const ControlSpec kList = {0x50A00001, 0, 7, 0, 1001, 10, 20, 200, 100, 0x123456, 0x654321, 0x30002, "a\r\nb", -2};
const ControlSpec kBrowse = {0x50010000, 0x80000000, 2, 0, 1002, 220, 20, 75, 23, 0x1000000, 0x4000000,
                             0x03EB0001, "Browse...", -1};

// A template of `version` with one binding and the two controls above.
inline Bytes Template(uint32_t version, const std::vector<ControlSpec>& controls = {kList, kBrowse},
                      const std::string& caption = "Setup") {
    Bytes t;
    t.Raw("RTT").U32(version);
    if (version >= 3) t.U32(1).Text("<Folder>").U32(1001);
    t.U32(0x90C80000).U32(0x00000008).U32(0x80000000).U32(77).U32(4).U32((uint32_t)-5).U32(7).U32(500).U32(418);
    t.U16(8).U16(3).Text("Tahoma").Text(caption);
    t.U32((uint32_t)controls.size());
    for (const ControlSpec& c : controls) {
        t.U32(c.style).U32(c.exStyle).U32(c.kind).U32(c.subtype);
        if (version == 1) t.U32(0xDEADBEEF);
        t.U32(c.id).U32((uint32_t)c.x).U32((uint32_t)c.y).U32((uint32_t)c.w).U32((uint32_t)c.h);
        t.U32(c.text).U32(c.back);
        if (version >= 5) t.U32(c.action);
        t.Text(c.caption).U32((uint32_t)c.image);
    }
    return t;
}

}  // namespace templatebytes
