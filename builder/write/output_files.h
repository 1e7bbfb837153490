// The files a build writes: OUT.exe and its volumes, each under a temporary
// name until the whole set is complete (OutputSet), the registry of those
// names for the signal and out-of-memory handlers, and what a finished
// build reports. The build (package_writer.cpp) and the file stream
// writer (files_stream.cpp) both write through it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "write/package_image.h"

// What a finished build reports (printed by the caller after success).
struct BuildSummary {
    uint32_t files = 0;
    uint64_t bytesIn = 0, bytesOut = 0;
    uint32_t volumes = 1;
    uint64_t setupSize = 0;
    double seconds = 0;
};

// The output files of one build: OUT.exe and its volumes OUT.002, ...,
// each written to a temporary name beside it (NAME.partial.XXXXXX) and put
// in place only when the whole set is complete (Commit). A set that is not
// committed removes its temporary files (Discard, also on SIGINT and SIGTERM
// through RemovePartialFiles). Paths that are inputs of the build (`inputs`,
// compared by device and inode) and existing paths that are not regular
// files are refused.
struct OutputSet {
    std::string outPath;
    std::vector<std::pair<uint64_t, uint64_t>> inputs;  // (device, inode) of every input
    std::vector<std::string> temps;                     // temps[0]: OUT.exe, temps[i]: volume i + 1
    std::vector<FILE*> files;

    // Checks the final name of volume `number` (1: OUT.exe) and opens its
    // temporary file. Null with `error` set on failure.
    FILE* Open(uint32_t number, std::string& error);
    // Closes every file, renames the volumes and then OUT.exe into place and
    // removes volumes of an earlier build beyond the new last one.
    bool Commit(std::string& error);
    // Closes and removes every temporary file.
    void Discard();
};

// The (device, inode) of `path` into `out`; false when it does not exist.
bool FileIdentity(const std::string& path, std::pair<uint64_t, uint64_t>& out);

// Removes the temporary files of every open OutputSet. Async-signal-safe:
// the signal handlers and the out-of-memory handler of main.cpp call it.
void RemovePartialFiles();
// Out of memory: removes the partial files, says so on standard error and
// ends the process with exit code 1.
[[noreturn]] void OutOfMemory();

// Writes `data` to `path` through a temporary file beside it.
bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error);
