// Reading and rewriting the resource section of a PE32 image. Every offset
// read from the image is checked before use; the writer lays the section
// out as directories, data entries, name strings, then the data.
#include "pe/pe_resources.h"

#include <algorithm>
#include <cstring>

#include "pe/build_options.h"

namespace {

uint32_t Get16(const ResBytes& d, uint64_t at) { return d[at] | (uint32_t)d[at + 1] << 8; }
uint32_t Get32(const ResBytes& d, uint64_t at) {
    return d[at] | (uint32_t)d[at + 1] << 8 | (uint32_t)d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}
void Set16(ResBytes& d, uint64_t at, uint32_t v) {
    d[at] = (uint8_t)v;
    d[at + 1] = (uint8_t)(v >> 8);
}
void Set32(ResBytes& d, uint64_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) d[at + i] = (uint8_t)(v >> (8 * i));
}
void Put16(ResBytes& d, uint32_t v) {
    d.push_back((uint8_t)v);
    d.push_back((uint8_t)(v >> 8));
}
void Put32(ResBytes& d, uint32_t v) {
    for (int i = 0; i < 4; i++) d.push_back((uint8_t)(v >> (8 * i)));
}
uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// The PE32 headers the rewriter touches.
struct PeHeaders {
    uint32_t pe = 0, optional = 0, sections = 0, count = 0;
    uint32_t sectionAlign = 0, fileAlign = 0, directories = 0;
    uint32_t SectionAt(uint32_t i) const { return sections + 40 * i; }
    uint32_t DirectoryAt(uint32_t n) const { return optional + 96 + 8 * n; }
};

bool ReadHeaders(const ResBytes& d, PeHeaders& h, std::string& error) {
    if (d.size() < 0x40 || d[0] != 'M' || d[1] != 'Z') return error = "not an executable (no MZ header)", false;
    h.pe = Get32(d, 0x3C);
    if ((uint64_t)h.pe + 24 > d.size() || std::memcmp(&d[h.pe], "PE\0\0", 4) != 0)
        return error = "no PE header", false;
    h.count = Get16(d, h.pe + 6);
    uint32_t optionalSize = Get16(d, h.pe + 20);
    h.optional = h.pe + 24;
    if ((uint64_t)h.optional + 96 > d.size() || Get16(d, h.optional) != 0x10B)
        return error = "not a PE32 image", false;
    if (optionalSize < 96) return error = "optional header too short", false;
    h.sectionAlign = Get32(d, h.optional + 32);
    h.fileAlign = Get32(d, h.optional + 36);
    h.directories = Get32(d, h.optional + 92);
    if (h.directories > (optionalSize - 96) / 8) return error = "data directories outside the optional header", false;
    h.sections = h.optional + optionalSize;
    if ((uint64_t)h.sections + 40ull * h.count > d.size()) return error = "section table outside the file", false;
    if (!h.sectionAlign || !h.fileAlign || (h.sectionAlign & (h.sectionAlign - 1)) || (h.fileAlign & (h.fileAlign - 1)))
        return error = "section or file alignment is not a power of two", false;
    return true;
}

// The section holding `rva` and the file offset of it, checked against the
// file; `span` bytes must fit in the section's raw data.
bool MapRva(const ResBytes& d, const PeHeaders& h, uint32_t rva, uint32_t span, uint64_t& offset) {
    for (uint32_t i = 0; i < h.count; i++) {
        uint32_t s = h.SectionAt(i);
        uint32_t va = Get32(d, s + 12), raw = Get32(d, s + 16), ptr = Get32(d, s + 20);
        if (rva < va || rva - va >= raw) continue;
        if ((uint64_t)rva - va + span > raw || (uint64_t)ptr + raw > d.size()) return false;
        offset = (uint64_t)ptr + (rva - va);
        return true;
    }
    return false;
}

struct Reader {
    const ResBytes& d;
    uint64_t base;   // file offset of the section start
    uint32_t size;   // bytes of the resource directory's span in the section
    uint32_t rva;
    const PeHeaders& h;
    std::string& error;
    int depth = 0;

    bool Fits(uint32_t offset, uint32_t n) const { return (uint64_t)offset + n <= size; }

