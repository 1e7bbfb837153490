// The one clock the portable code reads: milliseconds since some fixed point
// (the system's tick count on Windows, a monotonic clock on the host). It
// wraps after about 49.7 days; callers only use differences or seeds.
#pragma once

#include <cstdint>

uint32_t TickCount();
