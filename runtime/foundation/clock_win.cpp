/*
 * Takes the milliseconds from the tick count Windows keeps since startup.
 */
#include "foundation/clock.h"

#include <windows.h>

uint32_t TickCount() { return (uint32_t)GetTickCount(); }
