// The variable table and the three placeholder passes.
//
// The table is g_Setup.Variables: owned Variable records in insertion order,
// looked up by exact name (first match). Names bound to installer values
// (<InstallDir>, <WindowsDir>, ...) are not records: the text get/set reach
// the installer value itself. Every package text is expanded just before use
// by pass 1 (folders), pass 2 (installer values), pass 3 (the table), in the
// order its user names.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "package/records.h"

static const int32_t kAllVariables = 2147483647;

// ParseDecimal: leading white space, an optional sign, decimal digits up to
// the first non-digit, 32-bit wrap-around; 0 when there are no digits.
int32_t ParseDecimal(const char* text);
int32_t ParseDecimal(const ByteString& text);
// FormatDecimal: signed decimal with a leading "-" for negatives.
ByteString FormatDecimal(int32_t value);

int32_t FindVariable(const char* name);
int32_t SetVariableText(const char* name, const char* text);
// Null when neither a record nor a bound installer value has the name.
const char* GetVariableText(const char* name);
int32_t SetVariableNumber(const char* name, int32_t value);
// -1 when no record has the name.
int32_t GetVariableNumber(const char* name);
void EvaluateVariable(int32_t index);
void ApplyVariableOption(const char* name, int32_t value);

// The table-of-contents reader calls this for each Variable record it has
// read, before appending it to the table: runs pass 1 on the four source
// texts and gives a constant its value (and <IT_Type> its side effect).
void PrepareVariableRecord(Variable* v);

void ExpandFolderPlaceholders(ByteString& text);     // pass 1
void ExpandInstallerPlaceholders(ByteString& text);  // pass 2
void ExpandVariables(ByteString& text, int32_t limit = kAllVariables);  // pass 3
// Pass 1, pass 2, pass 3: the standard expansion of most consumers.
void ExpandStandard(ByteString& text);
