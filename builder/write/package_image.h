// The setup executable as it is assembled: the runtime image, the parts
// appended to it and the PackageHeader (PackageWriter), and the byte
// appenders of the parts' own layouts. Every part of the package
// (language sets, resources, the uninstaller, the file stream) writes
// through it; package_writer.h is the build that calls them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// Where written bytes go. Without `file` everything stays in `image`; with
// one, `image` is a buffer that is written out whenever it reaches
// kFlushSize. A write error is kept in `failed` (errno in `error`) and
// checked by Flush().
struct Sink {
    static const size_t kFlushSize = 1 << 20;
    Bytes image;
    FILE* file = nullptr;
    std::string path;      // for messages
    uint64_t flushed = 0;  // bytes already in `file`
    bool failed = false;
    int error = 0;

    uint64_t Size() const { return flushed + image.size(); }
    void Append(const uint8_t* data, size_t n);
    // Writes `image` to `file`; false after any write error.
    bool Flush();
    // The byte at offset `at` (< Size()) of what was written, or -1 when it
    // cannot be read back.
    int ByteAt(uint64_t at);
    // Flush() and, with a file, gives the buffer's memory back.
    bool Release();
};

struct PackageWriter {
    Sink sink;              // the whole file as it grows
    Bytes header;           // the PackageHeader, big-endian words
    bool hasReserved = false;
    std::string reserved;

    // Starts from the runtime executable's bytes, in memory (`file` null) or
    // written to `file`.
    explicit PackageWriter(Bytes runtime, FILE* file = nullptr);

    // Appends a part and returns its absolute file offset.
    uint32_t AppendPart(const Bytes& part);
    uint32_t Offset() const { return (uint32_t)sink.Size(); }
    uint64_t Size() const { return sink.Size(); }
    // Sets the big-endian header word at byte offset `at`.
    void SetWord(uint32_t at, uint32_t value);
    // Adds header, offset word, reserved block, reserved length, end markers.
    void Finish();
};

// Big- and little-endian appenders for the parts' own layouts.
void PutU32BE(Bytes& b, uint32_t v);
void PutU32LE(Bytes& b, uint32_t v);
void PutU16LE(Bytes& b, uint16_t v);

bool ReadWholeFile(const std::string& path, Bytes& out);
