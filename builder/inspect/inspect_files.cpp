#include "inspect/inspect_files.h"

#include "stream/file_stream.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "text/text_platform.h"
#include "text/value_format.h"

bool InspectFileStream(const char* path, FILE* out) {
    SetupState& s = g_Setup;
    uint32_t count = s.PackageHeader.ReadU32BE(layout::hdr::kFileCount);
    std::fprintf(out, "file stream: %u entries\n", count);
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
        const char* storage = (e.fileFlags & layout::kFileExternal) ? "external"
                              : (e.fileFlags & layout::kFileStored) ? "raw"
                                                                    : "compressed";
        std::fprintf(out, "  #%u %s %s %u bytes, flags 0x%X (overwrite %u), attributes 0x%X, component %u, types %u,"
                     " version %u.%u.%u.%u, translation 0x%08X, volumes %u-%u",
                     i + 1, target.CStr(), storage, e.dataSize, e.fileFlags & 0xFFF, e.OverwriteMode(), e.attributeFlags,
                     e.componentIndex, e.installTypes, e.versionMS >> 16, e.versionMS & 0xFFFF, e.versionLS >> 16,
                     e.versionLS & 0xFFFF, e.translation, s.CurrentVolume, s.CurrentVolume + e.VolumeCount - 1);
        if (e.condition) std::fprintf(out, ", condition 0x%08X with %u comparisons", e.conditionFlags, e.condition->count);
        std::fprintf(out, "\n");
        // The next entry: the end of this one's data, in its last volume.
        s.CurrentVolume += e.VolumeCount - 1;
        if (e.VolumeCount > 1) {
            s.CurrentVolumePath = VolumeFileName(s.CurrentVolumePath, s.CurrentVolume);
            if (!PathExists(s.CurrentVolumePath.CStr()) && i + 1 < count) {
                std::fprintf(stderr, "zelvan-build: %s is missing\n", s.CurrentVolumePath.CStr());
                ok = false;
                break;
            }
        }
        s.PackagePosition = s.VolumeLimits[s.VolumeCount - 1];
    }
    FreeFileEntry(e);
    return ok;
}
