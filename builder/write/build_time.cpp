/*
 * Turns SOURCE_DATE_EPOCH or the clock into seconds since 1970, and such seconds into FILETIME
 * units.
 */
#include "write/build_time.h"

#include <chrono>
#include <cstdlib>

bool BuildTimeSeconds(uint64_t& seconds, std::string& error) {
    seconds = 0;
    const char* env = std::getenv("SOURCE_DATE_EPOCH");
    if (!env || !*env) return true;
    uint64_t v = 0;
    for (const char* p = env; *p; p++) {
        // The limit is tested before the multiplication, so v * 10 + 9 stays far below 64 bits.
        if (*p < '0' || *p > '9' || v > 0xFFFFFFFFFFull) {
            error = std::string("SOURCE_DATE_EPOCH is not a number of seconds: ") + env;
            return false;
        }
        v = v * 10 + (uint64_t)(*p - '0');
    }
    seconds = v;
    return true;
}

bool BuildTimeOrClock(uint64_t& seconds, std::string& error) {
    const char* env = std::getenv("SOURCE_DATE_EPOCH");
    if (env && *env) return BuildTimeSeconds(seconds, error);
    auto now = std::chrono::system_clock::now().time_since_epoch();
    seconds = (uint64_t)std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return true;
}

// 11644473600 is the number of seconds from 1601 to 1970, so 0 gives 116444736000000000.
uint64_t ToFileTime(uint64_t unixSeconds) { return (unixSeconds + 11644473600ull) * 10000000ull; }
