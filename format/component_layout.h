// The component table of a package: the product's optional parts as a tree.
//
// The package header gives the number of top-level components (word 176),
// and the table's offset (180) and length (184). The table holds the
// top-level components one after another, each followed directly by its
// children, depth first. One record, every integer big-endian:
//
//   u32 N, N bytes      name
//   u32                 number of children (their records follow, depth first)
//   u32 D, D bytes      description (may hold "<LangID=n>" sections)
//   u32                 flags: kComponentFixed, kComponentSelected
//   u32                 size in bytes
//   u32                 progress total B
//   u32                 progress total A
//   u32                 progress total C
//
// The next record starts kComponentRecordFixedBytes + N + D bytes after the
// start of this one.
#pragma once

#include <cstdint>

static const uint32_t kComponentFixed = 0x1u;     // always installed, cannot be changed
static const uint32_t kComponentSelected = 0x4u;  // selected by default

// The bytes of a record besides its name and description.
static const uint32_t kComponentRecordFixedBytes = 32;
