// The package image: byte appenders, the sink, PackageWriter, ReadWholeFile.
#include "write/package_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format/package_layout.h"
#include "os/os_files.h"

void PutU32BE(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)(v >> 24));
    b.push_back((uint8_t)(v >> 16));
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// Least significant byte first: 0x12345678 becomes 78 56 34 12. The words after the header in
// Finish use this order, the header words the opposite one.
void PutU32LE(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)(v >> 16));
    b.push_back((uint8_t)(v >> 24));
}

void PutU16LE(Bytes& b, uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// Appends `n` bytes; with a file, the buffer goes out whenever it is full.
void Sink::Append(const uint8_t* data, size_t n) {
    if (file && n >= kFlushSize) {  // large parts go straight to the file
        // Bytes still in the buffer come earlier in the package, so they must reach the file
        // before this part does.
        Flush();
        if (!failed && std::fwrite(data, 1, n, file) != n) {
            failed = true;
            error = errno;
        }
        // Counted even after a failed write, so offsets stay consistent until a Flush result is
        // checked.
        flushed += n;
        return;
    }
    image.insert(image.end(), data, data + n);
    if (file && image.size() >= kFlushSize) Flush();
}

int Sink::ByteAt(uint64_t at) {
    if (at >= Size()) return -1;
    // With 1000 bytes flushed, offset 1020 is image[20]; offsets below 1000 have left the buffer
    // and are read back from the file.
    if (at >= flushed) return image[at - flushed];
    uint8_t b;
    if (!ReadByteAt(file, at, b)) return -1;
    return b;
}

bool Sink::Release() {
    bool ok = Flush();
    // Swapping with an empty vector frees the memory, which clear() would keep. Without a file the
    // image is the only copy and stays.
    if (file) Bytes().swap(image);
    return ok;
}

// Writes the buffer to the file (nothing to do in memory). False once any
// write has failed; the buffer is emptied either way, so a failed sink
// never grows.
bool Sink::Flush() {
    if (!file || image.empty()) return !failed;
    if (!failed && std::fwrite(image.data(), 1, image.size(), file) != image.size()) {
        failed = true;
        error = errno;
    }
    flushed += image.size();
    image.clear();
    return !failed;
}

// The header starts zeroed, so a word that is not set is stored as 0. A failed write of the
// runtime is remembered in the sink and shows at a later Flush.
PackageWriter::PackageWriter(Bytes runtime, FILE* file) : header(layout::hdr::kLength, 0) {
    sink.image = std::move(runtime);
    sink.file = file;
    if (file) sink.Flush();
}

uint32_t PackageWriter::AppendPart(const Bytes& part) {
    // Taken before the append, when the end of the data is where the part will start.
    uint32_t at = Offset();
    sink.Append(part.data(), part.size());
    return at;
}

void PackageWriter::SetWord(uint32_t at, uint32_t value) {
    if (header.size() < at + 4) header.resize(at + 4, 0);
    header[at] = (uint8_t)(value >> 24);
    header[at + 1] = (uint8_t)(value >> 16);
    header[at + 2] = (uint8_t)(value >> 8);
    header[at + 3] = (uint8_t)value;
}

void PackageWriter::Finish() {
    uint32_t headerOffset = Offset();
    // Must precede the copy into `tail`; a word set after that would not reach the file.
    SetWord(layout::hdr::kSelfOffset, headerOffset);
    Bytes tail = header;
    PutU32LE(tail, headerOffset);
    if (hasReserved) {
        tail.insert(tail.end(), reserved.begin(), reserved.end());
        PutU32LE(tail, (uint32_t)reserved.size());
    } else {
        // Without a block, this marker stands where the length would, so 16 bytes follow the
        // header; a 10-byte block makes it 26.
        PutU32LE(tail, layout::kNoReservedBlock);
    }
    PutU32LE(tail, layout::kEndMarker1);
    PutU32LE(tail, layout::kEndMarker2);
    sink.Append(tail.data(), tail.size());
}

bool ReadWholeFile(const std::string& path, Bytes& out) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    out.clear();
    uint64_t size;
    // The size only saves reallocations; the loop reads to the end of the file whatever it says.
    if (OpenFileSize(f, size)) out.reserve((size_t)size);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 at the end and on an error alike; ferror tells them apart. After a failure
    // `out` may hold part of the file.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
