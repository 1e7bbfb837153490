// Building the file stream: sources resolved, data compressed on every core
// (each file is its own gzip member, so the output does not depend on the
// thread count), entries laid out over volumes.
#include <dirent.h>
#include <fnmatch.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "fields.h"
#include "files.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "format/path_permutation.h"
#include "package_writer.h"
#include "pe_version.h"

namespace {

// Turns file specs into the bytes of the package's file stream. AppendFileStream runs the steps in
// order: ResolveFileSpecs expands globs and folders into single files, BuildFileStream has worker
// threads run Prepare on each of them, then lays the results out one after another over the
// volumes. Prepare yields an entry's header and its data, mostly a gzip member from CompressMember
// or StoredMember. The threads share only atomic counters and a vector with one slot per file, and
// the layout starts after they are joined, so the order of entries is that of the resolved list.
bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// stat follows symbolic links, so a link to a regular file counts as one, while a dangling link or
// a pipe does not.
bool IsFile(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// readdir gives names in no fixed order; sorting them makes the order of entries repeatable. A
// folder that cannot be opened looks like an empty one, and ResolveFileSpecs then reports that
// nothing was found.
std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file under `dir`, as paths relative to it ('/' separated), sorted.
void Walk(const std::string& dir, const std::string& rel, std::vector<std::string>& out) {
    // Sorting is per folder, with subfolders entered in place: the names "a" and "a.txt" give
    // "a/x" before "a.txt", though a plain sort of the full paths would swap them.
    for (const std::string& n : List(dir + (rel.empty() ? "" : "/" + rel))) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        std::string full = dir + "/" + r;
        if (IsDir(full))
            Walk(dir, r, out);
        else if (IsFile(full))
            out.push_back(r);
    }
}

std::string Backslashes(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Adds the separator only when it is missing, so a glob or folder source may have a target without
// a final backslash: "<InstallDir>\bin" and "sub/a.dll" give "<InstallDir>\bin\sub\a.dll".
std::string JoinTarget(const std::string& folder, const std::string& rel) {
    std::string f = folder;
    if (!f.empty() && f.back() != '\\') f += '\\';
    return f + Backslashes(rel);
}

void PutU64LE(Bytes& b, uint64_t v) {
    PutU32LE(b, (uint32_t)v);
    PutU32LE(b, (uint32_t)(v >> 32));
}

// A FILETIME counts 100 ns ticks from 1601, and 11644473600 seconds lie between that and the Unix
// epoch. Time 0 gives 116444736000000000.
uint64_t FileTimeOf(time_t t) { return ((uint64_t)t + 11644473600ull) * 10000000ull; }

struct Prepared {
    Bytes header;  // header, conditions and permuted path (volume table added at layout)
    // A gzip member, the plain bytes (Raw), or for an external entry its path on the media. Empty
    // for an empty source.
    Bytes data;
    // Stays 0 for an external entry, which therefore adds nothing to the progress or to bytesIn.
    uint64_t sourceSize = 0;
    std::string error;
};

// The order of these writes is the format. The fixed part takes 64 bytes; a 20-character target
// with nonzero condition flags and no comparisons makes it 64 + 4 + 20 = 88.
Bytes EntryHead(const ResolvedFile& f, uint32_t flags, uint64_t mtime, const PeVersion& v, uint32_t dataSize) {
    const FileSpec& s = *f.spec;
    Bytes h;
    PutU32LE(h, s.componentIndex);
    PutU32LE(h, s.installTypes);
    PutU32LE(h, flags);
    PutU32LE(h, s.attributeFlags);
    // The source's modification time goes into both time fields. It is 0 for an external entry or
    // when stat failed.
    PutU64LE(h, mtime);
    PutU64LE(h, mtime);
    PutU32LE(h, v.fileVersionMS);
    PutU32LE(h, v.fileVersionLS);
    PutU32LE(h, v.translation);
    PutU32LE(h, (uint32_t)f.target.size());
    // Lies at offset 48, after the fields above. BuildFileStream overwrites it at
    // layout::fe::kVolumeCount, so a field inserted before it must move that constant as well.
    PutU32LE(h, 0);  // VolumeCount, set at layout
    PutU32LE(h, dataSize);
    PutU32LE(h, s.registerOrder);
    PutU32LE(h, s.conditionFlags);
    // With flags of 0 not even the count is written, so a reader must test the flags before it
    // expects one.
    if (s.conditionFlags) {
        PutU32LE(h, (uint32_t)s.conditions.size());
        for (const ConditionSpec& c : s.conditions) {
            PutU32LE(h, (uint32_t)c.left.size());
            h.insert(h.end(), c.left.begin(), c.left.end());
            PutU32LE(h, c.op);
            PutU32LE(h, (uint32_t)c.right.size());
            h.insert(h.end(), c.right.begin(), c.right.end());
        }
    }
    // One byte in, one byte out, so the length written above still holds. The target is already in
    // the ANSI code page here.
    for (char c : f.target) h.push_back(PermuteByte((uint8_t)c));
    return h;
}

// Runs on the worker threads, so it writes to nothing but its own p and reports failure through
// p.error.
void Prepare(const ResolvedFile& f, const FileDataOptions& o, Prepared& p) {
    const FileSpec& s = *f.spec;
    uint32_t flags = s.fileFlags | (s.overwriteMode << layout::kFileOverwriteShift);
    PeVersion v;
    uint64_t mtime = 0;
    if (s.storage == FileSpec::External) {
        flags |= layout::kFileExternal;
        p.data.assign(f.sourcePath.begin(), f.sourcePath.end());
    } else {
        Bytes raw;
        if (!ReadWholeFile(f.sourcePath, raw)) {
            p.error = f.sourcePath + ": cannot read";
            return;
        }
        // The size must fit 32 bits: it is passed to zlib as a uInt and stored in the gzip trailer
        // as a 32-bit word.
        if (raw.size() > 0xFFFFFFFFull) {
            p.error = f.sourcePath + ": larger than 4 GiB";
            return;
        }
        struct stat st;
        if (stat(f.sourcePath.c_str(), &st) == 0) mtime = FileTimeOf(st.st_mtime);
        // The version and the size are taken before the Raw branch moves raw away.
        ReadPeVersion(raw, v);
        p.sourceSize = raw.size();
        if (s.storage == FileSpec::Raw) {
            flags |= layout::kFileStored;  // no checksum: asked for by the project
            p.data = std::move(raw);
        } else if (!raw.empty()) {
            // Stored, or compressed data that does not get smaller: stored
            // blocks in a gzip member, so the installed bytes are still
            // checked against the CRC.
            if (s.storage == FileSpec::Compressed)
                p.data = CompressMember(raw, s.level >= 0 ? s.level : o.level, o.useZlib);
            // p.data is empty here when the entry asked for Stored, which skips the compressor, or
            // when the compressor returned nothing. On equal sizes the compressed member is kept.
            if (p.data.empty() || p.data.size() > StoredMemberSize(raw.size())) p.data = StoredMember(raw);
        }
    }
    // Comes last because the header carries the data's final size. An empty source has no member
    // at all, only a size of 0.
    p.header = EntryHead(f, flags, mtime, v, (uint32_t)p.data.size());
}

// Units are powers of 1024: 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
std::string Human(double bytes) {
    char b[32];
    if (bytes >= 1048576)
        std::snprintf(b, sizeof(b), "%.1f MB", bytes / 1048576);
    else
        std::snprintf(b, sizeof(b), "%.1f KB", bytes / 1024);
    return b;
}

}  // namespace

// Wraps data uncompressed in a gzip member: a 10-byte header, 5 bytes before each block and an
// 8-byte trailer. 100 bytes fit one block and become 10 + 5 + 100 + 8 = 123.
Bytes StoredMember(const Bytes& data) {
    // RFC 1952 header: ID1 ID2, CM 8, FLG 0, MTIME 0, XFL 0, OS 255 (unknown).
    static const uint8_t kHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    Bytes out(kHeader, kHeader + sizeof(kHeader));
    out.reserve(StoredMemberSize(data.size()));
    size_t at = 0;
    // The body runs once even for empty data, since a deflate stream needs a final block. The
    // result is then 23 bytes.
    do {
        size_t n = std::min<size_t>(data.size() - at, kStoredBlockMax);
        // True also when the data ends exactly at a full block, so no empty block follows it.
        bool last = at + n == data.size();
        // Each block starts on a byte: BFINAL in bit 0, BTYPE 00 in bits 1-2,
        // the rest of the byte padding; then LEN and NLEN, little-endian.
        out.push_back(last ? 1 : 0);
        PutU16LE(out, (uint16_t)n);
        // NLEN is the ones' complement of LEN, which decoders check: 5 bytes give 05 00 FA FF.
        PutU16LE(out, (uint16_t)~n);
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        at += n;
    } while (at < data.size());
    // Both trailer words describe the uncompressed data: its CRC-32, then its length.
    PutU32LE(out, (uint32_t)crc32(crc32(0, nullptr, 0), data.data(), (uInt)data.size()));
    PutU32LE(out, (uint32_t)data.size());
    return out;
}

// Makes one complete gzip member with either library. The compressor state is created and freed
// within the call, so the workers can run this side by side.
Bytes CompressMember(const Bytes& data, int level, bool useZlib) {
    Bytes out;
    if (useZlib) {
        // The project accepts levels up to 12, which libdeflate knows; zlib stops at 9.
        if (level > 9) level = 9;
        z_stream s{};
        // 31 is 15 for a 32 KB window plus 16, which makes zlib write a gzip header and trailer
        // instead of its own.
        deflateInit2(&s, level, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
        out.resize(deflateBound(&s, data.size()) + 32);
        s.next_in = (Bytef*)data.data();
        s.avail_in = (uInt)data.size();
        s.next_out = out.data();
        s.avail_out = (uInt)out.size();
        // A single call is enough because out was sized from deflateBound. total_out then gives
        // the true length.
        deflate(&s, Z_FINISH);
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    out.resize(libdeflate_gzip_compress_bound(c, data.size()));
    // libdeflate returns 0 when the output does not fit, which leaves out empty; Prepare then
    // falls back to a stored member.
    out.resize(libdeflate_gzip_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Swaps the last three characters for three digits, so the name needs a three-letter extension:
// "setup.exe" with 2 gives "setup.002".
std::string VolumePath(const std::string& exePath, uint32_t n) {
    char d[4] = {(char)('0' + n / 100 % 10), (char)('0' + n / 10 % 10), (char)('0' + n % 10), 0};
    return exePath.substr(0, exePath.size() >= 3 ? exePath.size() - 3 : 0) + d;
}

// Each result points at its FileSpec, so specs must outlive out and must not be resized meanwhile.
bool ResolveFileSpecs(const std::vector<FileSpec>& specs, const std::string& projectDir,
                      std::vector<ResolvedFile>& out, std::string& error) {
    out.clear();
    for (const FileSpec& s : specs) {
        if (s.storage == FileSpec::External) {
            std::string ansi;
            size_t bad = 0;
            if (!ToAnsi(s.source, ansi, bad)) {
                error = s.sourceWhere + s.source + ": the source path has a character the package cannot carry";
                return false;
            }
            // An external source is neither looked up nor expanded here, and its target is taken
            // as written, even one that ends in a backslash.
            out.push_back({&s, ansi, s.target});  // the path on the installation media
            continue;
        }
        std::string src = s.source[0] == '/' ? s.source : projectDir + "/" + s.source;
        bool folderTarget = s.target.back() == '\\';
        // A slash is always found: src either starts with one or has one after projectDir.
        size_t slash = src.find_last_of('/');
        std::string last = src.substr(slash + 1);
        size_t before = out.size();
        // Wildcards count in the last part only; in an earlier part they are taken literally.
        // Folders that match are skipped by the IsFile test.
        if (last.find_first_of("*?[") != std::string::npos) {
            std::string dir = src.substr(0, slash);
            for (const std::string& n : List(dir))
                if (fnmatch(last.c_str(), n.c_str(), 0) == 0 && IsFile(dir + "/" + n))
                    out.push_back({&s, dir + "/" + n, JoinTarget(s.target, n)});
        } else if (IsDir(src)) {
            std::vector<std::string> rel;
            Walk(src, "", rel);
            for (const std::string& r : rel) out.push_back({&s, src + "/" + r, JoinTarget(s.target, r)});
            if (rel.empty()) {
                error = s.sourceWhere + s.source + ": the folder holds no files";
                return false;
            }
        } else if (IsFile(src)) {
            out.push_back({&s, src, folderTarget ? JoinTarget(s.target, last) : s.target});
        }
        // Catches a path that does not exist as well as a glob that matched nothing.
        if (out.size() == before) {
            error = s.sourceWhere + s.source + ": no such file";
            return false;
        }
    }
    // Target paths go into the package in the ANSI code page (Windows-1252).
    for (ResolvedFile& f : out) {
        // Done after the expansion so that names found on disk are converted too. The message
        // still needs the original text, hence the separate ansi string.
        std::string ansi;
        size_t bad = 0;
        if (!ToAnsi(f.target, ansi, bad)) {
            error = f.spec->targetWhere + "the target \"" + f.target + "\" (of " + f.sourcePath +
                    ") has a character the package's code page (Windows-1252) lacks";
            return false;
        }
        f.target = ansi;
    }
    return true;
}

// firstOffset is where the stream will start within the executable. The limits written for volume
// 1 count from the executable's start, so the stream is valid only at that offset.
bool BuildFileStream(const std::vector<ResolvedFile>& files, const FileDataOptions& o, uint32_t firstOffset,
                     FileStream& out, std::string& error) {
    out = FileStream();
    // Sized before the threads start, so each worker can fill its own slot without a lock and no
    // slot moves.
    std::vector<Prepared> prepared(files.size());
    unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files, but at least one: 3 files on 8 cores use 3. hardware_concurrency
    // may return 0, which the line above turns into 1.
    if (threads > files.size()) threads = (unsigned)std::max<size_t>(1, files.size());
    std::atomic<size_t> next{0}, done{0};
    std::atomic<uint64_t> doneBytes{0};
    uint64_t totalBytes = 0;
    for (const ResolvedFile& f : files) {
        struct stat st;
        if (f.spec->storage != FileSpec::External && stat(f.sourcePath.c_str(), &st) == 0) totalBytes += (uint64_t)st.st_size;
    }
    auto worker = [&]() {
        // next++ hands each index to exactly one worker. Every worker ends by drawing an index
        // past the end.
        for (size_t i; (i = next++) < files.size();) {
            Prepare(files[i], o, prepared[i]);
            doneBytes += prepared[i].sourceSize;
            done++;
        }
    };
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) pool.emplace_back(worker);
    bool tty = isatty(2);
    // The progress display needs a terminal on stderr; otherwise the code goes straight to the
    // joins.
    while (tty && done < files.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\rfiles %zu/%zu, %s of %s, %s/s   ", (size_t)done, files.size(),
                     Human((double)doneBytes).c_str(), Human((double)totalBytes).c_str(),
                     Human(secs > 0 ? (double)doneBytes / secs : 0).c_str());
    }
    // The slots may be read only after these joins, which also make the workers' writes visible
    // here.
    for (std::thread& t : pool) t.join();
    if (tty) std::fprintf(stderr, "\n");
    // All files have been tried by now, so the error reported is the first in file order,
    // whichever thread failed first.
    for (const Prepared& p : prepared)
        if (!p.error.empty()) {
            error = p.error;
            return false;
        }

    // Layout. Volume 1 holds the stream from firstOffset; a volume is full at
    // volumeSize bytes (volume 1 counted from the start of the executable).
    // Headers are never split, so a volume may exceed the size by one header.
    uint64_t cap = o.volumeSize ? o.volumeSize : UINT64_MAX;
    std::vector<Bytes*> vols;
    vols.push_back(&out.first);
    // Position in the volume's own file. Only volume 1 has other content before the stream.
    auto fileOffset = [&](size_t v) -> uint64_t { return (v == 0 ? firstOffset : 0) + vols[v]->size(); };
    for (size_t i = 0; i < files.size(); i++) {
        Prepared& p = prepared[i];
        size_t v = vols.size() - 1;
        // Find the volume count: header size depends on it.
        uint32_t k = 1;
        std::vector<uint32_t> limits;
        // Each extra volume adds 4 bytes to the table and may push out more data, so k is raised
        // until it agrees. It never shrinks, so this ends. With cap 1000, offset 500, a 100-byte
        // header and 1000 bytes of data, k = 1 leaves room for 396 and needs two limits; k = 2
        // leaves 392 and gives 1000 and 608.
        for (;;) {
            limits.clear();
            uint64_t pos = fileOffset(v) + p.header.size() + 4ull * k;
            uint64_t left = p.data.size();
            // The test keeps the unsigned subtraction from wrapping when the header already passes
            // the cap. Room is then 0 and all the data goes to later volumes.
            uint64_t room = pos < cap ? cap - pos : 0;
            uint64_t part = std::min(left, room);
            // The first limit is the end offset of the data in the current volume. Later volumes
            // start with this data, so there the length is the end offset too.
            limits.push_back((uint32_t)(pos + part));
            left -= part;
            while (left) {
                part = std::min<uint64_t>(left, cap);
                limits.push_back((uint32_t)part);
                left -= part;
            }
            if (limits.size() == k) break;
            k = (uint32_t)limits.size();
        }
        // Comes before anything is written for this entry, and refuses offsets that the 32-bit
        // limits could not hold.
        if (k > layout::kMaxVolumeCount || fileOffset(v) + p.header.size() + 4ull * k + p.data.size() > 0xFFFFFFFFull) {
            error = files[i].sourcePath + ": the package needs too many volumes or a volume over 4 GiB";
            return false;
        }
        Bytes& head = p.header;
        uint32_t at = layout::fe::kVolumeCount;
        head[at] = (uint8_t)k;
        head[at + 1] = (uint8_t)(k >> 8);
        head[at + 2] = (uint8_t)(k >> 16);
        head[at + 3] = (uint8_t)(k >> 24);
        Bytes& cur = *vols[v];
        cur.insert(cur.end(), head.begin(), head.end());
        for (uint32_t l : limits) PutU32LE(cur, l);
        uint64_t consumed = 0;
        for (uint32_t j = 0; j < k; j++) {
            Bytes& vol = *vols[v + j];
            // Limits in volume 1 count from the start of the executable, but its vector holds only
            // the stream. In the example above with firstOffset 300, end is 700, the vector holds
            // 308 bytes after header and table, and n is 392.
            uint64_t end = j == 0 ? limits[0] - firstOffset * (v == 0) : limits[j];
            uint64_t n = end - vol.size();
            vol.insert(vol.end(), p.data.begin() + consumed, p.data.begin() + consumed + n);
            consumed += n;
            if (j + 1 < k) {
                out.more.emplace_back();
                // Growing out.more may move its elements, so all the pointers are taken anew.
                vols.clear();
                vols.push_back(&out.first);
                for (Bytes& m : out.more) vols.push_back(&m);
            }
        }
        out.bytesIn += p.sourceSize;
        out.bytesOut += p.data.size();
    }
    out.count = (uint32_t)files.size();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The ratio is shown as 100% when nothing was read, which avoids a division by zero. Bytes out
    // counts the data alone, without headers and limit tables.
    std::printf("files: %u, bytes in: %llu, bytes out: %llu, ratio: %.1f%%, volumes: %zu, time: %.2f s\n", out.count,
                (unsigned long long)out.bytesIn, (unsigned long long)out.bytesOut,
                out.bytesIn ? 100.0 * (double)out.bytesOut / (double)out.bytesIn : 100.0, 1 + out.more.size(), secs);
    return true;
}

// Without files it succeeds and leaves the package untouched. Otherwise volume 1 goes into w, and
// the further volumes are handed to the caller in volumes.
bool AppendFileStream(PackageWriter& w, const Project& project, std::vector<Bytes>& volumes, std::string& error) {
    volumes.clear();
    if (project.files.empty()) return true;
    std::vector<ResolvedFile> files;
    if (!ResolveFileSpecs(project.files, project.dir, files, error) || !CheckResolvedTargets(files, error))
        return false;
    FileStream stream;
    // Nothing may be appended to w between here and AppendPart: the limits in volume 1 and the
    // kFileOffset word both rest on this offset.
    uint32_t at = w.Offset();
    if (!BuildFileStream(files, project.fileData, at, stream, error)) return false;
    WriteSelectionTotals(w, files);
    w.AppendPart(stream.first);
    w.SetWord(layout::hdr::kFileCount, stream.count);
    w.SetWord(layout::hdr::kFileOffset, at);
    volumes = std::move(stream.more);
    return true;
}
