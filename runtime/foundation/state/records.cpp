// The records' own clean-up.
#include "foundation/state/records.h"

void FreeConditionSet(ConditionSet* set) {
    if (!set) return;
    delete[] set->comparisons;
    delete set;
}
