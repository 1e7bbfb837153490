/*
 * Reads the host's monotonic clock, unaffected by changes to calendar time.
 */
#include "foundation/clock.h"

#include <ctime>

uint32_t TickCount() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widening to 64 bits first makes the final cast wrap cleanly.
    return (uint32_t)((uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u);
}