    bool Key(uint32_t nameField, ResKey& k) {
        if (!(nameField & 0x80000000u)) {
            k.id = nameField & 0xFFFFu;
            return true;
        }
        uint32_t at = nameField & 0x7FFFFFFFu;
        if (!Fits(at, 2)) return error = "resource name outside the section", false;
        uint32_t n = Get16(d, base + at);
        if (!Fits(at + 2, 2 * n)) return error = "resource name runs past the section", false;
        k.named = true;
        for (uint32_t i = 0; i < n; i++) k.name.push_back((char16_t)Get16(d, base + at + 2 + 2 * i));
        return true;
    }

    // The entries of the directory at `at`: (name field, data field) pairs.
    bool Entries(uint32_t at, std::vector<std::pair<uint32_t, uint32_t>>& out) {
        if (!Fits(at, 16)) return error = "resource directory outside the section", false;
        uint32_t n = Get16(d, base + at + 12) + Get16(d, base + at + 14);
        if (!Fits(at + 16, 8 * n)) return error = "resource directory entries run past the section", false;
        for (uint32_t i = 0; i < n; i++)
            out.push_back({Get32(d, base + at + 16 + 8 * i), Get32(d, base + at + 20 + 8 * i)});
        return true;
    }

    bool Sub(uint32_t field, bool wantDirectory, uint32_t& at) {
        bool isDirectory = (field & 0x80000000u) != 0;
        if (isDirectory != wantDirectory)
            return error = wantDirectory ? "resource leaf where a directory belongs" : "resource directory too deep", false;
        at = field & 0x7FFFFFFFu;
        return true;
    }

    bool Leaf(uint32_t at, ResLeaf& leaf) {
        if (!Fits(at, 16)) return error = "resource data entry outside the section", false;
        uint32_t dataRva = Get32(d, base + at), n = Get32(d, base + at + 4);
        leaf.codePage = Get32(d, base + at + 8);
        uint64_t off = 0;
        if (!MapRva(d, h, dataRva, n, off)) return error = "resource data outside the image", false;
        leaf.data.assign(d.begin() + (long)off, d.begin() + (long)(off + n));
        return true;
    }
};

bool KeyLess(const ResKey& a, const ResKey& b) {
    if (a.named != b.named) return a.named;  // names first
    if (!a.named) return a.id < b.id;
    auto fold = [](char16_t c) { return (c >= 'a' && c <= 'z') ? (char16_t)(c - 32) : c; };
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; i++)
        if (fold(a.name[i]) != fold(b.name[i])) return fold(a.name[i]) < fold(b.name[i]);
    return a.name.size() < b.name.size();
}

ResKey IdKey(uint32_t id) {
    ResKey k;
    k.id = id;
    return k;
}

}  // namespace

// ---------------------------------------------------------------- tree
ResLeaf* ResTree::Find(uint32_t type, uint32_t name) {
    for (ResType& t : types)
        if (!t.key.named && t.key.id == type)
            for (ResName& n : t.names)
                if (!n.key.named && n.key.id == name && !n.languages.empty()) return &n.languages[0];
    return nullptr;
}

void ResTree::Put(uint32_t type, uint32_t name, uint32_t language, ResBytes data) {
    ResLeaf leaf;
    leaf.language = language;
    leaf.data = std::move(data);
    for (ResType& t : types) {
        if (t.key.named || t.key.id != type) continue;
        for (ResName& n : t.names)
            if (!n.key.named && n.key.id == name) {
                n.languages.assign(1, leaf);
                return;
            }
        t.names.push_back({IdKey(name), {leaf}});
        std::sort(t.names.begin(), t.names.end(), [](const ResName& a, const ResName& b) { return KeyLess(a.key, b.key); });
        return;
    }
    types.push_back({IdKey(type), {{IdKey(name), {leaf}}}});
    std::sort(types.begin(), types.end(), [](const ResType& a, const ResType& b) { return KeyLess(a.key, b.key); });
}

bool ResTree::Remove(uint32_t type, uint32_t name) {
    for (size_t i = 0; i < types.size(); i++) {
        ResType& t = types[i];
        if (t.key.named || t.key.id != type) continue;
        for (size_t j = 0; j < t.names.size(); j++)
            if (!t.names[j].key.named && t.names[j].key.id == name) {
                t.names.erase(t.names.begin() + (long)j);
                if (t.names.empty()) types.erase(types.begin() + (long)i);
                return true;
            }
    }
    return false;
}

