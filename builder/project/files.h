// The [[files]] entries of the project file and the file stream they become.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

typedef std::vector<uint8_t> Bytes;

struct ConditionSpec {
    std::string left;
    uint32_t op = 0;
    std::string right;
};

// One [[files]] table: a source (file, glob or folder) and its settings.
struct FileSpec {
    std::string source;           // as written, relative to the project folder
    std::string target;           // target path or folder, placeholders allowed
    uint32_t componentIndex = 0;  // `component`: its index, or the index of componentName
    std::string componentName;    // `component = "name"` (project/components.h resolves it)
    std::string componentWhere;   // "FILE:LINE:COL: " of the key
    uint32_t installTypes = 3;    // Minimal | Typical
    bool hasInstallTypes = false; // else the component's types apply
    uint32_t fileFlags = 0;       // without the storage bits and the overwrite mode
    uint32_t attributeFlags = 0;
    uint32_t overwriteMode = 0;
    uint32_t registerOrder = 0;
    // Compressed and Stored data is a gzip member (its CRC is checked at
    // install time); Stored keeps the bytes uncompressed in stored blocks.
    // Raw is the bytes as they are, with no checksum (docs/file-data.md).
    enum Storage { Compressed, Stored, Raw, External } storage = Compressed;
    int level = -1;               // -1: the build's level
    uint32_t conditionFlags = 0;  // 0: no condition list
    std::vector<ConditionSpec> conditions;
    std::string sourceWhere, targetWhere;  // "FILE:LINE:COL: " of the two keys, for messages
};

// Files up to this size are read and compressed whole (one call of
// CompressMember); larger ones are streamed.
const uint64_t kWholeFileLimit = 64ull << 20;
// The bytes that files being compressed or waiting to be written may hold.
const uint64_t kInFlightBudget = 208ull << 20;
// The largest file an entry can hold: its size words have 32 bits.
const uint64_t kMaxEntrySize = 0xFFFFFFFFull;

// The time an entry carries and the installed file gets (its last-write
// time; [options] file_times): the source file's modification time, the
// build time (SOURCE_DATE_EPOCH when set, else the clock at the start of the
// build), or none (the installed file keeps the time of its writing).
enum class FileTimes { Source, Build, Install };

// How the build compresses and splits the data (command line options).
struct FileDataOptions {
    int level = 6;               // libdeflate 0-12, zlib 0-9
    bool useZlib = false;        // default: libdeflate
    uint64_t volumeSize = 0;     // 0: one volume
    unsigned threads = 0;        // 0: every core
    std::string scratchFolder;   // where streamed files' compressed bytes wait; "": $TMPDIR or /tmp
    uint64_t wholeFileLimit = kWholeFileLimit;  // tests lower it to reach the streamed path
    FileTimes times = FileTimes::Source;  // from the project ([options] file_times)
    uint64_t buildTime = 0;               // FILETIME, for FileTimes::Build
};

// Reads the [[files]] array of `root` (if any). Error format as LoadProject.
bool LoadFileSpecs(const std::string& projectPath, const toml::table& root, std::vector<FileSpec>& out,
                   std::string& error);

// One resolved file: a source path on the build machine and its target.
struct ResolvedFile {
    const FileSpec* spec;
    std::string sourcePath;  // on the build machine; for External the path on the media (ANSI)
    std::string target;      // the full target path as stored (before scrambling)
};

// The build's own outputs, which a folder or glob source never takes in:
// OUT.exe when it is an earlier build (it ends with the package's end
// markers), its volumes (the name less its last three characters and three
// digits) and their temporary files (NAME.partial.*) in the output folder.
struct OutputFilter {
    uint64_t dirDevice = 0, dirInode = 0;  // the output folder
    std::string name, stem;                // "setup.exe", "setup."
    bool outIsSetup = false;
    // Sets the filter up for `outPath`; false when its folder does not exist.
    bool For(const std::string& outPath);
    // True when `name` in folder `dir` is one of the outputs.
    bool Skips(const std::string& dir, const std::string& name) const;
};

// Expands globs and folders, in sorted order, leaving out what `skip`
// names (when given). False with `error` when a source matches nothing.
bool ResolveFileSpecs(const std::vector<FileSpec>& specs, const std::string& projectDir,
                      std::vector<ResolvedFile>& out, std::string& error, const OutputFilter* skip = nullptr);

// The built stream in memory: bytes for volume 1 (appended at
// `firstOffset` of the executable) and the bytes of volumes 2, 3, ...
struct FileStream {
    uint32_t count = 0;
    Bytes first;
    std::vector<Bytes> more;
    uint64_t bytesIn = 0, bytesOut = 0;
    uint32_t volumes = 1;
};

struct Sink;
// Where StreamFiles writes: volume 1 (`first`, whose byte 0 lies at
// `firstBase` of the executable) and volumes 2, 3, ..., which `openVolume`
// makes on demand (number 2, 3, ...; null with `error` set on failure).
struct StreamTarget {
    Sink* first = nullptr;
    uint64_t firstBase = 0;
    Sink* (*openVolume)(void* context, uint32_t number, std::string& error) = nullptr;
    void* context = nullptr;
};

// The checks of the target paths (files_check.cpp), each error naming the
// project line: CheckFileSpecTargets on the tables as written (a folder
// placeholder first, `variables` being the project's own, no unknown
// placeholder, no "..", device or stream name), CheckResolvedTargets on the
// final paths (the same, and no two that are one file or folder on Windows).
bool CheckFileSpecTargets(const std::vector<FileSpec>& specs, const std::vector<std::string>& variables,
                          std::string& error);
bool CheckResolvedTargets(const std::vector<ResolvedFile>& files, std::string& error);

// Compresses (in parallel, output byte-identical for any thread count) and
// writes the entries in order, volume by volume, as they are ready. Memory
// stays bounded whatever the payload: files are taken on while the bytes
// held by files not yet written stay under a budget, and a file over
// kWholeFileLimit is compressed chunk by chunk into a scratch file.
bool StreamFiles(const std::vector<ResolvedFile>& files, const FileDataOptions& options, StreamTarget& target,
                 FileStream& totals, std::string& error);

// StreamFiles into memory. `firstOffset` is where volume 1's stream begins.
bool BuildFileStream(const std::vector<ResolvedFile>& files, const FileDataOptions& options, uint32_t firstOffset,
                     FileStream& out, std::string& error);


// Header words 200 to 228: required space and the file total C of the
// minimal and the typical installation (selection_totals.cpp).
struct PackageWriter;
void WriteSelectionTotals(PackageWriter& w, const std::vector<ResolvedFile>& files);

// One gzip member of `data` (the builder's compressor).
Bytes CompressMember(const Bytes& data, int level, bool useZlib);
// `data` uncompressed as one gzip member of stored DEFLATE blocks (BTYPE 00,
// 65535 bytes each at most), with its CRC-32 and length: 18 bytes plus 5
// per block more than the data.
Bytes StoredMember(const Bytes& data);
static const size_t kStoredBlockMax = 65535;
inline size_t StoredMemberSize(size_t n) { return 18 + 5 * (n ? (n + kStoredBlockMax - 1) / kStoredBlockMax : 1) + n; }

// The name of volume n (n >= 2) of `exePath`: its last three characters
// replaced by n in three digits.
std::string VolumePath(const std::string& exePath, uint32_t n);
