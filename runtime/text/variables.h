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
#include "foundation/state/records.h"
#include "format/toc_bits.h"  // kOptRestartComputer, ... (ApplyVariableOption)

static const int32_t kAllVariables = 2147483647;

// Option-word bits that variables with side effects change.

// ParseDecimal: leading white space, an optional sign, decimal digits up to
// the first non-digit, 32-bit wrap-around; 0 when there are no digits (and
// for a null text).
int32_t ParseDecimal(const char* text);
int32_t ParseDecimal(const ByteString& text);
// FormatDecimal: signed decimal with a leading "-" for negatives.
ByteString FormatDecimal(int32_t value);
// Unsigned decimal rendering (the text of <DS2000>).
ByteString FormatUnsigned(uint32_t value);

// Index of the first record named exactly `name`, or -1.
int32_t FindVariable(const char* name);
// Always 1. Updates a record, else a bound installer value, else appends a
// Text/Constant record.
int32_t SetVariableText(const char* name, const char* text);
// Null when neither a record nor a bound installer value has the name. The
// pointer stays valid until the value changes.
const char* GetVariableText(const char* name);
// Always 1. Updates a record, else appends a Number/Constant record (bound
// names are not consulted).
int32_t SetVariableNumber(const char* name, int32_t value);
// -1 when no record has the name.
int32_t GetVariableNumber(const char* name);
// Reads the source of the record at `index` once (no-op for a Constant or a
// missing record).
void EvaluateVariable(int32_t index);
// The side effects of <IT_Type>, <UseAllUsersStartMenu>,
// <FinishedRestartComputer>, <FinishedOpenReadme>, <FinishedLaunchProgram>.
void ApplyVariableOption(const char* name, int32_t value);

// The table-of-contents reader calls this for each Variable record it has
// read, before appending it to the table: runs pass 1 on the four source
// texts and gives a constant its value (and <IT_Type> its side effect).
void PrepareVariableRecord(Variable* v);
// Appends a Number/Constant record without looking for an existing one (the
// runtime's own records at start-up: <DS2000>, <IsAdmin>, ...). `text` null
// means the FormatDecimal rendering of `number`.
Variable* AppendNumberVariable(const char* name, int32_t number, const char* text = nullptr);

// A dialog control bound to `name` stores its value: the record of that
// name becomes a Number/Constant record holding `text` and its ParseDecimal
// value (its source strings cleared), or one is appended. The record keeps
// its place (and its address) in the table. No option side effects.
void StoreControlVariable(const char* name, const char* text);

// Escape sequences, replaced by their consumers after expansion: "<\t>" TAB,
// "<\r>" CR, "<\n>" LF, in this order (exact case).
void ReplaceControlEscapes(ByteString& text);
// Only "<\n>" to LF (message texts read through message keys).
void ReplaceNewlineEscape(ByteString& text);

void ExpandFolderPlaceholders(ByteString& text);     // pass 1
void ExpandInstallerPlaceholders(ByteString& text);  // pass 2
void ExpandVariables(ByteString& text, int32_t limit = kAllVariables);  // pass 3
// Pass 1, pass 2, pass 3: the standard expansion of most consumers.
void ExpandStandard(ByteString& text);

// Replaces every occurrence of `name` (byte-exact) by `value`, continuing
// the search after each inserted value. Returns the number of replacements.
uint32_t ReplaceAllNames(ByteString& text, const char* name, const ByteString& value);