std::vector<uint32_t> ResTree::Ids(uint32_t type) const {
    std::vector<uint32_t> ids;
    for (const ResType& t : types)
        if (!t.key.named && t.key.id == type)
            for (const ResName& n : t.names)
                if (!n.key.named) ids.push_back(n.key.id);
    return ids;
}

// ---------------------------------------------------------------- reading
bool ReadResources(const ResBytes& image, ResTree& tree, std::string& error) {
    tree = ResTree();
    PeHeaders h;
    if (!ReadHeaders(image, h, error)) return false;
    if (h.directories <= 2) return true;
    uint32_t rva = Get32(image, h.DirectoryAt(2)), size = Get32(image, h.DirectoryAt(2) + 4);
    if (rva == 0 || size == 0) return true;
    uint64_t base = 0;
    if (!MapRva(image, h, rva, size, base)) return error = "resource directory outside its section", false;
    Reader r{image, base, size, rva, h, error};
    std::vector<std::pair<uint32_t, uint32_t>> types;
    if (!r.Entries(0, types)) return false;
    for (auto& te : types) {
        ResType t;
        uint32_t tAt;
        if (!r.Key(te.first, t.key) || !r.Sub(te.second, true, tAt)) return false;
        std::vector<std::pair<uint32_t, uint32_t>> names;
        if (!r.Entries(tAt, names)) return false;
        for (auto& ne : names) {
            ResName n;
            uint32_t nAt;
            if (!r.Key(ne.first, n.key) || !r.Sub(ne.second, true, nAt)) return false;
            std::vector<std::pair<uint32_t, uint32_t>> langs;
            if (!r.Entries(nAt, langs)) return false;
            for (auto& le : langs) {
                ResLeaf leaf;
                uint32_t lAt;
                if ((le.first & 0x80000000u) || !r.Sub(le.second, false, lAt))
                    return error.empty() ? (error = "named language entry", false) : false;
                leaf.language = le.first & 0xFFFFu;
                if (!r.Leaf(lAt, leaf)) return false;
                n.languages.push_back(std::move(leaf));
            }
            t.names.push_back(std::move(n));
        }
        tree.types.push_back(std::move(t));
    }
    return true;
}

// ---------------------------------------------------------------- writing
ResBytes WriteResourceSection(const ResTree& tree, uint32_t rva) {
    // Sizes first: directories (16 + 8 per entry), then data entries, then
    // strings, then data.
    uint32_t dirBytes = 16 + 8 * (uint32_t)tree.types.size(), leaves = 0, strings = 0;
    auto nameBytes = [](const ResKey& k) { return k.named ? 2 + 2 * (uint32_t)k.name.size() : 0u; };
    for (const ResType& t : tree.types) {
        dirBytes += 16 + 8 * (uint32_t)t.names.size();
        strings += nameBytes(t.key);
        for (const ResName& n : t.names) {
            dirBytes += 16 + 8 * (uint32_t)n.languages.size();
            strings += nameBytes(n.key);
            leaves += (uint32_t)n.languages.size();
        }
    }
    uint32_t leafStart = dirBytes, stringStart = leafStart + 16 * leaves;
    uint32_t dataStart = Align(stringStart + strings, 8);
    ResBytes out(dataStart, 0);
    uint32_t nextDir = 16 + 8 * (uint32_t)tree.types.size(), nextLeaf = leafStart, nextString = stringStart;

    auto header = [&out](uint32_t at, uint32_t named, uint32_t ids) {
        Set16(out, at + 12, named);
        Set16(out, at + 14, ids);
    };
    auto keyField = [&](const ResKey& k) -> uint32_t {
        if (!k.named) return k.id;
        uint32_t at = nextString;
        Set16(out, at, (uint32_t)k.name.size());
        for (size_t i = 0; i < k.name.size(); i++) Set16(out, at + 2 + 2 * i, k.name[i]);
        nextString += nameBytes(k);
        return 0x80000000u | at;
    };
    auto countNamed = [](const auto& list) {
        uint32_t n = 0;
        for (const auto& e : list) n += e.key.named ? 1 : 0;
        return n;
    };
    header(0, countNamed(tree.types), (uint32_t)tree.types.size() - countNamed(tree.types));
    for (size_t i = 0; i < tree.types.size(); i++) {
        const ResType& t = tree.types[i];
        uint32_t tAt = nextDir;
        nextDir += 16 + 8 * (uint32_t)t.names.size();
        Set32(out, 16 + 8 * i, keyField(t.key));
        Set32(out, 20 + 8 * i, 0x80000000u | tAt);
        header(tAt, countNamed(t.names), (uint32_t)t.names.size() - countNamed(t.names));
        for (size_t j = 0; j < t.names.size(); j++) {
            const ResName& n = t.names[j];
            uint32_t nAt = nextDir;
            nextDir += 16 + 8 * (uint32_t)n.languages.size();
            Set32(out, tAt + 16 + 8 * j, keyField(n.key));
            Set32(out, tAt + 20 + 8 * j, 0x80000000u | nAt);
            header(nAt, 0, (uint32_t)n.languages.size());
            for (size_t k = 0; k < n.languages.size(); k++) {
                const ResLeaf& leaf = n.languages[k];
                uint32_t lAt = nextLeaf;
                nextLeaf += 16;
                Set32(out, nAt + 16 + 8 * k, leaf.language);
                Set32(out, nAt + 20 + 8 * k, lAt);
                uint32_t at = (uint32_t)out.size();
                out.insert(out.end(), leaf.data.begin(), leaf.data.end());
                out.resize(Align((uint32_t)out.size(), 8), 0);
                Set32(out, lAt, rva + at);
                Set32(out, lAt + 4, (uint32_t)leaf.data.size());
                Set32(out, lAt + 8, leaf.codePage);
            }
        }
    }
    return out;
}

