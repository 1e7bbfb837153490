// Item conditions: the operating-system mask and the comparisons of a
// ConditionSet (foundation/state/records.h), and the numbers of operand texts.
//
// The evaluation itself is portable and reads the world through a
// ConditionEnv: the variable table, the system values and the running
// system's version. EvaluateConditions and OperandNumber use the runtime's
// own (the variable table of text/variables.h, g_SystemValues, the version
// that start-up read into g_Setup.OsVersion); tests give their own.
#pragma once

#include <cstdint>

#include "foundation/state/setup_state.h"
#include "foundation/state/records.h"

struct ConditionEnv {
    // GetVariableText: a table record (evaluated when pending) or a bound
    // installer value; null when neither has the name.
    const char* (*VariableText)(const char* name);
    // The kind of the table record of exactly this name; -1 when none.
    int32_t (*RecordKind)(const char* name);
    // The number of the table record of exactly this name (evaluated when
    // pending); called only when RecordKind found one.
    int32_t (*RecordNumber)(const char* name);
    // A system value by id (sysinfo/system_values.h), cached by the callee.
    int32_t (*SystemValue)(int32_t id);
    // The running system.
    const OsVersionInfo* Os;
    // Upper-cases in place with the system's rules for the active code page.
    void (*UpperCase)(char* text, uint32_t length);
};

// The runtime's own environment.
const ConditionEnv& RuntimeConditionEnv();

// True when the set holds (a null set always holds).
bool EvaluateConditions(const ConditionSet* set);
bool EvaluateConditionsIn(const ConditionEnv& env, const ConditionSet* set);

// The signed number of an operand text: 0 for ""; for a text that starts
// with "<", the number of the table record of that name, else the system
// value of that name, else 0; any other text by ParseDecimal.
int32_t OperandNumber(const char* text);
int32_t OperandNumberIn(const ConditionEnv& env, const char* text);

// The result of one comparison.
bool EvaluateComparison(const ConditionEnv& env, const Condition& c);

// The mask bit (kCondWin95 .. kCondWin2003) of a system; 0 for a platform
// that is neither the 95 family (1) nor NT (2).
uint32_t OsConditionBit(const OsVersionInfo& os);
// The operating-system test of a flags word on a system.
bool OsTestPasses(uint32_t conditionFlags, const OsVersionInfo& os);

// Text and number comparisons by operator code (for the table tests).
bool CompareTexts(const ConditionEnv& env, const char* l, const char* r, uint32_t op);
bool CompareNumbers(int32_t l, int32_t r, uint32_t op);
