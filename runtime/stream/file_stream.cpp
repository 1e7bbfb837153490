// Reading the file stream: entries, the spanning reader and volume changes.
#include "stream/file_stream.h"

#include <new>

#include "foundation/system_text.h"
#include "stream/condition_stream.h"
#include "stream/file_progress.h"
#include "stream/volume_ui.h"
#include "format/file_stream_layout.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "text/value_format.h"

namespace {

uint32_t g_LastChunkError = 0;

// The position of the handle that the running reader (codec or
// CopyStoredData) reads through, so that a refill needs no system call to
// learn it. Valid only between StartChunkReads and EndChunkReads.
struct ChunkPosition {
    bool valid = false;
    FileHandle handle = nullptr;
    uint32_t position = 0;
} g_Chunk;

uint64_t LE64(const uint8_t* p) { return (uint64_t)LoadU32LE(p) | (uint64_t)LoadU32LE(p + 4) << 32; }

void ParseHeader(const uint8_t* h, FileEntry& e) {
    namespace fe = layout::fe;
    e.componentIndex = LoadU32LE(h + fe::kComponentIndex);
    e.installTypes = LoadU32LE(h + fe::kInstallTypes);
    e.fileFlags = LoadU32LE(h + fe::kFileFlags);
    e.attributeFlags = LoadU32LE(h + fe::kAttributeFlags);
    e.lastWriteTime = LE64(h + fe::kLastWriteTime);
    e.creationTime = LE64(h + fe::kCreationTime);
    e.versionMS = LoadU32LE(h + fe::kVersionMS);
    e.versionLS = LoadU32LE(h + fe::kVersionLS);
    e.translation = LoadU32LE(h + fe::kTranslation);
    e.nameLength = LoadU32LE(h + fe::kNameLength);
    e.VolumeCount = LoadU32LE(h + fe::kVolumeCount);
    e.dataSize = LoadU32LE(h + fe::kDataSize);
    e.registerOrder = LoadU32LE(h + fe::kRegisterOrder);
    e.conditionFlags = LoadU32LE(h + fe::kConditionFlags);
}

// The handle the file phase keeps open across its entries, and its path.
bool g_Holding = false;
FileHandle g_Held = nullptr;
ByteString g_HeldPath;

int32_t Damaged(FileHandle f) {
    ClosePackageFile(f);
    return kEntryDamaged;
}

uint32_t CurrentLimit() {
    const SetupState& s = g_Setup;
    uint32_t k = s.CurrentVolume - s.FirstVolume;
    if (!s.VolumeLimits || k >= s.VolumeCount) return 0;
    return s.VolumeLimits[k];
}

}  // namespace

void HoldPackageFile(bool hold) {
    if (g_Held) FileClose(g_Held);
    g_Held = nullptr;
    g_HeldPath.Clear();
    g_Holding = hold;
}

FileHandle HeldPackageFile() { return g_Held; }

FileHandle OpenPackageFile(const char* path) {
    if (!g_Holding) return FileOpenRead(path);
    if (g_Held && g_HeldPath.Equals(path, true)) return g_Held;
    FileHandle f = FileOpenRead(path);
    if (!f) return nullptr;
    if (g_Held) FileClose(g_Held);
    g_Held = f;
    g_HeldPath.Assign(path);
    return f;
}

void ClosePackageFile(FileHandle f) {
    if (f && f != g_Held) FileClose(f);
}

