// LocatePackage: the tail, read from the end of the file backwards.
//
// An unsigned setup ends with the two end markers. A signed one has a
// certificate table (and up to 8 zero bytes of alignment) behind them; its
// position comes from data-directory entry 4 of the executable's own PE
// header, wherever the linker put that header.
#include "package/locator.h"

#include "format/package_layout.h"
#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"

const char* const kMsgFileSizeMismatch =
    "File size mismatch: This file is corrupted; If you downloaded this file from the internet, "
    "try downloading it again";
const char* const kMsgChecksumMismatch =
    "Checksum mismatch. The installation is corrupt or has been tampered with. If you downloaded "
    "this file from the internet, try downloading it again.";

namespace {

bool ReadWordsAt(FileHandle f, uint32_t offset, uint32_t* words, uint32_t count) {
    uint8_t bytes[16];
    if (count > 4 || !FileSeek(f, offset)) return false;
    if (FileRead(f, bytes, count * 4) != (int32_t)(count * 4)) return false;
    for (uint32_t i = 0; i < count; i++)
        words[i] = LoadU32LE(bytes + i * 4);
    return true;
}

bool EndMarkersAt(FileHandle f, uint32_t offset) {
    uint32_t w[2];
    return ReadWordsAt(f, offset, w, 2) && w[0] == layout::kEndMarker1 && w[1] == layout::kEndMarker2;
}

// File offset of data-directory entry 3 (entry 4, the certificate table,
// follows it). The classic position is 408; any other PE header position is
// honoured as long as its signature is there.
uint32_t DirectoryEntriesOffset(FileHandle f) {
    uint32_t peOffset = 0;
    uint8_t sig[4];
    if (ReadWordsAt(f, layout::kDosPeOffsetField, &peOffset, 1) && FileSeek(f, peOffset) &&
        FileRead(f, sig, 4) == 4 && sig[0] == 'P' && sig[1] == 'E' && sig[2] == 0 && sig[3] == 0)
        return peOffset + layout::kPeSignatureSize + layout::kCoffHeaderSize +
               layout::kOptionalHeaderDirOffset +
               layout::kExceptionDirectory * layout::kDataDirectoryEntrySize;
    return layout::kClassicDirectory3Offset;
}

int32_t Fail(FileHandle f, int32_t result) {
    if (result == kLocateSizeMismatch) ShowError(nullptr, kMsgFileSizeMismatch, nullptr);
    if (result == kLocateNoEndMarkers) ShowError(nullptr, kMsgChecksumMismatch, nullptr);
    FileClose(f);
    return result;
}

}  // namespace

int32_t LocatePackageIn(const char* path) {
    FileHandle f = FileOpenRead(path);
    if (!f) return kLocateOpenFailed;
    uint32_t size = FileSize(f);

    // Step 2: the markers at the very end.
    uint32_t tailDistance;  // T: from the first end marker to the end of the file
    if (size >= 8 && EndMarkersAt(f, size - 8)) {
        tailDistance = 8;
    } else {
        // Steps 3-4: behind a certificate table.
        uint32_t dir[4];
        if (!ReadWordsAt(f, DirectoryEntriesOffset(f), dir, 4)) return Fail(f, kLocateNoEndMarkers);
        uint32_t o, n;
        if (dir[0] != 0) {
            o = dir[0];
            n = dir[1];
        } else if (dir[1] != 0) {
            return Fail(f, kLocateNoEndMarkers);
        } else {
            o = dir[2];
            n = dir[3];
            if (o == 0) return Fail(f, kLocateNoEndMarkers);
        }
        // The table must lie inside the file; this also keeps N + Z + 8
        // from wrapping around for a forged size.
        if (o > size || n == 0 || n > size - o) return Fail(f, kLocateNoEndMarkers);
        uint32_t zeros = 0;
        while (zeros < layout::kMaxCertificateAlignment && zeros < o) {
            uint8_t b;
            if (!FileSeek(f, o - zeros - 1) || FileRead(f, &b, 1) != 1 || b != 0) break;
            zeros++;
        }
        tailDistance = n + zeros + 8;
        if (tailDistance > size || !EndMarkersAt(f, size - tailDistance))
            return Fail(f, kLocateNoEndMarkers);
    }

    // Step 5: the reserved block.
    uint32_t reserved;
    if (size < tailDistance + 4 || !ReadWordsAt(f, size - tailDistance - 4, &reserved, 1))
        return Fail(f, kLocateOffsetReadFailed);
    if (reserved == layout::kNoReservedBlock) reserved = 0;
    else if (reserved > layout::kMaxReservedLength) return Fail(f, kLocateSizeMismatch);

    // Step 6: the header offset word.
    uint32_t headerOffset;
    uint32_t wordAt = size - 8 - reserved - tailDistance;
    if (size < 8 + reserved + tailDistance || !ReadWordsAt(f, wordAt, &headerOffset, 1))
        return Fail(f, kLocateOffsetReadFailed);

    // Step 7: the header length, in unsigned 32-bit arithmetic. A header
    // offset past its own word gives a huge length; one right at the word
    // gives 0, which LoadFileRange would read as "to the end of the file".
    uint32_t headerLength = size - headerOffset - reserved - tailDistance - 8;
    if (headerLength == 0 || headerLength > layout::kMaxHeaderLength)
        return Fail(f, kLocateSizeMismatch);
    FileClose(f);

    // Step 8: load it.
    ByteString& header = g_Setup.PackageHeader;
    if (header.LoadFileRange(path, headerOffset, headerLength) != 1) {
        header.Clear();
        return kLocateHeaderReadFailed;
    }
    // Step 9: the header names its own offset.
    if (header.ReadU32BE(layout::hdr::kSelfOffset) != headerOffset) {
        ShowError(nullptr, kMsgFileSizeMismatch, nullptr);
        return kLocateSizeMismatch;
    }
    return kLocateOk;
}

int32_t LocatePackage() { return LocatePackageIn(g_Setup.ExePath.CStr()); }
