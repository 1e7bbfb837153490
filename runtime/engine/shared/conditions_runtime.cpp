// The runtime's condition environment: the variable table, the system-value
// cache and the version start-up read. Kept apart from the evaluation so
// that tests of the evaluation link without the variable table.
#include "engine/shared/conditions.h"
#include "engine/shared/system_upper.h"
#include "sysinfo/system_values.h"
#include "text/variables.h"

namespace {

int32_t RuntimeRecordKind(const char* name) {
    int32_t i = FindVariable(name);
    if (i < 0) return -1;
    const Variable* v = static_cast<const Variable*>(g_Setup.Variables.At(i));
    return v ? static_cast<int32_t>(v->kind) : -1;
}
int32_t RuntimeSystemValue(int32_t id) { return g_SystemValues.Get(id); }

}  // namespace

const ConditionEnv& RuntimeConditionEnv() {
    static const ConditionEnv env = {
        GetVariableText, RuntimeRecordKind, GetVariableNumber, RuntimeSystemValue, &g_Setup.OsVersion,
        UpperCaseSystem,
    };
    return env;
}

bool EvaluateConditions(const ConditionSet* set) { return EvaluateConditionsIn(RuntimeConditionEnv(), set); }
int32_t OperandNumber(const char* text) { return OperandNumberIn(RuntimeConditionEnv(), text); }

