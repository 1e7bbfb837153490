// Decoding speed of the runtime's codec against zlib and libdeflate.
//
//   codec_bench ROOT BUILD [REPEATS]
//
// The corpus is made here, deterministically: generated text, the project's
// own source files, the project's Windows executables, already-compressed
// data, and 3000 small files. Each is stored as gzip members made by
// libdeflate (level 6) in one file. Decoders:
//   codec       DecompressToFile from that file to /dev/null: the runtime's
//               code with its 32 KB input buffer, 32 KB window and CRC.
//   zlib        inflate with 32 KB input reads from the file and 32 KB output
//               writes to /dev/null (CRC checked by zlib). Like the codec it
//               opens the package file and creates the destination for each
//               member, so both do the same file work per member.
//   libdeflate  libdeflate_gzip_decompress of each whole member in memory.
// Prints MB/s of output per corpus and over all, then the ratios.
#include <dirent.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/decompress.h"
#include "engine/file_stream.h"
#include "files.h"
#include "package_writer.h"
#include "foundation/errors.h"
#include "foundation/setup_state.h"

namespace {

struct Corpus {
    std::string name;
    std::vector<Bytes> pieces;  // each becomes one gzip member
};

Bytes Text(size_t n) {
    std::mt19937 rng(42);
    std::vector<std::string> words;
    const char* syll[] = {"in", "stal", "ler", "vol", "ume", "win", "dow", "file", "da", "ta", "ar", "chive",
                          "set", "up", "re", "gis", "try", "key", "val", "ue", "the", "and", "of", "to"};
    for (int i = 0; i < 4000; i++) {
        std::string w;
        int k = 1 + (int)(rng() % 3);
        while (k--) w += syll[rng() % 24];
        words.push_back(w);
    }
    Bytes out;
    while (out.size() < n) {
        // Zipf-like choice: small indexes far more often.
        double u = std::uniform_real_distribution<double>(0, 1)(rng);
        size_t i = (size_t)(std::pow(u, 3.0) * words.size());
        const std::string& w = words[std::min(i, words.size() - 1)];
        out.insert(out.end(), w.begin(), w.end());
        out.push_back(rng() % 12 == 0 ? '\n' : (rng() % 9 == 0 ? ',' : ' '));
    }
    out.resize(n);
    return out;
}

void Collect(const std::string& dir, const std::vector<std::string>& exts, std::vector<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        if (n == "." || n == "..") continue;
        std::string p = dir + "/" + n;
        struct stat st;
        if (stat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (n != "googletest" && n != "CMakeFiles") Collect(p, exts, out);
        } else {
            for (const std::string& x : exts)
                if (n.size() > x.size() && n.compare(n.size() - x.size(), x.size(), x) == 0) out.push_back(p);
        }
    }
}

Bytes Concat(const std::vector<std::string>& files, size_t atLeast) {
    Bytes out;
    if (files.empty()) return out;
    while (out.size() < atLeast)
        for (const std::string& f : files) {
            Bytes b;
            if (ReadWholeFile(f, b)) out.insert(out.end(), b.begin(), b.end());
        }
    return out;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Member {
    uint32_t offset, length, size;
};

struct Prepared {
    std::string name;
    std::string path;  // all members, back to back
    Bytes file;
    std::vector<Member> members;
    uint64_t outBytes = 0;
};

double RunCodec(const Prepared& p) {
    double t = Now();
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = p.path.c_str();
    for (const Member& m : p.members) {
        SetSingleVolumeLimit(m.offset + m.length);
        if (DecompressToFile(p.path.c_str(), "/dev/null", m.offset) != 0) {
            std::fprintf(stderr, "codec failed\n");
            std::exit(1);
        }
    }
    return Now() - t;
}

double RunZlib(const Prepared& p) {
    static uint8_t in[32768], out[32768];
    double t = Now();
    for (const Member& m : p.members) {
        int fd = open(p.path.c_str(), O_RDONLY);
        int devnull = open("/dev/null", O_RDWR | O_CREAT | O_TRUNC, 0644);
        z_stream s{};
        inflateInit2(&s, 31);
        uint32_t at = m.offset, end = m.offset + m.length;
        int r = Z_OK;
        while (r != Z_STREAM_END) {
            if (s.avail_in == 0) {
                uint32_t n = std::min<uint32_t>(sizeof(in), end - at);
                ssize_t got = pread(fd, in, n, at);
                if (got <= 0) break;
                at += (uint32_t)got;
                s.next_in = in;
                s.avail_in = (uInt)got;
            }
            s.next_out = out;
            s.avail_out = sizeof(out);
            r = inflate(&s, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) {
                std::fprintf(stderr, "zlib failed\n");
                std::exit(1);
            }
            if (write(devnull, out, sizeof(out) - s.avail_out) < 0) std::exit(1);
        }
        inflateEnd(&s);
        close(fd);
        close(devnull);
    }
    return Now() - t;
}

double RunLibdeflate(const Prepared& p, Bytes& scratch) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    double t = Now();
    for (const Member& m : p.members) {
        size_t actual;
        if (libdeflate_gzip_decompress(d, p.file.data() + m.offset, m.length, scratch.data(), scratch.size(),
                                       &actual) != LIBDEFLATE_SUCCESS) {
            std::fprintf(stderr, "libdeflate failed\n");
            std::exit(1);
        }
    }
    double e = Now() - t;
    libdeflate_free_decompressor(d);
    return e;
}

}  // namespace

