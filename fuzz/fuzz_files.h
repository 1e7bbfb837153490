// Scratch files for the fuzz targets that read through file paths (the
// package, volumes, logs): one private folder per process, removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzfiles {

// The process's scratch folder (made on first use).
inline const std::string& Folder() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/zelvan-fuzz.XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) std::abort();
        std::string s(d);
        static std::string keep = s;
        std::atexit([] { std::string cmd = "rm -rf '" + keep + "'"; (void)!std::system(cmd.c_str()); });
        return s;
    }();
    return dir;
}

// Path of `name` inside the scratch folder.
inline std::string Path(const char* name) { return Folder() + "/" + name; }

// Writes `size` bytes to `name` (replacing it); returns its path.
inline std::string Write(const char* name, const uint8_t* data, size_t size) {
    std::string p = Path(name);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return p;
}

// Removes `name` when it exists.
inline void Remove(const char* name) { std::remove(Path(name).c_str()); }

}  // namespace fuzzfiles
