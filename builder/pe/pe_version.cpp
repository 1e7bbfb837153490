// Reading VS_VERSIONINFO from a PE image: the resource directory (type 16,
// its first name and first language), the fixed file info, and the first
// pair of VarFileInfo\Translation. Every offset is checked against the image.
#include "pe/pe_version.h"

#include <cstdio>
#include <string>

#include "foundation/byte_string.h"
#include "os/os_files.h"

namespace {

// ReadPeVersionOfFile builds a cut-down image of this type and hands it to ReadPeVersion, so both
// entry points share one parser. That parser goes from the headers to the section table, down
// three directory levels to the version data, and then through its nested blocks. Offsets are
// 64-bit sums of 32-bit fields, so adding them cannot wrap before the readers compare them with
// the image size.
typedef std::vector<uint8_t> Image;

bool U16(const Image& d, uint64_t at, uint32_t& v) {
    if (at + 2 > d.size()) return false;
    v = d[at] | (uint32_t)d[at + 1] << 8;
    return true;
}
bool U32(const Image& d, uint64_t at, uint32_t& v) {
    if (at + 4 > d.size()) return false;
    v = LoadU32LE(d.data() + at);
    return true;
}

// Keeps a reference to the image, which must outlive it. The first section whose range holds the
// address decides the result.
struct Sections {
    const Image& d;
    uint64_t table;
    uint32_t count;
    // File offset of an RVA, or false.
    bool Map(uint32_t rva, uint64_t& off) const {
        for (uint32_t i = 0; i < count; i++) {
            uint64_t s = table + 40ull * i;
            uint32_t vsize, va, rawSize, raw;
            if (!U32(d, s + 8, vsize) || !U32(d, s + 12, va) || !U32(d, s + 16, rawSize) || !U32(d, s + 20, raw))
                return false;
            uint32_t span = vsize > rawSize ? vsize : rawSize;
            // Testing rva >= va first keeps the subtraction from wrapping. With va 0x5000 and raw
            // 0x3200, rva 0x5010 gives offset 0x3210.
            if (rva >= va && rva - va < span) {
                off = (uint64_t)raw + (rva - va);
                return off < d.size();
            }
        }
        return false;
    }
};

// The entry of a resource directory at `dir` (offset in the image) with
// id `id`, or the first entry when id is 0xFFFFFFFF. Returns OffsetToData.
bool DirEntry(const Image& d, uint64_t dir, uint32_t id, uint32_t& target) {
    uint32_t named, ids;
    if (!U16(d, dir + 12, named) || !U16(d, dir + 14, ids)) return false;
    // Entries of 8 bytes follow the 16-byte directory header, named ones counted together with
    // numeric ones.
    for (uint32_t i = 0; i < named + ids; i++) {
        uint32_t name, data;
        if (!U32(d, dir + 16 + 8ull * i, name) || !U32(d, dir + 20 + 8ull * i, data)) return false;
        // A set high bit marks a name given as a string, so such an entry can match only the
        // "first entry" request.
        if (id == 0xFFFFFFFFu || (!(name & 0x80000000u) && name == id)) {
            target = data;
            return true;
        }
    }
    return false;
}

struct Block {
    uint32_t length, valueLength;
    std::string key;
    uint64_t value, children, end;
};

bool ReadBlock(const Image& d, uint64_t at, uint64_t limit, Block& b) {
    uint32_t type;
    if (!U16(d, at, b.length) || !U16(d, at + 2, b.valueLength) || !U16(d, at + 4, type)) return false;
    // The minimum of 6 makes the callers' loops advance at each step, and the limit keeps a child
    // inside its parent.
    if (b.length < 6 || at + b.length > limit) return false;
    b.end = at + b.length;
    uint64_t p = at + 6;
    b.key.clear();
    for (;;) {
        uint32_t c;
        if (p + 2 > b.end || !U16(d, p, c)) return false;
        p += 2;
        if (c == 0) break;
        // Keys are compared only with ASCII text, so another character may become '?' without
        // causing a false match.
        b.key.push_back(c < 128 ? (char)c : '?');
    }
    // Rounding applies to image offsets, so it presumes blocks that start at a multiple of 4. For
    // a root at 0, the 15-letter key and its terminator end at 38, the value starts at 40, and 52
    // value bytes put the children at 92.
    p = (p + 3) & ~3ull;
    b.value = p;
    // Text values (type 1) count 16-bit units, others bytes: a text length of 3 takes 6 bytes.
    uint64_t valueBytes = type == 1 ? 2ull * b.valueLength : b.valueLength;
    b.children = (p + valueBytes + 3) & ~3ull;
    return true;
}

}  // namespace