// The codec ends a setup through the exit path on damage (a CRC mismatch in
// silent mode); for the benchmark that is a failure, whatever the setup's
// exit-code convention says.
void FailOnExitPath(uint32_t) {
    std::fprintf(stderr, "codec_bench: the codec ended the run (damaged data or a failed write)\n");
    std::fflush(stderr);
    std::_Exit(1);
}

int main(int argc, char** argv) {
    SetExitHook(FailOnExitPath);
    if (argc < 3) {
        std::fprintf(stderr, "usage: codec_bench ROOT BUILD [REPEATS]\n");
        return 2;
    }
    std::string root = argv[1], build = argv[2];
    int repeats = argc > 3 ? std::atoi(argv[3]) : 5;
    g_Setup.Silent = 1;

    std::vector<Corpus> corpora;
    corpora.push_back({"text", {Text(8 << 20)}});
    std::vector<std::string> src;
    Collect(root + "/runtime", {".cpp", ".h"}, src);
    Collect(root + "/builder", {".cpp", ".h"}, src);
    Collect(root + "/tests", {".cpp", ".h", ".sh"}, src);
    corpora.push_back({"source", {Concat(src, 4 << 20)}});
    std::vector<std::string> exes;
    Collect(build + "/win", {".exe"}, exes);
    corpora.push_back({"executables", {Concat(exes, 6 << 20)}});
    {
        // Already compressed: gzip members of generated text, stored again.
        Bytes packed;
        for (int i = 0; packed.size() < (4u << 20); i++) {
            Bytes t = Text(1 << 20);
            for (size_t k = 0; k < t.size(); k++) t[k] ^= (uint8_t)(k * 131 + i);  // no two alike
            Bytes z = CompressMember(t, 9, true);
            packed.insert(packed.end(), z.begin(), z.end());
        }
        corpora.push_back({"compressed", {packed}});
    }
    {
        Corpus small{"small members", {}};
        std::mt19937 rng(7);
        Bytes text = Text(4 << 20);
        size_t at = 0;
        for (int i = 0; i < 3000; i++) {
            size_t n = 200 + rng() % 4000;
            if (at + n > text.size()) at = 0;
            small.pieces.emplace_back(text.begin() + at, text.begin() + at + n);
            at += n;
        }
        corpora.push_back(small);
    }

    char dirTemplate[] = "/tmp/codec-bench-XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    std::vector<Prepared> prepared;
    size_t largest = 0;
    for (const Corpus& c : corpora) {
        Prepared p;
        p.name = c.name;
        p.path = dir + "/" + std::to_string(prepared.size()) + ".gz";
        for (const Bytes& piece : c.pieces) {
            Bytes z = CompressMember(piece, 6, false);
            p.members.push_back({(uint32_t)p.file.size(), (uint32_t)z.size(), (uint32_t)piece.size()});
            p.file.insert(p.file.end(), z.begin(), z.end());
            p.outBytes += piece.size();
            largest = std::max(largest, piece.size());
        }
        std::string err;
        if (!WriteFileAtomically(p.path, p.file, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 1;
        }
        prepared.push_back(std::move(p));
    }
    Bytes scratch(largest + 64);

    double total[3] = {0, 0, 0};
    uint64_t totalOut = 0;
    std::printf("%-14s %10s %10s %12s %12s %12s\n", "corpus", "in (KB)", "out (KB)", "codec MB/s", "zlib MB/s",
                "libdeflate MB/s");
    const char* only = std::getenv("CODEC_BENCH_ONLY");  // one corpus, for tuning
    for (const Prepared& p : prepared) {
        if (only && p.name != only) continue;
        double best[3] = {1e30, 1e30, 1e30};
        const char* which = std::getenv("CODEC_BENCH_DECODER");  // codec, zlib or libdeflate alone
        for (int r = 0; r < repeats; r++) {
            if (!which || !std::strcmp(which, "codec")) best[0] = std::min(best[0], RunCodec(p));
            if (!which || !std::strcmp(which, "zlib")) best[1] = std::min(best[1], RunZlib(p));
            if (!which || !std::strcmp(which, "libdeflate")) best[2] = std::min(best[2], RunLibdeflate(p, scratch));
        }
        double mb = (double)p.outBytes / 1e6;
        std::printf("%-14s %10zu %10llu %12.1f %12.1f %12.1f\n", p.name.c_str(), p.file.size() / 1024,
                    (unsigned long long)p.outBytes / 1024, mb / best[0], mb / best[1], mb / best[2]);
        for (int k = 0; k < 3; k++) total[k] += best[k];
        totalOut += p.outBytes;
    }
    double mb = (double)totalOut / 1e6;
    std::printf("%-14s %10s %10llu %12.1f %12.1f %12.1f\n", "all", "", (unsigned long long)totalOut / 1024,
                mb / total[0], mb / total[1], mb / total[2]);
    std::system(("rm -rf '" + dir + "'").c_str());
    std::printf("codec/libdeflate: %.2f\n", total[2] / total[0]);
    std::printf("codec/zlib: %.2f\n", total[1] / total[0]);
    return 0;
}
