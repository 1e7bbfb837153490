// Value formatting: the host parts (no locale: ","; the C clock).
#include <ctime>

#include "text/value_format.h"

// Supplies the portable routines with a fixed separator, the UTC clock and a temporary folder with
// the time as first number.
void FormatSize(uint64_t bytes, ByteString& out) { FormatSizeWith(bytes, ",", out); }

CivilTime CurrentUtcTime() {
    time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    CivilTime c;
    // tm_year counts from 1900 and tm_mon from 0, while CivilTime holds the full year and months
    // from 1.
    c.year = (uint16_t)(t.tm_year + 1900);
    c.month = (uint16_t)(t.tm_mon + 1);
    c.day = (uint16_t)t.tm_mday;
    c.hour = (uint16_t)t.tm_hour;
    c.minute = (uint16_t)t.tm_min;
    return c;
}

char* MakeTempFileName(char* out, const char* extension) {
    ByteString folder;
    const char* tmp = "/tmp/";
    folder.Assign(tmp);
    return MakeTempFileNameIn(out, folder.CStr(), extension, (int32_t)time(nullptr));
}
