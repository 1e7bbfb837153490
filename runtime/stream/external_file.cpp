// External entries: the data is the path of a file on the installation
// media, which is copied instead of stored data.
#include "stream/file_progress.h"
#include "stream/file_stream.h"
#include "stream/source_file.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"

static SourcePathExpander g_Expander = nullptr;

// A null expander turns expansion off, and the returned one lets the caller restore it.
SourcePathExpander SetSourcePathExpander(SourcePathExpander expander) {
    SourcePathExpander old = g_Expander;
    g_Expander = expander;
    return old;
}

int32_t ResolveExternalFile(FileEntry& entry, ByteString& sourcePath, uint32_t dataPosition, bool* consumed) {
    SetupState& s = g_Setup;
    if (entry.dataSize == 0 || sourcePath.LoadFileRange(s.CurrentVolumePath.CStr(), dataPosition, entry.dataSize) != 1 ||
        sourcePath.Length != entry.dataSize) {
        ShowError(nullptr, "Couldn't read filename - skipping file", nullptr);
        return 0;
    }
    if (g_Expander) g_Expander(sourcePath);
    *consumed = true;
    // Has to come before dataSize is overwritten below. For a 20-byte path naming a 5000-byte
    // file, the package position moves by 20 and dataSize then becomes 5000. The path counts as
    // consumed even when the file is not found.
    s.PackagePosition += entry.dataSize;

    SourceFileInfo info;
    if (ReadSourceFileInfo(sourcePath.CStr(), info)) {
        entry.dataSize = info.size;
        entry.creationTime = info.creationTime;
        entry.lastWriteTime = info.lastWriteTime;
        // A file without version information keeps the version stored in the entry; the
        // translation is treated the same way.
        if (info.versionMS || info.versionLS) {
            entry.versionMS = info.versionMS;
            entry.versionLS = info.versionLS;
        }
        if (info.translation) entry.translation = info.translation;
        return 1;
    }
    ByteString text(s.Message(127, "The file %s could not be found. Do you want to abandon the installation?"));
    uint32_t at = text.Find("%s", 0, true);
    if (at != kNotFound) {
        // The path is inserted as plain text, so a percent sign in it is never read as a format.
        text.Erase(at, 2);
        text.Insert(sourcePath.CStr(), at);
    }
    return ShowMessage(nullptr, text.CStr(), nullptr, kMbYesNo) == kIdNo ? -1 : 0;
}

void CopyExternalFile(const char* source, const char* destination) {
    DeleteForReplace(destination);
    FileHandle src = FileOpenRead(source);
    if (!src) return;
    FileHandle dst = FileCreate(destination, true);
    if (!dst) {
        FileClose(src);
        return;
    }
    const uint32_t kChunk = 32000;
    // Static, which keeps 32000 bytes off the stack but means that two copies must not run at the
    // same time.
    static uint8_t buffer[kChunk];
    for (;;) {
        int32_t n = FileRead(src, buffer, kChunk);
        if (n > 0) {
            FileWrite(dst, buffer, (uint32_t)n);
            ReportFileProgress((uint32_t)n);
        }
        // A read shorter than the buffer marks the end. A file of exactly 64000 bytes takes two
        // full reads and a third that returns 0.
        if (n < (int32_t)kChunk) break;
    }
    FileClose(src);
    FileClose(dst);
}
