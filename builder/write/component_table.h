// The component table of the package (format/component_layout.h) and the
// header words that address it (176 count of top-level components, 180
// offset, 184 length).
#pragma once

#include <cstdint>
#include <vector>

#include "project/components.h"

struct ResolvedFile;
struct PackageWriter;
typedef std::vector<uint8_t> Bytes;

// The space and progress totals of one component: the bytes of its own
// files (not its children's) as its size and total C; A and B (slideshow
// images, music) are 0. Sizes over 32 bits are written as the largest value.
struct ComponentTotals {
    uint32_t size = 0, totalA = 0, totalB = 0, totalC = 0;
};
std::vector<ComponentTotals> ComputeComponentTotals(const std::vector<ComponentSpec>& components,
                                                    const std::vector<ResolvedFile>& files);

// The table's bytes: one record per component in table order.
Bytes WriteComponentTable(const std::vector<ComponentSpec>& components, const std::vector<ComponentTotals>& totals);

// Appends the table (nothing without components) and sets words 176-184.
void AppendComponentTable(PackageWriter& w, const std::vector<ComponentSpec>& components,
                          const std::vector<ResolvedFile>& files);
