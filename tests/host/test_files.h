// Small file helpers of the host tests: a private temporary folder per test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

// Gives tests a throwaway folder and whole-file byte access. The constructor creates the folder,
// and the destructor deletes it with everything inside when the test leaves scope.
struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/zelvan-test-XXXXXX";
        // mkdtemp overwrites the X characters in place, so t must be a writable array.
        path = mkdtemp(t);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

inline void WriteFile(const std::string& p, const std::vector<uint8_t>& d) {
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!d.empty()) std::fwrite(d.data(), 1, d.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> ReadFile(const std::string& p) {
    std::vector<uint8_t> d;
    FILE* f = std::fopen(p.c_str(), "rb");
    // A file that cannot be opened reads as empty; FileExists tells the two apart.
    if (!f) return d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    return d;
}

inline bool FileExists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}