bool ReplaceResources(ResBytes& image, const ResTree& tree, std::string& error) {
    PeHeaders h;
    if (!ReadHeaders(image, h, error)) return false;
    if (h.directories <= 5) return error = "too few data directories", false;
    // The .rsrc section: the one that holds data directory 2, else ".rsrc".
    uint32_t dirRva = Get32(image, h.DirectoryAt(2));
    int32_t index = -1;
    for (uint32_t i = 0; i < h.count; i++) {
        uint32_t s = h.SectionAt(i), va = Get32(image, s + 12), vs = Get32(image, s + 8);
        if ((dirRva && dirRva >= va && dirRva - va < std::max(vs, Get32(image, s + 16))) ||
            (!dirRva && std::memcmp(&image[s], ".rsrc\0\0\0", 8) == 0))
            index = (int32_t)i;
    }
    if (index < 0) return error = "the image has no resource section", false;
    uint64_t fileEnd = 0;
    for (uint32_t i = 0; i < h.count; i++) {
        uint32_t s = h.SectionAt(i);
        fileEnd = std::max<uint64_t>(fileEnd, (uint64_t)Get32(image, s + 20) + Get32(image, s + 16));
    }
    if (fileEnd != image.size()) return error = "the image has data after its last section", false;
    for (uint32_t i = (uint32_t)index + 1; i < h.count; i++)
        if (std::memcmp(&image[h.SectionAt(i)], ".reloc\0\0", 8) != 0)
            return error = "a section other than .reloc follows .rsrc", false;

    uint32_t s = h.SectionAt((uint32_t)index);
    uint32_t rva = Get32(image, s + 12), oldRaw = Get32(image, s + 16), ptr = Get32(image, s + 20);
    ResBytes section = WriteResourceSection(tree, rva);
    uint32_t used = (uint32_t)section.size();
    uint32_t raw = Align(used, h.fileAlign);
    section.resize(raw, 0);

    // The sections after it, with their bytes, move up behind the new one.
    struct Moved {
        uint32_t header, oldRva, size;
        ResBytes bytes;
    };
    std::vector<Moved> moved;
    for (uint32_t i = (uint32_t)index + 1; i < h.count; i++) {
        uint32_t m = h.SectionAt(i), mPtr = Get32(image, m + 20), mRaw = Get32(image, m + 16);
        moved.push_back({m, Get32(image, m + 12), std::max(Get32(image, m + 8), mRaw),
                         ResBytes(image.begin() + mPtr, image.begin() + mPtr + mRaw)});
    }
    image.resize(ptr);
    image.insert(image.end(), section.begin(), section.end());
    Set32(image, s + 8, used);
    Set32(image, s + 16, raw);
    uint32_t nextRva = Align(rva + raw, h.sectionAlign);
    int32_t initialisedChange = (int32_t)raw - (int32_t)oldRaw;
    for (Moved& m : moved) {
        uint32_t delta = nextRva - m.oldRva;  // as unsigned: may move either way
        Set32(image, m.header + 12, nextRva);
        Set32(image, m.header + 20, (uint32_t)image.size());
        image.insert(image.end(), m.bytes.begin(), m.bytes.end());
        for (uint32_t d = 0; d < h.directories; d++) {  // directories inside the moved section
            uint32_t at = h.DirectoryAt(d), dRva = Get32(image, at);
            if (d != 2 && dRva >= m.oldRva && dRva - m.oldRva < m.size) Set32(image, at, dRva + delta);
        }
        nextRva = Align(nextRva + m.size, h.sectionAlign);
    }
    Set32(image, h.DirectoryAt(2), rva);
    Set32(image, h.DirectoryAt(2) + 4, Get32(image, s + 8));
    Set32(image, h.optional + 56, nextRva);  // SizeOfImage
    Set32(image, h.optional + 8, (uint32_t)((int32_t)Get32(image, h.optional + 8) + initialisedChange));
    uint32_t field = 0, sum = 0;
    if (Get32(image, h.optional + 64) != 0 && PeChecksum(image, field, sum)) Set32(image, field, sum);
    return true;
}

