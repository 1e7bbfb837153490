// Building the file stream: sources resolved, data compressed on every core
// (each file is its own gzip member, so the output does not depend on the
// thread count), entries laid out over volumes.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "os/os_files.h"
#include "os/os_paths.h"
#include "project/fields.h"
#include "project/files.h"
#include "stream/condition_stream.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "format/path_permutation.h"
#include "write/build_time.h"
#include "write/files_stream.h"
#include "pe/pe_version.h"

namespace {

// The entry's condition list in the stream form, written by the runtime's
// own writer (AppendStreamConditions), which the file-stream reader mirrors.
void AppendConditionList(Bytes& h, const FileSpec& s) {
    std::vector<Condition> comparisons(s.conditions.size());
    for (size_t i = 0; i < comparisons.size(); i++) {
        const ConditionSpec& c = s.conditions[i];
        comparisons[i].left.AssignBytes((const uint8_t*)c.left.data(), (uint32_t)c.left.size());
        comparisons[i].op = c.op;
        comparisons[i].right.AssignBytes((const uint8_t*)c.right.data(), (uint32_t)c.right.size());
    }
    ConditionSet set;
    set.conditionFlags = s.conditionFlags;
    set.count = (uint32_t)comparisons.size();
    set.comparisons = comparisons.empty() ? nullptr : comparisons.data();
    ByteString list;
    AppendStreamConditions(list, &set);
    h.insert(h.end(), list.Data, list.Data + list.Length);
}

bool IsDir(const std::string& p) { return IsFolder(p); }
bool IsFile(const std::string& p) { return IsRegularFile(p); }

// The names in `dir` in byte order, whatever order the system lists them in.
std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> names = ListFolder(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Every file under `dir`, as paths relative to it ('/' separated), sorted,
// less the build's own outputs.
void Walk(const std::string& dir, const std::string& rel, std::vector<std::string>& out, const OutputFilter* skip) {
    std::string here = dir + (rel.empty() ? "" : "/" + rel);
    for (const std::string& n : List(here)) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        std::string full = dir + "/" + r;
        if (IsDir(full))
            Walk(dir, r, out, skip);
        else if (IsFile(full) && !(skip && skip->Skips(here, n)))
            out.push_back(r);
    }
}

std::string Backslashes(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string JoinTarget(const std::string& folder, const std::string& rel) {
    std::string f = folder;
    if (!f.empty() && f.back() != '\\') f += '\\';
    return f + Backslashes(rel);
}

void PutU64LE(Bytes& b, uint64_t v) {
    PutU32LE(b, (uint32_t)v);
    PutU32LE(b, (uint32_t)(v >> 32));
}

uint64_t FileTimeOf(int64_t t) { return (uint64_t)(t + 11644473600ll) * 10000000ull; }

// One file, ready to be written: its entry header and its data, in memory
// (`data`) or, for a file over kWholeFileLimit, in `spool` from its start
// (the compressed bytes in an unlinked scratch file, or the source itself
// when stored).
struct Prepared {
    Bytes header;  // header, conditions and permuted path (volume table added at layout)
    Bytes data;
    FILE* spool = nullptr;
    uint64_t dataSize = 0;
    uint64_t sourceSize = 0;
    std::string error;
};

Bytes EntryHead(const ResolvedFile& f, uint32_t flags, uint64_t mtime, const PeVersion& v, uint32_t dataSize) {
    const FileSpec& s = *f.spec;
    Bytes h;
    PutU32LE(h, s.componentIndex);
    PutU32LE(h, s.installTypes);
    PutU32LE(h, flags);
    PutU32LE(h, s.attributeFlags);
    PutU64LE(h, mtime);
    PutU64LE(h, mtime);
    PutU32LE(h, v.fileVersionMS);
    PutU32LE(h, v.fileVersionLS);
    PutU32LE(h, v.translation);
    PutU32LE(h, (uint32_t)f.target.size());
    PutU32LE(h, 0);  // VolumeCount, set at layout
    PutU32LE(h, dataSize);
    PutU32LE(h, s.registerOrder);
    PutU32LE(h, s.conditionFlags);
    if (s.conditionFlags) AppendConditionList(h, s);
    for (char c : f.target) h.push_back(PermuteByte((uint8_t)c));
    return h;
}

// Reads exactly `size` bytes of `path` (the size seen when the build began).
bool ReadSource(const std::string& path, uint64_t size, Bytes& out, std::string& error) {
    FILE* f = OpenFile(path, "rb");
    if (!f) {
        error = path + ": cannot read";
        return false;
    }
    out.resize((size_t)size);
    size_t got = size ? std::fread(out.data(), 1, (size_t)size, f) : 0;
    bool more = std::fgetc(f) != EOF;
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) error = path + ": cannot read";
    else if (got != size || more) error = path + ": changed while the build read it";
    return !bad && got == size && !more;
}

// A scratch file in `folder` (the temporary folder when empty) that nobody
// else can see and that goes away with the process however that ends.
FILE* ScratchFile(const std::string& folder, std::string& error) {
    return OpenScratchFile(folder.empty() ? TempFolder() : folder, error);
}

// Starts zlib's gzip deflate with the header's system byte fixed at 3
// (Unix): zlib would write the system it was built for, and a setup must
// not depend on where it was built. `header` must outlive the stream.
bool StartGzip(z_stream& s, gz_header& header, int level) {
    header = gz_header{};
    header.os = 3;
    return deflateInit2(&s, level > 9 ? 9 : level, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) == Z_OK &&
           deflateSetHeader(&s, &header) == Z_OK;
}

// Compresses `size` bytes of `in` as one gzip member into `out`, a chunk at
// a time (zlib's streaming deflate; at most level 9). False with `error`.
bool CompressStreaming(const std::string& path, FILE* in, uint64_t size, int level, FILE* out,
                       uint64_t& outSize, const std::atomic<bool>& cancel, std::string& error) {
    const size_t kChunk = 1 << 20;
    z_stream s{};
    gz_header header;
    if (!StartGzip(s, header, level)) {
        error = path + ": cannot start the compressor (out of memory)";
        return false;
    }
    Bytes inBuf(kChunk), outBuf(kChunk);
    uint64_t read = 0;
    outSize = 0;
    int flush = Z_NO_FLUSH;
    bool ok = true;
    while (ok && flush != Z_FINISH) {
        if (cancel) {  // the build has failed elsewhere: no use going on
            error = path + ": cancelled";
            ok = false;
            break;
        }
        size_t n = std::fread(inBuf.data(), 1, kChunk, in);
        if (std::ferror(in)) {
            error = path + ": cannot read";
            ok = false;
            break;
        }
        read += n;
        if (n < kChunk) {
            flush = Z_FINISH;
            if (read != size) {
                error = path + ": changed while the build read it";
                ok = false;
                break;
            }
        }
        s.next_in = inBuf.data();
        s.avail_in = (uInt)n;
        do {
            s.next_out = outBuf.data();
            s.avail_out = (uInt)kChunk;
            deflate(&s, flush);
            size_t have = kChunk - s.avail_out;
            if (std::fwrite(outBuf.data(), 1, have, out) != have) {
                error = "scratch file for " + path + ": cannot write: " + std::strerror(errno);
                ok = false;
                break;
            }
            outSize += have;
        } while (s.avail_out == 0);
        if (read > size) {
            error = path + ": changed while the build read it";
            ok = false;
        }
    }
    deflateEnd(&s);
    return ok && std::fflush(out) == 0 && std::fseek(out, 0, SEEK_SET) == 0;
}

// Writes `size` bytes of `in` into `out` (from its start, replacing what it
// held) as StoredMember does: one gzip member of stored blocks with the
// CRC-32 and length, a block at a time. False with `error`.
bool StoreStreaming(const std::string& path, FILE* in, uint64_t size, FILE* out, uint64_t& outSize,
                    const std::atomic<bool>& cancel, std::string& error) {
    static const uint8_t kHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    Bytes block;
    block.reserve(5 + kStoredBlockMax);
    uint8_t data[kStoredBlockMax];
    bool ok = std::fseek(out, 0, SEEK_SET) == 0 && TruncateOpenFile(out) &&
              std::fwrite(kHeader, 1, sizeof(kHeader), out) == sizeof(kHeader);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t at = 0;
    do {
        if (cancel) {
            error = path + ": cancelled";
            return false;
        }
        size_t n = (size_t)std::min<uint64_t>(size - at, kStoredBlockMax);
        if (ok && std::fread(data, 1, n, in) != n) {
            error = path + ": cannot read (or changed while the build read it)";
            return false;
        }
        block.clear();
        block.push_back(at + n == size ? 1 : 0);  // BFINAL, BTYPE 00
        PutU16LE(block, (uint16_t)n);
        PutU16LE(block, (uint16_t)~n);
        block.insert(block.end(), data, data + n);
        crc = crc32(crc, data, (uInt)n);
        ok = ok && std::fwrite(block.data(), 1, block.size(), out) == block.size();
        at += n;
    } while (ok && at < size);
    Bytes tail;
    PutU32LE(tail, (uint32_t)crc);
    PutU32LE(tail, (uint32_t)size);
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size() && std::fflush(out) == 0 &&
         std::fseek(out, 0, SEEK_SET) == 0;
    if (!ok) {
        error = "scratch file for " + path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    outSize = StoredMemberSize(size);
    return true;
}

void Prepare(const ResolvedFile& f, uint64_t size, const FileDataOptions& o, const std::atomic<bool>& cancel,
             Prepared& p) {
    const FileSpec& s = *f.spec;
    uint32_t flags = s.fileFlags | (s.overwriteMode << layout::kFileOverwriteShift);
    // Installed files carry the entry's time unless the project says not to.
    if (o.times != FileTimes::Install) flags |= layout::kFileSetLastWriteTime;
    PeVersion v;
    uint64_t mtime = o.times == FileTimes::Build ? o.buildTime : 0;
    if (s.storage == FileSpec::External) {
        flags |= layout::kFileExternal;
        p.data.assign(f.sourcePath.begin(), f.sourcePath.end());
        p.dataSize = p.data.size();
    } else {
        PathInfo st;
        if (o.times != FileTimes::Build && PathStat(f.sourcePath, st)) mtime = FileTimeOf(st.mtime);
        p.sourceSize = size;
        int level = s.level >= 0 ? s.level : o.level;
        if (s.storage == FileSpec::Raw) flags |= layout::kFileStored;  // no checksum: asked for by the project
        if (size <= o.wholeFileLimit) {
            Bytes raw;
            if (!ReadSource(f.sourcePath, size, raw, p.error)) return;
            ReadPeVersion(raw, v);
            if (s.storage == FileSpec::Raw) {
                p.data = std::move(raw);
            } else if (!raw.empty()) {
                // Stored, or compressed data that does not get smaller: stored
                // blocks in a gzip member, so the installed bytes are still
                // checked against the CRC.
                if (s.storage == FileSpec::Compressed) p.data = CompressMember(raw, level, o.useZlib);
                if (p.data.empty() || p.data.size() > StoredMemberSize(raw.size())) p.data = StoredMember(raw);
            }
            p.dataSize = p.data.size();
        } else if (s.storage == FileSpec::Raw) {
            ReadPeVersionOfFile(f.sourcePath, size, v);
            // Copied from the source when the entry is written.
            p.spool = OpenFile(f.sourcePath, "rb");
            if (!p.spool) {
                p.error = f.sourcePath + ": cannot read";
                return;
            }
            p.dataSize = size;
        } else {
            // Into a scratch file: compressed chunk by chunk, or (stored, or
            // compressed data that does not get smaller) as stored blocks.
            ReadPeVersionOfFile(f.sourcePath, size, v);
            FILE* in = OpenFile(f.sourcePath, "rb");
            if (!in) {
                p.error = f.sourcePath + ": cannot read";
                return;
            }
            p.spool = ScratchFile(o.scratchFolder, p.error);
            bool ok = p.spool != nullptr;
            if (ok && s.storage == FileSpec::Compressed)
                ok = CompressStreaming(f.sourcePath, in, size, level, p.spool, p.dataSize, cancel, p.error);
            if (ok && (s.storage != FileSpec::Compressed || p.dataSize > StoredMemberSize(size))) {
                std::rewind(in);
                ok = StoreStreaming(f.sourcePath, in, size, p.spool, p.dataSize, cancel, p.error);
            }
            std::fclose(in);
            if (!ok) return;
        }
        if (p.dataSize > kMaxEntrySize) {
            p.error = f.sourcePath + ": compresses to more than 4294967295 bytes, the most a file entry can hold";
            return;
        }
    }
    p.header = EntryHead(f, flags, mtime, v, (uint32_t)p.dataSize);
}

// What a file costs in memory while it is taken on and not yet written:
// source and output whole (plus the compressor), or the chunk buffers of a
// streamed file.
uint64_t CostOf(const ResolvedFile& f, uint64_t size, int level, uint64_t wholeFileLimit) {
    if (f.spec->storage == FileSpec::External) return 4096;
    if (size > wholeFileLimit) return 4ull << 20;
    return 2 * size + (level >= 10 ? (8ull << 20) : (1ull << 20));
}

std::string Human(double bytes) {
    char b[32];
    if (bytes >= 1048576)
        std::snprintf(b, sizeof(b), "%.1f MB", bytes / 1048576);
    else
        std::snprintf(b, sizeof(b), "%.1f KB", bytes / 1024);
    return b;
}

}  // namespace

Bytes StoredMember(const Bytes& data) {
    // RFC 1952 header: ID1 ID2, CM 8, FLG 0, MTIME 0, XFL 0, OS 255 (unknown).
    static const uint8_t kHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
    Bytes out(kHeader, kHeader + sizeof(kHeader));
    out.reserve(StoredMemberSize(data.size()));
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(data.size() - at, kStoredBlockMax);
        bool last = at + n == data.size();
        // Each block starts on a byte: BFINAL in bit 0, BTYPE 00 in bits 1-2,
        // the rest of the byte padding; then LEN and NLEN, little-endian.
        out.push_back(last ? 1 : 0);
        PutU16LE(out, (uint16_t)n);
        PutU16LE(out, (uint16_t)~n);
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        at += n;
    } while (at < data.size());
    PutU32LE(out, (uint32_t)crc32(crc32(0, nullptr, 0), data.data(), (uInt)data.size()));
    PutU32LE(out, (uint32_t)data.size());
    return out;
}

