// The [[component]] tables of the project file: the product's optional parts
// as a tree, and how [[files]] entries name them.
//
//   [[component]]
//   name = "Program"                 # unique in the project
//   description = "The program"      # shown under the tree
//   descriptions = { 1031 = "Das Programm" }   # per language id: <LangID=n> sections
//   fixed = true                     # always installed, cannot be cleared
//   selected = true                  # ticked at first (default true)
//   install_types = ["minimal", "typical"]     # its files' default types
//
//   [[component]]
//   name = "Help"
//   parent = "Program"               # a child of a component listed before it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

struct FileSpec;

struct ComponentSpec {
    std::string name;
    std::string description;  // as stored: the plain text, then each language's section
    bool fixed = false;
    bool selected = true;
    uint32_t installTypes = 3;  // Minimal | Typical: the default of its files
    int32_t parent = -1;        // index into the table order, -1 for a top-level one
    uint32_t children = 0;      // direct children
    uint32_t depth = 0;
    std::string where;          // "FILE:LINE:COL: " of the table
};

// Reads [[component]] into `out` in table order (each component followed
// directly by its children, depth first; siblings in file order). Names are
// unique and not empty; a parent must be listed before its children; the
// tree is at most 32 levels deep. False with `error` set otherwise.
bool LoadComponentSpecs(const std::string& file, const toml::table& root, std::vector<ComponentSpec>& out,
                        std::string& error);

// Gives every [[files]] entry its component index: `component = "name"`
// looks the name up; an integer must be below the number of components
// when the project has any. An entry without install_types of its own
// takes its component's. False with `error` naming the entry otherwise.
bool ResolveFileComponents(const std::vector<ComponentSpec>& components, std::vector<FileSpec>& files,
                           std::string& error);