// ---------------------------------------------------------------- icons
bool IconGroupFromIco(const ResBytes& ico, uint32_t firstId, std::vector<ResBytes>& images, ResBytes& group,
                      std::string& error) {
    images.clear();
    group.clear();
    if (ico.size() < 6) return error = "shorter than an icon directory (6 bytes)", false;
    if (Get16(ico, 0) != 0 || Get16(ico, 2) != 1) return error = "not an icon file (the header is not 0, 1)", false;
    uint32_t count = Get16(ico, 4);
    if (count == 0) return error = "the icon file holds no image", false;
    if (6 + 16ull * count > ico.size()) return error = "the icon directory runs past the end of the file", false;
    Put16(group, 0);
    Put16(group, 1);
    Put16(group, count);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t e = 6 + 16 * i;
        uint32_t size = Get32(ico, e + 8), offset = Get32(ico, e + 12);
        if (size < 8 || (uint64_t)offset + size > ico.size())
            return error = "image " + std::to_string(i + 1) + " lies outside the file", false;
        bool png = std::memcmp(&ico[offset], "\x89PNG", 4) == 0;
        if (!png && (size < 40 || Get32(ico, offset) != 40))
            return error = "image " + std::to_string(i + 1) + " is neither a bitmap nor a PNG image", false;
        images.emplace_back(ico.begin() + offset, ico.begin() + offset + size);
        group.insert(group.end(), ico.begin() + e, ico.begin() + e + 12);  // width .. bytes in resource
        Put16(group, firstId + i);
    }
    return true;
}

bool SetIcon(ResTree& tree, uint32_t groupId, const ResBytes& ico, std::string& error) {
    uint32_t language = 0;
    if (ResLeaf* old = tree.Find(kRtGroupIcon, groupId)) {
        language = old->language;
        const ResBytes& g = old->data;
        uint32_t n = g.size() >= 6 ? Get16(g, 4) : 0;
        for (uint32_t i = 0; i < n && 6 + 14ull * (i + 1) <= g.size(); i++) tree.Remove(kRtIcon, Get16(g, 6 + 14 * i + 12));
    }
    uint32_t firstId = 1;
    for (uint32_t id : tree.Ids(kRtIcon)) firstId = std::max(firstId, id + 1);
    std::vector<ResBytes> images;
    ResBytes group;
    if (!IconGroupFromIco(ico, firstId, images, group, error)) return false;
    if (firstId + images.size() > 0xFFFF) return error = "too many icons", false;
    for (size_t i = 0; i < images.size(); i++) tree.Put(kRtIcon, firstId + (uint32_t)i, language, images[i]);
    tree.Put(kRtGroupIcon, groupId, language, group);
    return true;
}

