// Writing the license and readme texts (project/page_texts.h) into the
// package: per text a table of entries (u32 language id, u32 length, the
// bytes; big-endian), addressed by a presence word, the table's offset and
// its entry count (header words 48, 52, 56 for the license; 60, 64, 68 for
// the readme).
#pragma once

#include "project/page_texts.h"
#include "write/package_image.h"

struct Project;

// The table's bytes, entries in the model's order.
Bytes PageTextTableBytes(const PageTextModel& text);
// Appends the tables the project gives and sets their header words (a text
// the project does not give leaves its words 0).
void AppendPageTexts(PackageWriter& w, const Project& project);
