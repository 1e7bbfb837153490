#include "project/named_codes.h"

const std::vector<NamedValue>& OverwriteModeNames() {
    static const std::vector<NamedValue> names = {
        {"default", 0},           // versioned: the package's default mode; unversioned: replace
        {"ask", 1},               // ask the user
        {"never", 2},             // keep the existing file
        {"always", 3},            // replace
        {"if_higher_version", 4}, // versioned: replace when the entry's version is higher
        {"if_newer", 5},          // replace when the existing file is older than the entry
        {"ask_unless_older", 6},  // replace an older file, ask about the others
    };
    return names;
}

const std::vector<NamedValue>& DefaultOverwriteModeNames() {
    static const std::vector<NamedValue> names(OverwriteModeNames().begin() + 1, OverwriteModeNames().end());
    return names;
}

const std::vector<NamedValue>& RemovalNames() {
    static const std::vector<NamedValue> names = {
        {"if_created", 0},  // remove what this installation created
        {"keep", 1},        // never removed
        {"always", 2},      // removed (a key once empty) whether or not the installation created it
        {"if_empty", 3},    // a key: removed once empty, even when it was there before
        {"whole_tree", 4},  // a key: removed with everything under it
    };
    return names;
}

const std::vector<NamedValue>& PhaseNames() {
    static const std::vector<NamedValue> names = {
        {"startup", 0},        {"language", 1},     {"welcome", 2},      {"license", 3},
        {"readme", 4},         {"system_info", 5},  {"user_info", 6},    {"destination", 7},
        {"program_group", 8},  {"install_type", 9}, {"components", 10},  {"summary", 11},
        {"installed", 12},     {"finished", 13},
    };
    return names;
}