bool ReadPeVersion(const std::vector<uint8_t>& d, PeVersion& out) {
    out = PeVersion();
    uint32_t peOff, sig, nsec, optSize, magic;
    if (d.size() < 64 || d[0] != 'M' || d[1] != 'Z' || !U32(d, 0x3C, peOff) || !U32(d, peOff, sig) ||
        sig != 0x00004550u)
        return false;
    uint64_t coff = peOff + 4ull;
    if (!U16(d, coff + 2, nsec) || !U16(d, coff + 16, optSize)) return false;
    uint64_t opt = coff + 20;
    if (!U16(d, opt, magic)) return false;
    // The directories start at 112 in a PE32+ optional header and at 96 in a PE32 one.
    uint64_t dirs = opt + (magic == 0x20B ? 112 : 96);
    uint32_t resRva, resSize;
    if (!U32(d, dirs + 8 * 2, resRva) || !U32(d, dirs + 8 * 2 + 4, resSize) || resRva == 0) return false;
    Sections sections{d, opt + optSize, nsec};
    uint64_t base;
    if (!sections.Map(resRva, base)) return false;

    uint32_t t1, t2, t3;
    // The high bit of a target means another directory. The type and name levels must have it set,
    // and the language level must have it clear because it leads to the data entry.
    if (!DirEntry(d, base, 16, t1) || !(t1 & 0x80000000u)) return false;
    if (!DirEntry(d, base + (t1 & 0x7FFFFFFFu), 0xFFFFFFFFu, t2) || !(t2 & 0x80000000u)) return false;
    if (!DirEntry(d, base + (t2 & 0x7FFFFFFFu), 0xFFFFFFFFu, t3) || (t3 & 0x80000000u)) return false;
    uint32_t dataRva, dataSize;
    // Directory targets count from the start of the resource directory, but the data entry holds
    // an RVA, which has to be mapped through the sections again.
    if (!U32(d, base + t3, dataRva) || !U32(d, base + t3 + 4, dataSize)) return false;
    uint64_t at;
    if (!sections.Map(dataRva, at)) return false;
    uint64_t limit = at + dataSize < d.size() ? at + dataSize : d.size();

    Block root;
    if (!ReadBlock(d, at, limit, root) || root.key != "VS_VERSION_INFO") return false;
    uint32_t fixedSig;
    if (root.valueLength >= 52 && U32(d, root.value, fixedSig) && fixedSig == 0xFEEF04BDu) {
        U32(d, root.value + 8, out.fileVersionMS);
        U32(d, root.value + 12, out.fileVersionLS);
    }
    for (uint64_t p = root.children; p + 6 <= root.end;) {
        Block child;
        // A damaged child ends the walk but keeps what was read so far.
        if (!ReadBlock(d, p, root.end, child)) break;
        if (child.key == "VarFileInfo") {
            for (uint64_t q = child.children; q + 6 <= child.end;) {
                Block var;
                if (!ReadBlock(d, q, child.end, var)) break;
                if (var.key == "Translation" && var.valueLength >= 4) {
                    uint32_t lang, cp;
                    // Language 0x0409 with code page 1200 (0x04B0) gives 0x04B00409.
                    if (U16(d, var.value, lang) && U16(d, var.value + 2, cp)) out.translation = lang | cp << 16;
                    break;
                }
                q = (var.end + 3) & ~3ull;
            }
        }
        p = (child.end + 3) & ~3ull;
    }
    return true;
}

// For a file too large to read whole: the headers (the first 64 KiB) and the
// one section that holds the resource directory, joined into a small image
// in which that section starts right after the headers. The other sections
// are given no size there, so nothing maps into bytes that are not theirs.
bool ReadPeVersionOfFile(const std::string& path, uint64_t size, PeVersion& out) {
    out = PeVersion();
    const uint64_t kHeadLimit = 64 << 10, kSectionLimit = 16 << 20;
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    Image d(size < kHeadLimit ? (size_t)size : (size_t)kHeadLimit);
    bool ok = std::fread(d.data(), 1, d.size(), f) == d.size();
    uint32_t peOff = 0, nsec = 0, optSize = 0, magic = 0, resRva = 0;
    // Offsets from the PE signature: 6 is the section count, 20 the optional header's size, 24 the
    // optional header itself. The added 16 skips two 8-byte directories to reach the resource one.
    ok = ok && d.size() >= 64 && d[0] == 'M' && d[1] == 'Z' && U32(d, 0x3C, peOff) && U16(d, peOff + 6ull, nsec) &&
         U16(d, peOff + 20ull, optSize) && U16(d, peOff + 24ull, magic) &&
         U32(d, peOff + 24ull + (magic == 0x20B ? 112 : 96) + 16, resRva);
    uint64_t table = peOff + 24ull + optSize;
    // The whole section table must lie in the bytes read, since the loop reads and patches it in
    // place.
    ok = ok && resRva != 0 && table + 40ull * nsec <= d.size();
    uint64_t found = UINT64_MAX;
    for (uint32_t i = 0; ok && i < nsec; i++) {
        uint64_t s = table + 40ull * i;
        uint32_t vsize = 0, va = 0, rawSize = 0, raw = 0;  // inside d: the table fits
        U32(d, s + 8, vsize);
        U32(d, s + 12, va);
        U32(d, s + 16, rawSize);
        U32(d, s + 20, raw);
        uint32_t span = vsize > rawSize ? vsize : rawSize;
        if (found == UINT64_MAX && resRva >= va && resRva - va < span) {
            found = s;
            // Checked before the resize, so the section adds at most 16 MiB to the buffer.
            ok = rawSize <= kSectionLimit && (uint64_t)raw + rawSize <= size;
            if (!ok) break;
            size_t at = d.size();
            d.resize(at + rawSize);
            ok = std::fseek(f, (long)raw, SEEK_SET) == 0 && std::fread(&d[at], 1, rawSize, f) == rawSize;
            // Points the section's raw offset at its new place, so Map works unchanged on the
            // joined image. After a full 64 KiB head, at is 65536 and the bytes written are 00 00
            // 01 00.
            for (int b = 0; b < 4; b++) d[s + 20 + b] = (uint8_t)(at >> (8 * b));
        } else {
            // With both sizes 0 the span is 0, and no address can pass Map's range test.
            for (int b = 0; b < 4; b++) d[s + 8 + b] = d[s + 16 + b] = 0;  // maps nothing
        }
    }
    std::fclose(f);
    return ok && found != UINT64_MAX && ReadPeVersion(d, out);
}