Bytes CompressMember(const Bytes& data, int level, bool useZlib) {
    Bytes out;
    if (useZlib) {
        if (level > 9) level = 9;
        z_stream s{};
        gz_header header;
        if (!StartGzip(s, header, level)) OutOfMemory();
        out.resize(deflateBound(&s, data.size()) + 32);
        s.next_in = (Bytef*)data.data();
        s.avail_in = (uInt)data.size();
        s.next_out = out.data();
        s.avail_out = (uInt)out.size();
        deflate(&s, Z_FINISH);
        out.resize(s.total_out);
        deflateEnd(&s);
        return out;
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c) OutOfMemory();
    out.resize(libdeflate_gzip_compress_bound(c, data.size()));
    out.resize(libdeflate_gzip_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

bool OutputFilter::For(const std::string& outPath) {
    std::string dir = ParentFolder(outPath);
    name = LastComponent(outPath);
    stem = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0);
    // An existing OUT.exe is an earlier build only when it ends as a package
    // does; any other file of that name is a source and the build refuses
    // to overwrite it.
    outIsSetup = false;
    FILE* f = IsFile(outPath) ? OpenFile(outPath, "rb") : nullptr;  // never open a FIFO
    if (f) {
        uint8_t t[8];
        outIsSetup = std::fseek(f, -8, SEEK_END) == 0 && std::fread(t, 1, 8, f) == 8 &&
                     (t[0] | t[1] << 8 | t[2] << 16 | (uint32_t)t[3] << 24) == layout::kEndMarker1 &&
                     (t[4] | t[5] << 8 | t[6] << 16 | (uint32_t)t[7] << 24) == layout::kEndMarker2;
        std::fclose(f);
    }
    PathInfo st;
    if (!PathStat(dir, st)) return false;
    dirDevice = st.volume;
    dirInode = st.index;
    return true;
}

bool OutputFilter::Skips(const std::string& dir, const std::string& file) const {
    static const std::string kPartial = ".partial.";
    bool exe = (file == name && outIsSetup) || file.compare(0, name.size() + kPartial.size(), name + kPartial) == 0;
    bool volume = file.size() >= stem.size() + 3 && file.compare(0, stem.size(), stem) == 0 &&
                  std::isdigit((unsigned char)file[stem.size()]) && std::isdigit((unsigned char)file[stem.size() + 1]) &&
                  std::isdigit((unsigned char)file[stem.size() + 2]) &&
                  (file.size() == stem.size() + 3 || file.compare(stem.size() + 3, kPartial.size(), kPartial) == 0);
    if (!exe && !volume) return false;
    PathInfo st;
    return PathStat(dir, st) && st.volume == dirDevice && st.index == dirInode;
}

bool ResolveFileSpecs(const std::vector<FileSpec>& specs, const std::string& projectDir,
                      std::vector<ResolvedFile>& out, std::string& error, const OutputFilter* skip) {
    out.clear();
    for (const FileSpec& s : specs) {
        if (s.storage == FileSpec::External) {
            std::string ansi;
            size_t bad = 0;
            if (!ToAnsi(s.source, ansi, bad)) {
                error = s.sourceWhere + s.source + ": the source path has a character the package cannot carry";
                return false;
            }
            out.push_back({&s, ansi, s.target});  // the path on the installation media
            continue;
        }
        std::string src = ResolveAgainst(projectDir, s.source);
        bool folderTarget = s.target.back() == '\\';
        size_t slash = LastSeparator(src);
        std::string last = src.substr(slash + 1);
        size_t before = out.size();
        if (last.find_first_of("*?[") != std::string::npos) {
            std::string dir = src.substr(0, slash);
            for (const std::string& n : List(dir))
                if (WildcardMatch(last.c_str(), n.c_str()) && IsFile(dir + "/" + n) && !(skip && skip->Skips(dir, n)))
                    out.push_back({&s, dir + "/" + n, JoinTarget(s.target, n)});
        } else if (IsDir(src)) {
            std::vector<std::string> rel;
            Walk(src, "", rel, skip);
            for (const std::string& r : rel) out.push_back({&s, src + "/" + r, JoinTarget(s.target, r)});
            if (rel.empty()) {
                error = s.sourceWhere + s.source + ": the folder holds no files";
                return false;
            }
        } else if (IsFile(src)) {
            out.push_back({&s, src, folderTarget ? JoinTarget(s.target, last) : s.target});
        }
        if (out.size() == before) {
            error = s.sourceWhere + s.source + ": no such file";
            return false;
        }
    }
    // Target paths go into the package in the ANSI code page (Windows-1252).
    for (ResolvedFile& f : out) {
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

namespace {

// The ordered hand-over between the compressing threads and the writer.
// Files are taken on in order while the cost of those not yet written stays
// within kInFlightBudget (one file is always allowed, however large), so the
// next file to write is always taken on and the pipeline cannot stall.
struct Pipeline {
    std::mutex m;
    std::condition_variable cv;
    size_t next = 0;        // the next file to take on
    uint64_t held = 0;      // cost of files taken on and not yet written
    size_t holding = 0;     // how many
    bool stop = false;
    std::atomic<bool> cancel{false};  // `stop` for a file being compressed
    std::vector<Prepared> slots;
    std::vector<uint8_t> ready;
    std::vector<uint64_t> cost;
};

}  // namespace

bool StreamFiles(const std::vector<ResolvedFile>& files, const FileDataOptions& o, StreamTarget& target,
                 FileStream& out, std::string& error) {
    out = FileStream();
    size_t n = files.size();
    std::vector<uint64_t> sizes(n, 0);
    uint64_t totalBytes = 0;
    for (size_t i = 0; i < n; i++) {
        const ResolvedFile& f = files[i];
        if (f.spec->storage == FileSpec::External) continue;
        PathInfo st;
        if (!PathStat(f.sourcePath, st)) {
            error = f.sourcePath + ": cannot read";
            return false;
        }
        sizes[i] = st.size;
        if (sizes[i] > kMaxEntrySize) {
            error = f.sourcePath + ": " + std::to_string(sizes[i]) +
                    " bytes; a file entry holds at most 4294967295 bytes (4 GiB - 1)";
            return false;
        }
        totalBytes += sizes[i];
    }
    Pipeline pl;
    pl.slots.resize(n);
    pl.ready.assign(n, 0);
    pl.cost.resize(n);
    for (size_t i = 0; i < n; i++) {
        int level = files[i].spec->level >= 0 ? files[i].spec->level : o.level;
        pl.cost[i] = CostOf(files[i], sizes[i], level, o.wholeFileLimit);
    }
    unsigned threads = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    if (threads > n) threads = (unsigned)std::max<size_t>(1, n);
    auto worker = [&]() {
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(pl.m);
                pl.cv.wait(lock, [&] {
                    return pl.stop || pl.next >= n || pl.holding == 0 || pl.held + pl.cost[pl.next] <= kInFlightBudget;
                });
                if (pl.stop || pl.next >= n) return;
                i = pl.next++;
                pl.held += pl.cost[i];
                pl.holding++;
            }
            Prepare(files[i], sizes[i], o, pl.cancel, pl.slots[i]);
            std::lock_guard<std::mutex> lock(pl.m);
            // From now on the file holds only its output until it is written.
            const Prepared& p = pl.slots[i];
            uint64_t holds = p.spool ? 0 : p.data.capacity() + p.header.capacity();
            pl.held = pl.held - pl.cost[i] + holds;
            pl.cost[i] = holds;
            pl.ready[i] = 1;
            pl.cv.notify_all();
        }
    };
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) pool.emplace_back(worker);
    bool tty = ErrorsToTerminal();
    auto stopAll = [&]() {
        {
            std::lock_guard<std::mutex> lock(pl.m);
            pl.stop = true;
            pl.cancel = true;
            pl.cv.notify_all();
        }
        for (std::thread& t : pool) t.join();
        for (Prepared& p : pl.slots)
            if (p.spool) {
                std::fclose(p.spool);
                p.spool = nullptr;
            }
    };

    // Layout. Volume 1 holds the stream from firstBase; a volume is full at
    // volumeSize bytes (volume 1 counted from the start of the executable).
    // Headers are never split, so a volume may exceed the size by one header.
    uint64_t cap = o.volumeSize ? o.volumeSize : UINT64_MAX;
    std::vector<Sink*> vols;
    vols.push_back(target.first);
    auto fileOffset = [&](size_t v) -> uint64_t { return (v == 0 ? target.firstBase : 0) + vols[v]->Size(); };
    uint64_t doneBytes = 0;
    Bytes chunk;
    for (size_t i = 0; i < n; i++) {
        {
            std::unique_lock<std::mutex> lock(pl.m);
            while (!pl.ready[i]) {
                pl.cv.wait_for(lock, std::chrono::milliseconds(100));
                if (tty) {
                    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    std::fprintf(stderr, "\rfiles %zu/%zu, %s of %s, %s/s   ", i, n, Human((double)doneBytes).c_str(),
                                 Human((double)totalBytes).c_str(),
                                 Human(secs > 0 ? (double)doneBytes / secs : 0).c_str());
                }
            }
        }
        Prepared& p = pl.slots[i];
        if (!p.error.empty()) {
            error = p.error;
            stopAll();
            return false;
        }
        size_t v = vols.size() - 1;
        // Find the volume count: header size depends on it.
        uint32_t k = 1;
        std::vector<uint32_t> limits;
        for (;;) {
            limits.clear();
            uint64_t pos = fileOffset(v) + p.header.size() + 4ull * k;
            uint64_t left = p.dataSize;
            uint64_t room = pos < cap ? cap - pos : 0;
            uint64_t part = std::min(left, room);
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
        if (k > layout::kMaxVolumeCount || v + k > layout::kMaxVolumeCount ||
            fileOffset(v) + p.header.size() + 4ull * k + p.dataSize > 0xFFFFFFFFull) {
            error = files[i].sourcePath + ": the package needs too many volumes or a volume over 4 GiB";
            stopAll();
            return false;
        }
        Bytes& head = p.header;
        uint32_t at = layout::fe::kVolumeCount;
        head[at] = (uint8_t)k;
        head[at + 1] = (uint8_t)(k >> 8);
        head[at + 2] = (uint8_t)(k >> 16);
        head[at + 3] = (uint8_t)(k >> 24);
        Bytes table;
        for (uint32_t l : limits) PutU32LE(table, l);
        vols[v]->Append(head.data(), head.size());
        vols[v]->Append(table.data(), table.size());
        uint64_t consumed = 0;
        bool ok = true;
        for (uint32_t j = 0; j < k && ok; j++) {
            Sink& vol = *vols[v + j];
            uint64_t end = j == 0 ? limits[0] - target.firstBase * (v == 0) : limits[j];
            uint64_t count = end - vol.Size();
            if (!p.spool) {
                vol.Append(p.data.data() + consumed, (size_t)count);
            } else {
                chunk.resize(Sink::kFlushSize);
                for (uint64_t left = count; left && ok;) {
                    size_t want = (size_t)std::min<uint64_t>(left, chunk.size());
                    if (std::fread(chunk.data(), 1, want, p.spool) != want) {
                        error = files[i].sourcePath + ": cannot read (or changed while the build read it)";
                        ok = false;
                        break;
                    }
                    vol.Append(chunk.data(), want);
                    left -= want;
                }
            }
            consumed += count;
            if (ok && j + 1 < k) {
                Sink* next = target.openVolume(target.context, (uint32_t)vols.size() + 1, error);
                if (!next) ok = false;
                else vols.push_back(next);
                if (ok && !vol.Release()) {
                    error = vol.path + ": cannot write: " + std::strerror(vol.error);
                    ok = false;
                }
            }
        }
        for (Sink* s : vols)
            if (ok && s->failed) {
                error = s->path + ": cannot write: " + std::strerror(s->error);
                ok = false;
            }
        out.bytesIn += p.sourceSize;
        out.bytesOut += p.dataSize;
        doneBytes += p.sourceSize;
        // The file is written: its memory goes back to the budget.
        if (p.spool) std::fclose(p.spool);
        p = Prepared();
        {
            std::lock_guard<std::mutex> lock(pl.m);
            pl.held -= pl.cost[i];
            pl.holding--;
            pl.cv.notify_all();
        }
        if (!ok) {
            stopAll();
            return false;
        }
    }
    stopAll();
    if (tty && n) std::fprintf(stderr, "\n");
    out.count = (uint32_t)n;
    out.volumes = (uint32_t)vols.size();
    return true;
}

namespace {

// Volumes 2, 3, ... in memory (BuildFileStream).
struct MemoryVolumes {
    std::deque<Sink> sinks;
    static Sink* Open(void* context, uint32_t, std::string&) {
        MemoryVolumes* m = (MemoryVolumes*)context;
        m->sinks.emplace_back();
        return &m->sinks.back();
    }
};

// Volumes 2, 3, ... as temporary files of the build's OutputSet.
struct FileVolumes {
    OutputSet* outputs;
    std::deque<Sink> sinks;
    static Sink* Open(void* context, uint32_t number, std::string& error) {
        FileVolumes* m = (FileVolumes*)context;
        FILE* f = m->outputs->Open(number, error);
        if (!f) return nullptr;
        m->sinks.emplace_back();
        m->sinks.back().file = f;
        m->sinks.back().path = VolumePath(m->outputs->outPath, number);
        return &m->sinks.back();
    }
};

}  // namespace

bool BuildFileStream(const std::vector<ResolvedFile>& files, const FileDataOptions& o, uint32_t firstOffset,
                     FileStream& out, std::string& error) {
    Sink first;
    MemoryVolumes more;
    StreamTarget target;
    target.first = &first;
    target.firstBase = firstOffset;
    target.openVolume = &MemoryVolumes::Open;
    target.context = &more;
    if (!StreamFiles(files, o, target, out, error)) return false;
    out.first = std::move(first.image);
    for (Sink& s : more.sinks) out.more.push_back(std::move(s.image));
    return true;
}

bool ResolveProjectFiles(const Project& project, const std::string& outPath, std::vector<ResolvedFile>& files,
                         std::string& error) {
    files.clear();
    if (project.files.empty()) return true;
    OutputFilter skip;
    bool haveFolder = skip.For(outPath);
    return ResolveFileSpecs(project.files, project.dir, files, error, haveFolder ? &skip : nullptr) &&
           CheckResolvedTargets(files, error);
}

bool AppendFileStream(PackageWriter& w, const Project& project, const std::vector<ResolvedFile>& files,
                      OutputSet& outputs, BuildSummary& summary, std::string& error) {
    summary = BuildSummary();
    if (project.files.empty()) return true;
    auto start = std::chrono::steady_clock::now();
    FileDataOptions o = project.fileData;
    o.times = project.fileTimes;
    if (o.times == FileTimes::Build) {
        uint64_t seconds = 0;
        if (!BuildTimeOrClock(seconds, error)) return false;
        o.buildTime = ToFileTime(seconds);
    }
    if (o.scratchFolder.empty()) {
        o.scratchFolder = ParentFolder(outputs.outPath);
    }
    WriteSelectionTotals(w, files);
    uint32_t at = w.Offset();
    FileVolumes more;
    more.outputs = &outputs;
    StreamTarget target;
    target.first = &w.sink;
    target.firstBase = 0;
    target.openVolume = &FileVolumes::Open;
    target.context = &more;
    FileStream totals;
    bool ok = StreamFiles(files, o, target, totals, error);
    for (Sink& s : more.sinks)
        if (!s.Release() && ok) {
            error = s.path + ": cannot write: " + std::strerror(s.error);
            ok = false;
        }
    if (!ok) return false;
    w.SetWord(layout::hdr::kFileCount, totals.count);
    w.SetWord(layout::hdr::kFileOffset, at);
    summary.files = totals.count;
    summary.bytesIn = totals.bytesIn;
    summary.bytesOut = totals.bytesOut;
    summary.volumes = totals.volumes;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}
