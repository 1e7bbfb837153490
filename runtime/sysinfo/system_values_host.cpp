// The host build (builder, host tests) runs no installation and has no target
// machine to inspect: every hardware value is 0. Tests put their own Measure.
#include "sysinfo/system_values.h"

int32_t MeasureSystemValue(int32_t, SystemValues*) { return 0; }