// ---------------------------------------------------------------- version
namespace {

std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        uint8_t lead = (uint8_t)s[i];
        uint32_t c = lead, extra = 0;
        if (lead >= 0xF0) c = lead & 0x07, extra = 3;
        else if (lead >= 0xE0) c = lead & 0x0F, extra = 2;
        else if (lead >= 0xC0) c = lead & 0x1F, extra = 1;
        else if (lead >= 0x80) c = '?';  // a stray continuation byte
        if (i + extra >= s.size() && extra) {
            out.push_back(u'?');  // cut short
            break;
        }
        for (uint32_t k = 1; k <= extra; k++) c = (c << 6) | ((uint8_t)s[i + k] & 0x3F);
        i += 1 + extra;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back((char16_t)(0xD800 + (c >> 10)));
            out.push_back((char16_t)(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back((char16_t)c);
        }
    }
    return out;
}

void PutText(ResBytes& b, const std::u16string& s) {
    for (char16_t c : s) Put16(b, c);
    Put16(b, 0);
}
void Pad4(ResBytes& b) {
    while (b.size() % 4) b.push_back(0);
}

// One version block: wLength, wValueLength, wType, key, padding, value,
// padding, children; wLength is set at the end.
ResBytes Block(const char* key, uint32_t type, const ResBytes& value, uint32_t valueLength,
               const std::vector<ResBytes>& children) {
    ResBytes b;
    Put16(b, 0);
    Put16(b, valueLength);
    Put16(b, type);
    PutText(b, Utf16(key));
    Pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const ResBytes& c : children) {
        Pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    Set16(b, 0, (uint32_t)b.size());
    return b;
}

}  // namespace

