// A gzip member expanded from memory through the member layer, for the
// codec's tests: every write call's size, the output and the problems the
// codec reported.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codec/inflate.h"
#include "codec/member.h"

struct MemSource {
    const std::vector<uint8_t>* data;
    size_t at;
    std::vector<uint32_t> writes;
    std::vector<uint8_t> out;
    std::vector<int32_t> problems;
};
inline uint32_t MemRefill(void* c, uint8_t* buf, uint32_t cap) {
    MemSource* m = (MemSource*)c;
    size_t n = std::min<size_t>(cap, m->data->size() - m->at);
    std::memcpy(buf, m->data->data() + m->at, n);
    m->at += n;
    return (uint32_t)n;
}
inline void MemWrite(void* c, const uint8_t* d, uint32_t n) {
    MemSource* m = (MemSource*)c;
    m->writes.push_back(n);
    m->out.insert(m->out.end(), d, d + n);
}
inline void MemProblem(void* c, int32_t message) { ((MemSource*)c)->problems.push_back(message); }

// Expands the member `stream`; the member layer's result goes to *result.
inline MemSource ExpandFromMemory(const std::vector<uint8_t>& stream, int32_t* result) {
    MemSource m{&stream, 0, {}, {}, {}};
    MemberIo io;
    io.context = &m;
    io.refill = MemRefill;
    io.write = MemWrite;
    io.problem = MemProblem;
    *result = ExpandMember(CodecState(), io);
    return m;
}
