// The project-file sections that become the table of contents: product
// settings, options, background, update, launcher, system check, and the
// record lists (registry, shortcuts, INI, text edits, file operations,
// variables, actions, prerequisites).
#pragma once

#include <vector>

#include "project/fields.h"
#include "project/toc_model.h"

struct Project;

// The top-level keys these sections add to the project file.
const std::vector<KeySpec>& TocTopLevelKeys();
// The [product] keys (name, version and publisher among them).
const std::vector<KeySpec>& ProductKeys();

// Reads every such section of `root` into project.toc (project.product is
// already read). False with `problem` set on the first problem.
bool ReadTocSections(const toml::table& root, Project& project, Problem& problem);

// The optional `condition` key of a record's table.
MaybeCondition ReadCondition(Fields& f);
const std::vector<NamedValue>& ConditionOperators();
// "HKCR", "HKEY_CLASSES_ROOT", ... and their root handles.
const std::vector<NamedValue>& RootKeyNames();
