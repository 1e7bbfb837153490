// The build time the builder may write into a package: SOURCE_DATE_EPOCH
// (seconds since 1970-01-01 UTC), or 0 when it is not set. The clock is read
// only for [options] file_times = "build" without SOURCE_DATE_EPOCH, so the
// same project, sources and SOURCE_DATE_EPOCH give the same bytes.
#pragma once

#include <cstdint>
#include <string>

// False with `error` set when SOURCE_DATE_EPOCH is set but is not a
// non-negative decimal number of seconds.
bool BuildTimeSeconds(uint64_t& seconds, std::string& error);
// SOURCE_DATE_EPOCH when it is set, else the clock now. False as above.
bool BuildTimeOrClock(uint64_t& seconds, std::string& error);
// The same time as a Windows FILETIME value (100 ns units since 1601).
uint64_t ToFileTime(uint64_t unixSeconds);
