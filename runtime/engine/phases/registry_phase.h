// Phases 4 and 5 of the install run: the registry trees and the INI entries.
//
// The registry writer leaves a result mark in every key and value it
// processes; the uninstall log reads the marks when it is written:
//   kResultProcessed (2): the writer handled the node;
//   kResultDone (1): a key that did not exist before / a value that was set.
#pragma once

#include <cstdint>

#include "foundation/state/records.h"

enum : uint32_t { kResultDone = 1u, kResultProcessed = 2u };

// The removal code of a key that the writer put into the tree for a level
// on the way to a record's last one. It gives way to the code of any record
// that names the same key, and becomes 0 at the end of the phase.
enum : uint32_t { kRemovalOnTheWay = 0xFFFFFFFFu };

// Message numbers of the two phases.
enum : int { kMsgRegistryStatus = 132, kMsgRegistryError = 133, kMsgIniStatus = 134 };

// Writes the values, then the subkeys, of `node` under the open key `key`
// (an HKEY), recursively, skipping every item whose condition fails (a key
// with all it holds). Names and data are expanded by the three passes in
// place. Each value that cannot be set and each subkey record that cannot be
// opened or created adds one to *errors; each item processed adds one to
// *done, and the phase progress is *done * 100 / g_Setup.RegistryItemCounter.
//
// The subkeys of `node` become a tree of one level per key: a record named
// "A\B\C" is opened level by level, and each level is put into the tree
// (found there when an earlier record put it, else added with its result
// mark) before the next is tried. The record itself becomes the key of its
// last level; when an earlier record put that key already, the record's
// values and subkeys move there and the record stays behind in `node`,
// empty and unmarked. A record that fails stays in `node` unmarked with all
// it holds; the levels before the failure stay in the tree.
void WriteRegistryTree(void* key, RegistryKey* node, uint32_t* errors, uint32_t* done);

// Phase 4 after its status line: marks the log as recording the registry,
// writes the four root trees of the table of contents (HKCR, HKCU, HKLM,
// HKU) and returns the total error count. Above 0 it has shown message 133.
uint32_t WriteRegistryPhase();

// Phase 5: writes every INI entry whose condition holds. Folder placeholders
// are expanded here (the other two passes ran at the start of the run); a
// line without "=" is skipped; a file that did not exist is recorded in the
// uninstall log's fileList and created empty first. Flushes the system's INI
// cache at the end. Always true: a failed write is not detected.
bool WriteIniEntries();
// The same over any list of IniEntry*.
bool WriteIniList(const PtrArray& entries);