namespace {

// Bytes read with an entry's header in one call: most entries (no condition
// list, a short target path, one volume word) are then read whole, without
// further calls. The data reader seeks for itself, so reading ahead is free.
const uint32_t kEntryReadAhead = 448;

// Replaces the volume table with `n` little-endian words from `words`.
void TakeVolumeTable(const uint8_t* words, uint32_t n) {
    SetupState& s = g_Setup;
    uint32_t* limits = new (std::nothrow) uint32_t[n];
    if (!limits) FatalOutOfMemory();
    for (uint32_t i = 0; i < n; i++) limits[i] = LoadU32LE(words + 4 * i);
    delete[] s.VolumeLimits;
    s.VolumeLimits = limits;
    s.VolumeCount = n;
    s.FirstVolume = s.CurrentVolume;
}

// True when the entry of `length` bytes (header to volume table) at
// `position` lies inside 32-bit offsets and its data's end in its first
// volume, `firstLimit`, is not before the data's start. The next entry then
// starts behind this one (or in a later volume), so every turn of a loop
// over the entries moves on through the stream: a loop ends within the
// stream's bytes whatever entry count the header claims.
bool DataEndsAfterStart(uint32_t position, uint32_t length, uint32_t firstLimit) {
    uint64_t dataStart = (uint64_t)position + length;
    return dataStart <= 0xFFFFFFFFull && firstLimit >= dataStart;
}

}  // namespace

int32_t ReadFileEntry(FileEntry& entry, ByteString& targetPath, uint32_t* conditionSize) {
    SetupState& s = g_Setup;
    FileHandle f = OpenPackageFile(s.CurrentVolumePath.CStr());
    if (!f) return kEntryNoVolume;
    uint8_t h[layout::kFileEntrySize + kEntryReadAhead];
    if (!FileSeek(f, s.PackagePosition)) return Damaged(f);
    int32_t got = FileRead(f, h, sizeof(h));
    if (got < (int32_t)layout::kFileEntrySize) return Damaged(f);
    FreeFileEntry(entry);
    ParseHeader(h, entry);
    if (entry.nameLength > layout::kMaxNameLength) return Damaged(f);
    uint32_t n = entry.VolumeCount;
    if (n == 0 || n > layout::kMaxVolumeCount) return Damaged(f);

    uint32_t whole = layout::kFileEntrySize + entry.nameLength + 4 * n;
    if (!entry.conditionFlags && whole <= (uint32_t)got) {
        // All of it came with the header.
        const uint8_t* words = h + layout::kFileEntrySize + entry.nameLength;
        if (!DataEndsAfterStart(s.PackagePosition, whole, LoadU32LE(words))) return Damaged(f);
        *conditionSize = 0;
        targetPath.AssignBytes(h + layout::kFileEntrySize, entry.nameLength);
        TakeVolumeTable(words, n);
        ClosePackageFile(f);
        return kEntryOk;
    }

    // The rest from the stream, after the header.
    uint32_t p = s.PackagePosition + layout::kFileEntrySize;
    if (!FileSeek(f, p)) return Damaged(f);
    if (entry.conditionFlags &&
        ReadStreamConditions(f, entry.conditionFlags, &entry.condition) != kConditionsOk)
        return Damaged(f);
    *conditionSize = entry.conditionFlags ? FileTell(f) - p : 0;

    targetPath.Resize(entry.nameLength);
    if (entry.nameLength && FileRead(f, targetPath.Data, entry.nameLength) != (int32_t)entry.nameLength)
        return Damaged(f);

    uint8_t* words = new (std::nothrow) uint8_t[n * 4];
    if (!words) FatalOutOfMemory();
    bool ok = FileRead(f, words, n * 4) == (int32_t)(n * 4) &&
              DataEndsAfterStart(s.PackagePosition, layout::kFileEntrySize + *conditionSize + entry.nameLength + 4 * n,
                                 LoadU32LE(words));
    if (ok) TakeVolumeTable(words, n);
    delete[] words;
    if (!ok) return Damaged(f);
    ClosePackageFile(f);
    return kEntryOk;
}

void FreeFileEntry(FileEntry& entry) {
    FreeConditionSet(entry.condition);
    entry.condition = nullptr;
}

uint32_t EntryDataPosition(const FileEntry& entry, uint32_t conditionSize) {
    return g_Setup.PackagePosition + layout::kFileEntrySize + conditionSize + entry.nameLength +
           4 * entry.VolumeCount;
}

