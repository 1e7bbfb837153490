// Writing the table of contents: the plain bytes in stored order, and the
// twice-sealed block that goes into the package.
#pragma once

#include <cstdint>
#include <vector>

#include "project/toc_model.h"

typedef std::vector<uint8_t> Bytes;

// The unsealed table of contents of `toc`.
Bytes WriteTocPlain(TocModel& toc);
// Seals `plain` twice with keystream parameters derived from the content
// (a hash), so the same table always gives the same bytes.
Bytes SealTwiceReproducibly(const Bytes& plain);
// The step and start that SealTwiceReproducibly uses for `data`.
void SealParametersFor(const Bytes& data, uint8_t& step, uint8_t& start);
