// The file stream of the package: entry headers, the volume table, and the
// readers that fetch an entry's data across volume files.
//
// Reader state lives in g_Setup (CurrentVolume, CurrentVolumePath,
// PackagePosition, VolumeLimits, FirstVolume, VolumeCount). The layout is
// in format/file_stream_layout.h.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"
#include "foundation/state/records.h"

struct FileEntry {
    // The 64-byte header, in stored order.
    uint32_t componentIndex = 0;
    uint32_t installTypes = 0;
    uint32_t fileFlags = 0;
    uint32_t attributeFlags = 0;
    uint64_t lastWriteTime = 0;  // FILETIME
    uint64_t creationTime = 0;   // FILETIME
    uint32_t versionMS = 0;
    uint32_t versionLS = 0;
    uint32_t translation = 0;
    uint32_t nameLength = 0;
    uint32_t VolumeCount = 0;
    uint32_t dataSize = 0;
    uint32_t registerOrder = 0;
    uint32_t conditionFlags = 0;
    // Built by ReadFileEntry when conditionFlags is non-zero; owned by the
    // entry and freed by the next ReadFileEntry into it (or FreeFileEntry).
    ConditionSet* condition = nullptr;

    uint32_t OverwriteMode() const { return (fileFlags >> 12) & 0xF; }
};

// Results of ReadFileEntry.
enum : int32_t {
    kEntryOk = 1,
    kEntryNoVolume = -2,  // the volume file cannot be opened
    kEntryDamaged = -3,   // short header, condition list, path or volume table, or a field past its bounds
};

// Reads the entry at PackagePosition of CurrentVolumePath: header,
// conditions, target path (still permuted: UnpermuteBytes restores it) and volume table (which becomes
// the reader's, FirstVolume = CurrentVolume). PackagePosition is not moved.
// The file phase reads every entry and its data from the same package file:
// HoldPackageFile(true) at its start keeps that file open across entries
// (one open instead of two per file), HoldPackageFile(false) at its end
// closes it. OpenPackageFile returns the held handle for the held path (or
// opens, and while holding holds, a new one); ClosePackageFile closes any
// other handle and leaves the held one open. Positions are not kept: every
// user seeks before it reads.
void HoldPackageFile(bool hold);
// The held handle: while holding, the package file of the current volume
// (the one ReadFileEntry read the entry from, or the next volume a read has
// moved to); null when nothing is held. The file phase passes it to the
// expansion (DecompressIntoFile), which looks nothing up by name.
FileHandle HeldPackageFile();
FileHandle OpenPackageFile(const char* path);
void ClosePackageFile(FileHandle f);

int32_t ReadFileEntry(FileEntry& entry, ByteString& targetPath, uint32_t* conditionSize);
void FreeFileEntry(FileEntry& entry);
// PackagePosition + 64 + condition size + nameLength + 4 x VolumeCount.
uint32_t EntryDataPosition(const FileEntry& entry, uint32_t conditionSize);

// Puts a one-volume table ending at `end` in place (resource reads of the
// first volume): FirstVolume = VolumeCount = 1.
void SetSingleVolumeLimit(uint32_t end);
// Puts a table of `count` words in place, FirstVolume = CurrentVolume.
void SetVolumeTable(const uint32_t* limits, uint32_t count);

// Reads up to `wanted` bytes of the current entry's data, never past the
// current volume's limit, changing once to the next volume when the entry
// goes on there (the handle variable then holds the new volume's handle).
// Sets *readCount and PackagePosition; always returns 1.
int32_t ReadPackageChunk(FileHandle* handle, uint8_t* buffer, uint32_t wanted, uint32_t* readCount);
// Seeks `handle` to `offset` and tells ReadPackageChunk that, until
// EndChunkReads, the handle is read only through it: its position is then
// tracked instead of asked from the system for every refill.
bool StartChunkReads(FileHandle handle, uint32_t offset);
void EndChunkReads();
// The system error of the last failed read of ReadPackageChunk, 0 when its
// last read did not fail.
uint32_t LastChunkError();

// The next volume's file name: `path` with its last three characters
// replaced by `volume` in three decimal digits.
ByteString VolumeFileName(const ByteString& path, uint32_t volume);
// Moves to the next volume and opens it, asking for it when it is missing.
// Returns 1 with an open handle; ends the setup (ExitSetup) on cancel, and at
// once in silent mode when the file is missing.
int32_t OpenNextVolume(FileHandle* out);

// Copies `size` bytes of stored data at `offset` of the current volume into
// a new `destination`. With `spanning`, reads go through ReadPackageChunk and
// each chunk written is reported to ReportFileProgress. True when every
// byte was copied and the last write was complete.
bool CopyStoredData(const char* destination, uint32_t offset, uint32_t size, bool spanning);
// The spanning copy into a destination the caller has created and still
// holds open (it stays open, published in CodecOutput by the caller).
enum : int32_t {
    kStoredCopied = 1,       // every byte copied, the last write complete
    kStoredFailed = 0,       // a read or a write failed on the way
    kStoredNotStarted = -1,  // no size or offset, or the volume could not be opened or positioned
};
int32_t CopyStoredDataInto(FileHandle destination, uint32_t offset, uint32_t size);

// 1 for a BMP ("BM"), 2 for a JPEG (FF D8), 0 otherwise, -1 when the
// current volume cannot be opened.
int32_t ImageKindAt(uint32_t offset);

// Restores a stored target path in place (UnpermuteBytes).
void UnscrambleTargetPath(ByteString& path);

// ---------------------------------------------------------------- external entries

// The expansion applied to an External entry's source path: the install run
// installs the three placeholder passes (ExpandStandard). Null: the path is
// used as stored (host tools).
typedef void (*SourcePathExpander)(ByteString& path);
SourcePathExpander SetSourcePathExpander(SourcePathExpander expander);

// For an External entry whose data (the source path, dataSize bytes) is at
// `dataPosition` of the current volume. Sets `sourcePath` (expanded by the
// installed SourcePathExpander), marks the data
// consumed and moves PackagePosition past it; on success takes dataSize,
// times, version and translation from the source file. Returns 1 (install
// from the source), 0 (skip the file) or -1 (abandon the installation).
int32_t ResolveExternalFile(FileEntry& entry, ByteString& sourcePath, uint32_t dataPosition, bool* consumed);
// Copies a whole file from the installation media, 32000 bytes at a time,
// reporting each read to ReportFileProgress. Nothing happens when the source
// cannot be opened.
void CopyExternalFile(const char* source, const char* destination);