void ParseVersionNumber(const std::string& text, uint32_t& ms, uint32_t& ls) {
    uint32_t part[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (int p = 0; p < 4 && i < text.size(); p++) {
        uint32_t v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = std::min<uint32_t>(v * 10 + (uint32_t)(text[i++] - '0'), 0xFFFF);
        part[p] = v;
        if (i >= text.size() || text[i] != '.') break;
        i++;
    }
    ms = part[0] << 16 | part[1];
    ls = part[2] << 16 | part[3];
}

ResBytes BuildVersionInfo(const VersionStrings& s) {
    uint32_t ms, ls;
    ParseVersionNumber(s.version, ms, ls);
    ResBytes fixed;
    for (uint32_t v : {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u, 0x00040004u, 1u, 0u, 0u, 0u}) Put32(fixed, v);
    const std::pair<const char*, const std::string*> strings[] = {
        {"CompanyName", &s.company},        {"FileDescription", &s.description}, {"FileVersion", &s.version},
        {"LegalCopyright", &s.copyright},   {"ProductName", &s.productName},     {"ProductVersion", &s.version},
    };
    std::vector<ResBytes> table;
    for (const auto& e : strings) {
        if (e.second->empty()) continue;
        std::u16string v = Utf16(*e.second);
        ResBytes value;
        PutText(value, v);
        table.push_back(Block(e.first, 1, value, (uint32_t)v.size() + 1, {}));
    }
    ResBytes stringFile = Block("StringFileInfo", 1, {}, 0, {Block("040904B0", 1, {}, 0, table)});
    ResBytes translation;
    Put32(translation, 0x04B00409u);
    ResBytes varFile = Block("VarFileInfo", 1, {}, 0, {Block("Translation", 0, translation, 4, {})});
    return Block("VS_VERSION_INFO", 0, fixed, 52, {stringFile, varFile});
}

// ---------------------------------------------------------------- manifest
const char* ExecutionLevelName(const std::string& option) {
    if (option == "admin") return "requireAdministrator";
    if (option == "highest") return "highestAvailable";
    if (option == "user") return "asInvoker";
    return nullptr;
}

bool SetExecutionLevel(std::string& manifest, const char* level) {
    size_t at = manifest.find("requestedExecutionLevel");
    if (at != std::string::npos) {
        size_t attr = manifest.find("level=\"", at);
        size_t end = attr == std::string::npos ? attr : manifest.find('"', attr + 7);
        if (end == std::string::npos) return false;
        manifest.replace(attr + 7, end - (attr + 7), level);
        return true;
    }
    size_t close = manifest.rfind("</assembly>");
    if (close == std::string::npos) return false;
    // The asm.v2 form with its own prefix: systems before Vista read past it.
    std::string block = std::string("  <ms_asmv2:trustInfo xmlns:ms_asmv2=\"urn:schemas-microsoft-com:asm.v2\">\n"
                                    "    <ms_asmv2:security>\n      <ms_asmv2:requestedPrivileges>\n"
                                    "        <ms_asmv2:requestedExecutionLevel level=\"") +
                        level +
                        "\" uiAccess=\"false\"/>\n      </ms_asmv2:requestedPrivileges>\n"
                        "    </ms_asmv2:security>\n  </ms_asmv2:trustInfo>\n";
    manifest.insert(close, block);
    return true;
}

// ---------------------------------------------------------------- reading back
namespace {

struct VersionBlock {
    uint32_t start = 0, end = 0, valueLength = 0, type = 0, value = 0, children = 0;
    std::u16string key;
};

// The block at `at`, inside [at, limit): checked lengths, key, value span.
bool ReadBlock(const ResBytes& d, uint32_t at, uint32_t limit, VersionBlock& b) {
    if ((uint64_t)at + 6 > limit) return false;
    uint32_t length = Get16(d, at);
    if (length < 6 || (uint64_t)at + length > limit) return false;
    b.start = at;
    b.end = at + length;
    b.valueLength = Get16(d, at + 2);
    b.type = Get16(d, at + 4);
    b.key.clear();
    uint32_t p = at + 6;
    for (;;) {
        if (p + 2 > b.end) return false;
        uint32_t c = Get16(d, p);
        p += 2;
        if (!c) break;
        b.key.push_back((char16_t)c);
    }
    b.value = Align(p, 4);
    uint32_t valueBytes = b.type == 1 ? 2 * b.valueLength : b.valueLength;
    if ((uint64_t)b.value + valueBytes > b.end) return false;
    b.children = Align(b.value + valueBytes, 4);
    return true;
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) out += (char)c;
        else if (c < 0x800) out += (char)(0xC0 | c >> 6), out += (char)(0x80 | (c & 0x3F));
        else if (c < 0x10000) out += (char)(0xE0 | c >> 12), out += (char)(0x80 | (c >> 6 & 0x3F)), out += (char)(0x80 | (c & 0x3F));
        else out += (char)(0xF0 | c >> 18), out += (char)(0x80 | (c >> 12 & 0x3F)), out += (char)(0x80 | (c >> 6 & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

bool ReadVersionStrings(const ResBytes& d, std::vector<std::pair<std::string, std::string>>& out) {
    out.clear();
    VersionBlock root;
    if (d.size() > 0xFFFF || !ReadBlock(d, 0, (uint32_t)d.size(), root) || root.key != u"VS_VERSION_INFO") return false;
    for (uint32_t at = root.children; at + 6 <= root.end;) {
        VersionBlock child;
        if (!ReadBlock(d, at, root.end, child)) return false;
        if (child.key == u"StringFileInfo") {
            VersionBlock table;
            if (!ReadBlock(d, child.children, child.end, table)) return false;
            for (uint32_t s = table.children; s + 6 <= table.end;) {
                VersionBlock str;
                if (!ReadBlock(d, s, table.end, str)) return false;
                std::u16string value;
                for (uint32_t i = 0; i < str.valueLength; i++) {
                    uint32_t c = Get16(d, str.value + 2 * i);
                    if (!c) break;
                    value.push_back((char16_t)c);
                }
                out.push_back({Utf8(str.key), Utf8(value)});
                s = Align(str.end, 4);
            }
            return true;
        }
        at = Align(child.end, 4);
    }
    return true;
}

std::string ExecutionLevelOf(const std::string& manifest) {
    size_t at = manifest.find("requestedExecutionLevel");
    if (at == std::string::npos) return "";
    size_t attr = manifest.find("level=\"", at);
    if (attr == std::string::npos) return "";
    size_t end = manifest.find('"', attr + 7);
    return end == std::string::npos ? "" : manifest.substr(attr + 7, end - attr - 7);
}
