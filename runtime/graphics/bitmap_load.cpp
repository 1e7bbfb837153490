// Reading a bitmap file into memory, and its BITMAPINFO bytes.
#include "graphics/bitmap_load.h"

#include <cstring>
#include <new>

#include "foundation/file_io.h"

void LoadedBitmap::Release() {
    delete[] Bytes;
    Bytes = nullptr;
    Size = 0;
    File = BitmapFile();
}

namespace {

// Reads `size` bytes at `offset` of the open file `f` into `out` and checks
// them. `size` comes from the package or the file, so the buffer is asked
// for without the fatal path: a size no memory holds is a refusal.
int32_t ReadOpen(FileHandle f, uint32_t offset, uint32_t size, LoadedBitmap& out) {
    if (!FileSeek(f, offset)) return kBitmapShortRead;
    uint8_t* bytes = new (std::nothrow) uint8_t[size ? size : 1];
    if (!bytes) return kBitmapNoMemory;
    uint32_t got = 0;
    while (got < size) {
        int32_t n = FileRead(f, bytes + got, size - got);
        if (n <= 0) break;
        got += (uint32_t)n;
    }
    if (got != size) {
        delete[] bytes;
        return kBitmapShortRead;
    }
    int32_t r = ReadBitmapFile(bytes, size, out.File);
    if (r != kBitmapOk) {
        delete[] bytes;
        out.File = BitmapFile();
        return r;
    }
    out.Bytes = bytes;
    out.Size = size;
    return kBitmapOk;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

}  // namespace

int32_t LoadBitmapFile(const char* path, LoadedBitmap& out) {
    out.Release();
    FileHandle f = FileOpenRead(path);
    if (!f) return kBitmapNoFile;
    int32_t r = ReadOpen(f, 0, FileSize(f), out);
    FileClose(f);
    return r;
}

int32_t LoadBitmapRange(const char* path, uint32_t offset, uint32_t size, LoadedBitmap& out) {
    out.Release();
    FileHandle f = FileOpenRead(path);
    if (!f) return kBitmapNoFile;
    uint32_t fileSize = FileSize(f);
    int32_t r = offset > fileSize || size > fileSize - offset ? kBitmapShortRead : ReadOpen(f, offset, size, out);
    FileClose(f);
    return r;
}

uint32_t BuildDibInfo(const BitmapFile& f, uint8_t out[kDibInfoMax]) {
    const BitmapInfoHeader& h = f.Info;
    std::memset(out, 0, 40);
    PutU32(out + 0, 40);
    PutU32(out + 4, (uint32_t)h.Width);
    PutU32(out + 8, (uint32_t)h.Height);
    PutU16(out + 12, h.Planes);
    PutU16(out + 14, h.BitCount);
    PutU32(out + 16, h.Compression);
    PutU32(out + 20, h.SizeImage);
    PutU32(out + 24, (uint32_t)h.XPelsPerMeter);
    PutU32(out + 28, (uint32_t)h.YPelsPerMeter);
    PutU32(out + 32, h.ClrUsed);
    PutU32(out + 36, h.ClrImportant);
    uint32_t n = 40;
    if (h.Compression == kBitmapBitfields) {
        for (int i = 0; i < 3; i++, n += 4) PutU32(out + n, f.Masks[i]);
        return n;
    }
    uint32_t colours = h.ClrUsed > 256 ? 256 : h.ClrUsed;
    std::memcpy(out + n, f.ColourTable, colours * 4);
    return n + colours * 4;
}
