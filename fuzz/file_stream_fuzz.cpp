// Fuzz target: the file stream's reader on any bytes, walked as the install
// run walks it: entry header, condition list, target path, volume table,
// then the entry's data (stored copy or expansion through the codec) read
// through the spanning reader, and the re-synchronisation at the end of the
// data in its last volume. The input holds two volume files: the first two
// bytes (little-endian) give the length of the first, the rest is the
// second ("setup.002"). External entries are not resolved (their source
// path would name a file of this machine). Entries whose table reaches past
// the second volume end the walk: the third volume is missing, and a missing
// volume ends the setup (its own test covers that).
#include <cstddef>
#include <cstdint>

#include "stream/decompress.h"
#include "stream/file_stream.h"
#include "text/value_format.h"
#include "format/file_stream_layout.h"
#include "foundation/errors.h"
#include "fuzz_files.h"
#include "foundation/state/setup_state.h"

namespace {

int32_t GoOn(const char*) { return kIdYes; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    SetupState& s = g_Setup;
    s.Silent = 1;
    SetCodecPrompt(GoOn);
    size_t first = (size_t)(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
    if (first > size) first = size;
    std::string exe = fuzzfiles::Write("setup.exe", data, first);
    fuzzfiles::Write("setup.002", data + first, size - first);
    std::string out = fuzzfiles::Path("out.bin");
    s.ExePath.Assign(exe.c_str());
    s.CurrentVolumePath = s.ExePath;
    s.CurrentVolume = 1;
    s.PackagePosition = 0;
    FileEntry e;
    for (int i = 0; i < 4; i++) {
        ByteString target;
        uint32_t conditionSize = 0;
        if (ReadFileEntry(e, target, &conditionSize) != kEntryOk) break;
        UnpermuteBytes(target);
        if ((uint64_t)s.FirstVolume + s.VolumeCount - 1 > 2) break;
        uint32_t dataPosition = EntryDataPosition(e, conditionSize);
        s.PackagePosition = dataPosition;
        s.FileBytesWritten = s.FileBytesReported = 0;
        if (e.dataSize && !(e.fileFlags & layout::kFileExternal)) {
            if (e.fileFlags & layout::kFileStored)
                CopyStoredData(out.c_str(), dataPosition, e.dataSize, true);
            else
                DecompressToFile(s.CurrentVolumePath.CStr(), out.c_str(), dataPosition, e.dataSize);
        }
        // To the end of the entry's data, in its last volume.
        uint32_t last = s.FirstVolume + s.VolumeCount - 1;
        while (s.CurrentVolume < last) {
            FileHandle h = nullptr;
            OpenNextVolume(&h);
            FileClose(h);
        }
        s.PackagePosition = s.VolumeLimits[s.VolumeCount - 1];
    }
    FreeFileEntry(e);
    delete[] s.VolumeLimits;
    s.VolumeLimits = nullptr;
    s.VolumeCount = 0;
    s.FirstVolume = 1;
    s.CurrentVolume = 1;
    return 0;
}
