/*
 * Steps through the file entries of a located setup, following them from volume to volume, and
 * prints one line per entry. WalkFileStream keeps its place in g_Setup (volume number, volume
 * path, position) and hands each entry it reads to a visitor; InspectFileStream supplies the
 * visitor that formats the text. g_Setup.PackageHeader must be filled beforehand, and a visitor
 * must leave those position fields alone.
 */
#include "inspect/inspect_files.h"

#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "inspect/inspect_text.h"
#include "text/text_platform.h"
#include "text/value_format.h"

bool WalkFileStream(const char* path, const FileEntryVisitor& each) {
    SetupState& s = g_Setup;
    uint32_t count = s.PackageHeader.ReadU32BE(layout::hdr::kFileCount);
    if (count == 0) return true;
    s.CurrentVolume = 1;
    s.CurrentVolumePath = path;
    s.PackagePosition = s.PackageHeader.ReadU32BE(layout::hdr::kFileOffset);
    FileEntry e;
    bool ok = true;
    for (uint32_t i = 0; i < count; i++) {
        ByteString target;
        uint32_t conditionSize = 0;
        int32_t r = ReadFileEntry(e, target, &conditionSize);
        if (r != kEntryOk) {
            std::fprintf(stderr, "zelvan-build: %s: entry %u cannot be read (%d)\n", path, i + 1, r);
            ok = false;
            break;
        }
        UnpermuteBytes(target);
        // Volume numbers are inclusive: an entry starting in volume 2 with VolumeCount 3 reports 2
        // and 4.
        each(i + 1, e, target, s.CurrentVolume, s.CurrentVolume + e.VolumeCount - 1);
        // The next entry: the end of this one's data, in its last volume.
        s.CurrentVolume += e.VolumeCount - 1;
        if (e.VolumeCount > 1) {
            s.CurrentVolumePath = VolumeFileName(s.CurrentVolumePath, s.CurrentVolume);
            // A missing volume matters only while another entry has to be read from it; after the
            // last entry the walk still succeeds.
            if (!PathExists(s.CurrentVolumePath.CStr()) && i + 1 < count) {
                std::fprintf(stderr, "zelvan-build: %s is missing\n", s.CurrentVolumePath.CStr());
                ok = false;
                break;
            }
        }
        s.PackagePosition = s.VolumeLimits[s.VolumeCount - 1];
    }
    // Both error breaks also arrive here, since one FileEntry is reused for the whole walk and
    // freed once.
    FreeFileEntry(e);
    return ok;
}

// External is tested first, so an entry with both flags set shows as external.
const char* StorageOf(const FileEntry& e) {
    return (e.fileFlags & layout::kFileExternal) ? "external"
           : (e.fileFlags & layout::kFileStored) ? "raw"
                                                 : "compressed";
}

bool InspectFileStream(const char* path, FILE* out) {
    std::fprintf(out, "file stream: %u entries\n", g_Setup.PackageHeader.ReadU32BE(layout::hdr::kFileCount));
    return WalkFileStream(path, [out](uint32_t n, const FileEntry& e, const ByteString& target, uint32_t first,
                                      uint32_t last) {
        // Storage and overwrite mode are printed apart from the other flags.
        uint32_t flags = e.fileFlags & 0xFFF & ~(layout::kFileStored | layout::kFileExternal);
        // Each version word holds two 16-bit parts, high half first: versionMS 0x00020005 prints
        // as 2.5.
        std::fprintf(out, "  #%u %s %s %u bytes, flags %s, overwrite %u, attributes %s, component %u, types %u,"
                     " version %u.%u.%u.%u, translation 0x%08X, volumes %u-%u",
                     n, ByteString(target).CStr(), StorageOf(e), e.dataSize,
                     BitNames(flags, kFileFlagBits, kFileFlagBitCount, "+").c_str(), e.OverwriteMode(),
                     BitNames(e.attributeFlags, kAttributeBits, kAttributeBitCount, "+").c_str(), e.componentIndex,
                     e.installTypes, e.versionMS >> 16, e.versionMS & 0xFFFF, e.versionLS >> 16, e.versionLS & 0xFFFF,
                     e.translation, first, last);
        if (e.condition)
            std::fprintf(out, ", condition on %s with %u comparisons",
                         BitNames(e.conditionFlags, kConditionBits, kConditionBitCount, "+").c_str(),
                         e.condition->count);
        std::fprintf(out, "\n");
    });
}
