// The component table: records in table order, every integer big-endian,
// laid out as format/component_layout.h says (the runtime reads it there).
#include "write/component_table.h"

#include "format/component_layout.h"
#include "format/package_layout.h"
#include "os/os_files.h"
#include "project/files.h"
#include "write/package_image.h"

// Caps instead of wrapping: 6 GiB becomes 0xFFFFFFFF, where a plain cast would give 2 GiB.
static uint32_t Word(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)v; }

std::vector<ComponentTotals> ComputeComponentTotals(const std::vector<ComponentSpec>& components,
                                                    const std::vector<ResolvedFile>& files) {
    // Sums are kept in 64 bits and capped only once at the end, so many small files cannot
    // overflow on the way.
    std::vector<uint64_t> bytes(components.size(), 0);
    for (const ResolvedFile& f : files) {
        // A file whose index lies outside the table belongs to no component and is counted
        // nowhere; one that cannot be examined adds 0.
        if (f.spec->componentIndex >= components.size()) continue;
        PathInfo st;
        if (PathStat(f.sourcePath, st)) bytes[f.spec->componentIndex] += st.size;
    }
    std::vector<ComponentTotals> out(components.size());
    for (size_t i = 0; i < components.size(); ++i) out[i].size = out[i].totalC = Word(bytes[i]);
    return out;
}

static void PutText(Bytes& b, const std::string& s) {
    // A length comes first and no terminator follows: "ab" is written as 00 00 00 02 61 62.
    PutU32BE(b, (uint32_t)s.size());
    b.insert(b.end(), s.begin(), s.end());
}

Bytes WriteComponentTable(const std::vector<ComponentSpec>& components, const std::vector<ComponentTotals>& totals) {
    Bytes b;
    for (size_t i = 0; i < components.size(); ++i) {
        const ComponentSpec& c = components[i];
        // A component without an entry in `totals` is written with zeros.
        ComponentTotals t = i < totals.size() ? totals[i] : ComponentTotals();
        PutText(b, c.name);
        PutU32BE(b, c.children);
        PutText(b, c.description);
        PutU32BE(b, (c.fixed ? kComponentFixed : 0) | (c.selected ? kComponentSelected : 0));
        // The order on disk is size, B, A, C, which differs from the order of the struct's fields.
        PutU32BE(b, t.size);
        PutU32BE(b, t.totalB);
        PutU32BE(b, t.totalA);
        PutU32BE(b, t.totalC);
    }
    return b;
}

void AppendComponentTable(PackageWriter& w, const std::vector<ComponentSpec>& components,
                          const std::vector<ResolvedFile>& files) {
    if (components.empty()) return;
    Bytes table = WriteComponentTable(components, ComputeComponentTotals(components, files));
    // The header counts only components without a parent, though the table holds them all; the
    // rest are reached through each record's child count.
    uint32_t top = 0;
    for (const ComponentSpec& c : components)
        if (c.parent < 0) ++top;
    w.SetWord(layout::hdr::kComponentCount, top);
    w.SetWord(layout::hdr::kComponentOffset, w.AppendPart(table));
    w.SetWord(layout::hdr::kComponentLength, (uint32_t)table.size());
}
