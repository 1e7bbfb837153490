/*
 * Walks the package's file stream entry by entry and writes the files below a folder.
 * ExtractFileStream reads an entry, restores its path, maps it with ExtractTargetPath and hands it
 * to WriteEntry, which copies, expands or creates the file. The reading position is shared through
 * g_Setup, so PackagePosition must stand at the next entry before ReadFileEntry runs.
 */
#include "stream/extract_stream.h"

#include "stream/decompress.h"
#include "stream/file_stream.h"
#include "stream/source_file.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"
#include "text/value_format.h"

namespace {

#ifdef _WIN32
const uint8_t kSeparator = '\\';
#else
const uint8_t kSeparator = '/';
#endif

// Returns true for an external entry that is to be skipped (0) as well as for a written file, so
// the caller counts both.
bool WriteEntry(const FileEntry& e0, const ByteString& out, uint32_t dataPosition, bool* consumed) {
    // ResolveExternalFile overwrites size, times and version in the entry.
    FileEntry& e = const_cast<FileEntry&>(e0);
    uint32_t cut = kNotFound;
    for (uint32_t i = 0; i < out.Length; i++)
        if (out.At(i) == kSeparator) cut = i;
    if (cut != kNotFound && cut > 0) MakeFolderPath(out.Mid(0, cut).CStr());
    ByteString target(out);
    if (e.fileFlags & layout::kFileExternal) {
        ByteString source;
        int32_t r = ResolveExternalFile(e, source, dataPosition, consumed);
        if (r != 1) return r == 0;
        CopyExternalFile(source.CStr(), target.CStr());
        return true;
    }
    *consumed = true;
    // CopyStoredData refuses a size of 0, so an empty file is created here; PackagePosition
    // already stands behind the entry's header.
    if (e.dataSize == 0) {
        FileHandle f = FileCreate(target.CStr(), true);
        if (!f) return false;
        FileClose(f);
        return true;
    }
    bool ok;
    if (e.fileFlags & layout::kFileStored) {
        ok = CopyStoredData(target.CStr(), dataPosition, e.dataSize, true);
    } else {
        ByteString source(g_Setup.CurrentVolumePath);
        ok = DecompressToFile(source.CStr(), target.CStr(), dataPosition, e.dataSize) == 0;
    }
    if (!ok) *consumed = false;
    return ok;
}

}  // namespace

ByteString ExtractTargetPath(const ByteString& target, const char* folder) {
    ByteString out;
    uint32_t start = 0;
    // With the folder /out, <InstallDir>/a\b becomes /out/a/b where the separator is a slash;
    // without a closing > the text is kept whole.
    if (target.Length && target.At(0) == '<') {
        uint32_t close = target.FindByte('>', 0);
        if (close != kNotFound) {
            out.Assign(folder);
            start = close + 1;
        }
    }
    for (uint32_t i = start; i < target.Length; i++) {
        uint8_t c = target.At(i);
        out.AppendByte(c == '\\' || c == '/' ? kSeparator : c);
    }
    return out;
}

int32_t ExtractFileStream(const char* folder) {
    SetupState& s = g_Setup;
    if (s.PackageHeader.Length < layout::hdr::kFileOffset + 4) return kExtractNoPackage;
    uint32_t count = s.PackageHeader.ReadU32BE(layout::hdr::kFileCount);
    if (count == 0) return 0;
    if (s.CurrentVolumePath.Length == 0) s.CurrentVolumePath = s.ExePath;
    s.PackagePosition = s.PackageHeader.ReadU32BE(layout::hdr::kFileOffset);
    bool consumed = false;
    int32_t written = 0;
    FileEntry e;
    for (uint32_t i = 0; i < count; i++) {
        if (i > 0 && !consumed) {
            // Move to the end of the previous entry's data, in its last volume.
            uint32_t before = s.CurrentVolume;
            // From volume 1 with VolumeCount 3 the sum is 3; one is taken off again because
            // OpenNextVolume adds it, and the limit at index 2 is the data's end.
            s.CurrentVolume += s.VolumeCount - 1;
            if (s.CurrentVolume > before) {
                s.CurrentVolume -= 1;
                FileHandle h = nullptr;
                OpenNextVolume(&h);
                FileClose(h);
            }
            s.PackagePosition = s.VolumeLimits[s.VolumeCount - 1];
        }
        consumed = false;
        s.FileBytesWritten = s.FileBytesReported = 0;
        ByteString target;
        uint32_t conditionSize = 0;
        if (ReadFileEntry(e, target, &conditionSize) != kEntryOk) {
            FreeFileEntry(e);
            return kExtractDamaged;
        }
        // Must run before PackagePosition moves, since it adds the lengths to the entry's start.
        uint32_t dataPosition = EntryDataPosition(e, conditionSize);
        s.PackagePosition = dataPosition;
        // ReadFileEntry leaves the path permuted, so separators and placeholder can be recognised
        // only after this.
        UnpermuteBytes(target);
        ByteString out = ExtractTargetPath(target, folder);
        if (!WriteEntry(e, out, dataPosition, &consumed)) {
            FreeFileEntry(e);
            return kExtractFailed;
        }
        written++;
    }
    FreeFileEntry(e);
    return written;
}