void SetVolumeTable(const uint32_t* limits, uint32_t count) {
    SetupState& s = g_Setup;
    uint32_t* copy = new (std::nothrow) uint32_t[count ? count : 1];
    if (!copy) FatalOutOfMemory();
    for (uint32_t i = 0; i < count; i++) copy[i] = limits[i];
    delete[] s.VolumeLimits;
    s.VolumeLimits = copy;
    s.VolumeCount = count;
    s.FirstVolume = s.CurrentVolume;
}

void SetSingleVolumeLimit(uint32_t end) {
    SetVolumeTable(&end, 1);
    g_Setup.FirstVolume = 1;
}

int32_t ReadPackageChunk(FileHandle* handle, uint8_t* buffer, uint32_t wanted, uint32_t* readCount) {
    SetupState& s = g_Setup;
    g_LastChunkError = 0;
    *readCount = 0;
    uint32_t p = g_Chunk.valid && g_Chunk.handle == *handle ? g_Chunk.position : FileTell(*handle);
    uint32_t limit = CurrentLimit();
    uint32_t request = wanted;
    if ((uint64_t)p + wanted > limit) request = limit > p ? limit - p : 0;
    int32_t n = request ? FileRead(*handle, buffer, request) : 0;
    if (n < 0) g_LastChunkError = FileLastError();
    bool readOk = n >= 0;
    uint32_t count = readOk ? (uint32_t)n : 0;
    // Reads are sequential, so the position after them is known without
    // asking the system again (only after a failed read it is asked).
    uint32_t after = readOk ? p + count : FileTell(*handle);
    if (readOk && count < wanted && (int32_t)(s.CurrentVolume - s.FirstVolume) < (int32_t)s.VolumeCount - 1) {
        // The finished volume is closed even when held: its disk may be
        // taken out for the next one.
        if (*handle == g_Held) {
            g_Held = nullptr;
            g_HeldPath.Clear();
        }
        FileClose(*handle);
        *handle = nullptr;
        OpenNextVolume(handle);
        uint32_t rest = wanted - count;
        uint32_t nextLimit = CurrentLimit();
        if (rest > nextLimit) rest = nextLimit;
        int32_t m = rest ? FileRead(*handle, buffer + count, rest) : 0;
        if (m < 0) g_LastChunkError = FileLastError();
        if (m > 0) count += (uint32_t)m;
        after = m >= 0 ? (uint32_t)m : FileTell(*handle);
    }
    *readCount = count;
    s.PackagePosition = after;
    if (g_Chunk.valid) {
        g_Chunk.handle = *handle;
        g_Chunk.position = after;
    }
    return 1;
}

bool StartChunkReads(FileHandle handle, uint32_t offset) {
    g_Chunk.valid = false;
    if (!FileSeek(handle, offset)) return false;
    g_Chunk.valid = true;
    g_Chunk.handle = handle;
    g_Chunk.position = offset;
    return true;
}

void EndChunkReads() { g_Chunk.valid = false; }

uint32_t LastChunkError() { return g_LastChunkError; }

ByteString VolumeFileName(const ByteString& path, uint32_t volume) {
    ByteString name;
    uint32_t keep = path.Length >= 3 ? path.Length - 3 : 0;
    name.AssignBytes(path.Data, keep);
    char digits[4] = {(char)('0' + volume / 100 % 10), (char)('0' + volume / 10 % 10), (char)('0' + volume % 10), 0};
    name.Append(digits);
    return name;
}

int32_t OpenNextVolume(FileHandle* out) {
    SetupState& s = g_Setup;
    s.CurrentVolume += 1;
    ByteString candidate = VolumeFileName(s.CurrentVolumePath, s.CurrentVolume);
    bool failedOnce = false;
    for (;;) {
        if (failedOnce || !PathExists(candidate.CStr())) {
            if (s.Silent) {
                RunLogLine("volume (silent)", "not found:", candidate.CStr(), "-> the setup ends");
                break;
            }
            if (NextVolumeDialog(candidate) == 0) {
                s.EndReason = kEndCancelled;
                break;
            }
        }
        FileHandle f = FileOpenRead(candidate.CStr());
        if (f) {
            s.CurrentVolumePath = candidate;
            *out = f;
            return 1;
        }
        uint32_t code = FileLastError();
        ByteString system;
        if (!SystemErrorText(code, system)) system.Assign("");
        ByteString text;
        text.Format("File \"%s\" could not be opened. Error: %s", candidate.CStr(), system.CStr());
        ShowError(VolumeOwnerWindow(), text.CStr(), nullptr);
        failedOnce = true;
    }
    ExitSetup(1);
}

