// Host: no windows to update.
#include "engine/progress.h"

void ShowProgressValues(int32_t, int32_t) {}
