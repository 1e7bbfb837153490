// The corpus of the decoding benchmark (bench/codec.sh).
//
//   codec_bench ROOT BUILD DIR
//
// Made here, deterministically: generated text, the project's own source
// files, the project's Windows executables, already-compressed data, and
// 3000 small files. Each corpus is stored as gzip members made by libdeflate
// (level 6), back to back in DIR/N.gz; DIR/index.txt lists them
// ("corpus NAME FILE", then "member OFFSET LENGTH SIZE" per member) for
// bench/decode/decode_bench.cpp, which times the decoders.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "project/files.h"
#include "write/package_writer.h"
#include "foundation/errors.h"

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: codec_bench ROOT BUILD DIR\n");
        return 2;
    }
    std::string root = argv[1], build = argv[2], dir = argv[3];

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

    // One file of members per corpus, and the index that decode_bench reads.
    std::string index;
    for (size_t i = 0; i < corpora.size(); i++) {
        const Corpus& c = corpora[i];
        std::string name = c.name, file = std::to_string(i) + ".gz";
        std::replace(name.begin(), name.end(), ' ', '_');
        index += "corpus " + name + " " + file + "\n";
        Bytes data;
        for (const Bytes& piece : c.pieces) {
            Bytes z = CompressMember(piece, 6, false);
            index += "member " + std::to_string(data.size()) + " " + std::to_string(z.size()) + " " +
                     std::to_string(piece.size()) + "\n";
            data.insert(data.end(), z.begin(), z.end());
        }
        std::string err;
        if (!WriteFileAtomically(dir + "/" + file, data, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 1;
        }
    }
    std::string err;
    if (!WriteFileAtomically(dir + "/index.txt", Bytes(index.begin(), index.end()), err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    return 0;
}
