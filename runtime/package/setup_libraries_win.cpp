/*
 * Turns items packed into the setup executable into files on disk. An item is expanded or copied
 * under a new private name, and HoldVerifiedFile then checks it against a size and CRC before the
 * path reaches the caller. ExtractLibrary and InstallSetupFonts take their offsets from
 * g_Setup.PackageHeader, so the package must have been located first. Font paths gather in
 * g_Setup.Res.SetupFontList as pairs of CRLF-ended lines, and RemoveSetupFonts walks that list to
 * undo the installation.
 */
#include <windows.h>

#include "stream/decompress.h"
#include "stream/file_stream.h"
#include "package/setup_libraries.h"
#include "foundation/state/setup_state.h"
#include "private/private_files.h"
#include "package/resource_records.h"
#include "text/value_format.h"
#include "format/package_layout.h"

// The path is published in `outPath` only once the file is held and
// checked: an expansion that ends the setup half-way (a damaged item in
// silent mode) leaves no path that the exit path could use.
bool ExpandItemToTemp(ByteString& outPath, uint32_t offset, uint32_t size, const char* extension) {
    outPath.Clear();
    if (offset == 0 || size == 0) return false;
    ByteString name;
    MakePrivateFileName(name, extension);
    if (!name.Length) return false;
    // The limit is the position just past the item: offset 4096 with size 1000 gives 5096.
    SetSingleVolumeLimit(offset + size);
    ExpandedOutput written;
    int32_t r = DecompressToFileChecked(g_Setup.ExePath.CStr(), name.CStr(), offset, &written);
    // A problem answered with Yes goes on in the file phase; a file the
    // setup runs or loads must be exactly what the package holds.
    if (r != kDecompressOk || written.problem || !HoldVerifiedFile(name.CStr(), written.size, written.crc)) {
        DeleteFileA(name.CStr());
        return false;
    }
    outPath.Assign(name);
    return true;
}

bool CopyItemToTemp(ByteString& outPath, uint32_t offset, uint32_t size, const char* extension) {
    outPath.Clear();
    ByteString name;
    MakePrivateFileName(name, extension);
    if (!name.Length) return false;
    SetSingleVolumeLimit(offset + size);
    uint32_t crc = 0;
    // The order matters: PackageRangeCrc fills crc from the package's own bytes before
    // HoldVerifiedFile compares the copy with it.
    if (!CopyStoredData(name.CStr(), offset, size, false) || !PackageRangeCrc(offset, size, &crc) ||
        !HoldVerifiedFile(name.CStr(), size, crc)) {
        DeleteFileA(name.CStr());
        return false;
    }
    outPath.Assign(name);
    return true;
}

bool ExtractLibrary(ByteString& outPath, uint32_t headerOffset) {
    const ByteString& h = g_Setup.PackageHeader;
    return ExpandItemToTemp(outPath, h.ReadU32BE(headerOffset), h.ReadU32BE(headerOffset + 4), ".DLL");
}

bool InstallSetupFonts() {
    const ByteString& h = g_Setup.PackageHeader;
    // Read as signed, so a stored 0xFFFFFFFF becomes -1 and counts as no fonts.
    int32_t count = (int32_t)h.ReadU32BE(layout::hdr::kFontCount);
    if (count < 1) return true;
    StoredItem* items = nullptr;
    if (ReadStoredItems(g_Setup.ExePath.CStr(), count, h.ReadU32BE(layout::hdr::kFontOffset), false, &items) !=
        kRecordsOk)
        return false;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; i++) {
        ByteString ttf, fot;
        if (!ExpandItemToTemp(ttf, items[i].Offset, items[i].Size, ".TTF")) {
            ok = false;
            break;
        }
        MakePrivateFileName(fot, ".FOT");
        CreateScalableFontResourceA(0, fot.CStr(), ttf.CStr(), nullptr);
        AddFontResourceA(fot.CStr());
        ByteString& list = g_Setup.Res.SetupFontList;
        // The .FOT goes first and the .TTF second; RemoveSetupFonts tells them apart by this order
        // alone.
        list.Append(fot);
        list.Append("\r\n");
        list.Append(ttf);
        list.Append("\r\n");
    }
    delete[] items;
    return ok;
}

void RemoveSetupFonts() {
    ByteString& list = g_Setup.Res.SetupFontList;
    uint32_t start = 0;
    bool first = true;
    while (start < list.Length) {
        uint32_t end = list.Find("\r\n", start, true);
        if (end == kNotFound) end = list.Length;
        ByteString path = list.Mid(start, end - start);
        if (path.Length) {
            // Only the first line of a pair, the .FOT, was registered. It leaves the font table
            // before its file is deleted.
            if (first) RemoveFontResourceA(path.CStr());
            DeletePrivateFile(path.CStr());
        }
        // Flips on empty lines too, so the pairing stays in step.
        first = !first;
        start = end + 2;
    }
    list.Clear();
}