namespace {

// The copy loop of CopyStoredData from the opened, positioned source into
// the opened destination; the source variable follows volume changes. True
// when every byte was copied and the last write was complete.
bool CopyStoredBytes(FileHandle& src, FileHandle dst, uint32_t size, bool spanning) {
    const uint32_t kChunk = 32768;
    uint8_t* buffer = new (std::nothrow) uint8_t[kChunk];
    if (!buffer) FatalOutOfMemory();
    uint32_t copied = 0;
    bool lastComplete = false;
    while (copied < size) {
        uint32_t got = 0;
        if (spanning) {
            ReadPackageChunk(&src, buffer, kChunk, &got);
        } else {
            uint32_t want = size - copied < kChunk ? size - copied : kChunk;
            int32_t n = FileRead(src, buffer, want);
            got = n > 0 ? (uint32_t)n : 0;
        }
        if (got == 0) break;
        if (got > size - copied) got = size - copied;  // never past the entry's data
        int32_t w = FileWrite(dst, buffer, got);
        if (w <= 0) break;
        copied += (uint32_t)w;
        lastComplete = (uint32_t)w == got;
        if (spanning) ReportFileProgress((uint32_t)w);
        if (!lastComplete) break;
    }
    delete[] buffer;
    return copied == size && lastComplete;
}

// Opens the current volume at `offset` for a copy; null when it cannot be
// opened or positioned (nothing is left open then).
FileHandle OpenStoredSource(uint32_t offset, bool spanning) {
    FileHandle src = OpenPackageFile(g_Setup.CurrentVolumePath.CStr());
    if (!src) return nullptr;
    if (!(spanning ? StartChunkReads(src, offset) : FileSeek(src, offset))) {
        ClosePackageFile(src);
        return nullptr;
    }
    return src;
}

}  // namespace

bool CopyStoredData(const char* destination, uint32_t offset, uint32_t size, bool spanning) {
    if (size == 0 || offset == 0) return false;
    FileHandle src = OpenStoredSource(offset, spanning);
    if (!src) return false;
    FileHandle dst = FileCreate(destination, true);
    if (!dst) {
        EndChunkReads();
        ClosePackageFile(src);
        return false;
    }
    // Published like the codec's output: when a volume change ends the
    // setup (a missing volume in silent mode, Cancel), ExitSetup closes it
    // before the rollback, which can then delete the partial file.
    g_Setup.CodecOutput = dst;
    bool ok = CopyStoredBytes(src, dst, size, spanning);
    EndChunkReads();
    ClosePackageFile(src);
    g_Setup.CodecOutput = nullptr;
    FileClose(dst);
    return ok;
}

int32_t CopyStoredDataInto(FileHandle destination, uint32_t offset, uint32_t size) {
    if (size == 0 || offset == 0) return kStoredNotStarted;
    FileHandle src = OpenStoredSource(offset, true);
    if (!src) return kStoredNotStarted;
    bool ok = CopyStoredBytes(src, destination, size, true);
    EndChunkReads();
    ClosePackageFile(src);
    return ok ? kStoredCopied : kStoredFailed;
}

int32_t ImageKindAt(uint32_t offset) {
    FileHandle f = FileOpenRead(g_Setup.CurrentVolumePath.CStr());
    if (!f) return -1;
    uint8_t b[2] = {0, 0};
    bool ok = FileSeek(f, offset) && FileRead(f, b, 2) == 2;
    FileClose(f);
    if (!ok) return 0;
    if (b[0] == 'B' && b[1] == 'M') return 1;
    if (b[0] == 0xFF && b[1] == 0xD8) return 2;
    return 0;
}

void UnscrambleTargetPath(ByteString& path) { UnpermuteBytes(path); }
