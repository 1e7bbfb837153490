// Assembling a setup executable: the runtime image, the package's stored
// parts, the PackageHeader and the tail.
//
// Parts are appended in order and addressed by their absolute offset in the
// finished file; header words are set as parts land. Finish() adds the
// header (with word 232 = its own offset) and the tail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project.h"

typedef std::vector<uint8_t> Bytes;

struct PackageWriter {
    Bytes image;            // the whole file as it grows
    Bytes header;           // the PackageHeader, big-endian words
    bool hasReserved = false;
    std::string reserved;

    // Starts from the runtime executable's bytes.
    explicit PackageWriter(Bytes runtime);

    // Appends a part and returns its absolute file offset.
    uint32_t AppendPart(const Bytes& part);
    uint32_t Offset() const { return (uint32_t)image.size(); }
    // Sets the big-endian header word at byte offset `at`.
    void SetWord(uint32_t at, uint32_t value);
    // Adds header, offset word, reserved block, reserved length, end markers.
    void Finish();
};

// Big- and little-endian appenders for the parts' own layouts.
void PutU32BE(Bytes& b, uint32_t v);
void PutU32LE(Bytes& b, uint32_t v);
void PutU16LE(Bytes& b, uint16_t v);

// Builds `project` onto `runtimePath` and writes `outPath`. The output is
// written to a temporary name beside it and renamed at the end, so a failed
// build leaves no partial file. Returns false with `error` set on failure.
bool BuildSetup(const Project& project, const std::string& runtimePath, const std::string& outPath,
                std::string& error);

// Resolves, compresses and appends the project's file stream (files_stream.cpp),
// setting header words 188 and 192; `volumes` receives volumes 2, 3, ...
bool AppendFileStream(PackageWriter& w, const Project& project, std::vector<Bytes>& volumes, std::string& error);

bool ReadWholeFile(const std::string& path, Bytes& out);
bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error);
