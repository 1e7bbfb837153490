// The components page's tree, without windows: reading the component table
// (format/component_layout.h), the check states and how a click changes
// them, the space a selection needs, and the selection it leaves behind.
// The page (Windows side) shows the nodes in a tree view whose item images
// are the node states, and calls these on every click and key.
//
// Check states, also the index of a node's image:
//   0 clear, 1 ticked, 2 fixed (always installed), 3 partly ticked.
//
// Rules:
//   - Toggling: a node in state 2 does not change; 0 becomes 1; 1 and 3
//     become 0. Every descendant that is not in state 2 then takes the new
//     state (descendants of a fixed node too), and the states are
//     recomputed.
//   - Recomputing, bottom up, with two counters gathered over all
//     descendants: a node whose descendants count both ticked and clear ones
//     becomes 3; only ticked, 1; only clear, 0; a node without descendants
//     keeps its state. A node counts for its ancestors: 0 as clear, 1 and 2
//     as ticked, 3 as neither.
//   - A fixed component stays selected: a node stored with the fixed flag
//     whose descendants are all clear becomes 2, not 0, so its own files are
//     still installed (it would otherwise read as unselected).
//   - Space: every node whose state is not 0 (partly ticked parents too)
//     adds its size and its three progress totals.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

enum : uint8_t { kCheckClear = 0, kCheckTicked = 1, kCheckFixed = 2, kCheckPartly = 3 };

// Deeper trees are refused as damaged (the readers recurse per level).
static const int32_t kMaxComponentDepth = 32;

enum : int32_t {
    kComponentsOk = 1,
    kComponentsDamaged = -3,  // a record (or a child it counts) runs past the table,
                              // or the tree is deeper than kMaxComponentDepth
};

struct ComponentNode {
    ByteString Name;         // as stored
    ByteString Label;        // the name; a leaf's name + " (" + its size + ")"
    ByteString Description;  // the current language's section when the wizard has a language page
    uint32_t Flags = 0;      // kComponentFixed, kComponentSelected
    uint32_t Size = 0;
    uint32_t TotalA = 0, TotalB = 0, TotalC = 0;
    int32_t Parent = -1;     // index of the parent node, -1 for a top-level one
    int32_t Depth = 0;       // 0 for a top-level node
    uint32_t Children = 0;   // direct children, as stored
    uint8_t State = kCheckClear;
};

// The nodes in table order (depth first), which is also the tree's
// insertion order and the order of the selection the file phase reads.
struct ComponentTree {
    PtrArray Nodes;  // ComponentNode*, owned

    ComponentTree() = default;
    ~ComponentTree();
    ComponentTree(const ComponentTree&) = delete;
    ComponentTree& operator=(const ComponentTree&) = delete;

    void Clear();
    int32_t Count() const { return Nodes.Count; }
    ComponentNode* Node(int32_t i) const { return (ComponentNode*)Nodes.At(i); }
};

// What reading the table needs of the running setup.
struct ComponentPresets {
    // The previous visit's selection (one byte per node, non-zero when
    // selected), or null on the first visit. A node that is not fixed takes
    // it; on the first visit the variables below decide instead.
    const ByteString* Previous = nullptr;
    // With a language page, a description's "<LangID=n>" section (CR and LF
    // after the opening tag skipped) replaces it; no language-1 fallback.
    bool HasLanguagePage = false;
    uint32_t LanguageId = 0;
    // The numeric value of the variable `name`, when it exists.
    bool (*FindNumber)(const ByteString& name, int32_t* value) = nullptr;
    // The size text of a leaf's label.
    void (*FormatSize)(uint64_t bytes, ByteString& out) = nullptr;
};

// Reads `topCount` top-level components and their children from `table`
// into `out` (cleared first), with their initial states, then recomputes
// the states. kComponentsOk, or kComponentsDamaged with `out` empty.
int32_t ParseComponentTable(const ByteString& table, uint32_t topCount, const ComponentPresets& presets,
                            ComponentTree& out);

// A click on a node's icon or the space key on it (rules above). False when
// nothing changed (a fixed node).
bool ToggleComponent(ComponentTree& tree, int32_t index);
// Every descendant of `index` that is not in state 2 takes `state`.
void SetSubtreeState(ComponentTree& tree, int32_t index, uint8_t state);
void RecomputeStates(ComponentTree& tree);

struct SpaceFigures {
    uint64_t Required = 0;
    uint64_t TotalA = 0, TotalB = 0, TotalC = 0;
};
SpaceFigures ComputeSpace(const ComponentTree& tree);

// A byte count as whole KiB with `separator` every three digits from the
// right and " K" appended: 1234567 KiB with ' ' gives "1 234 567 K".
void FormatKilobytes(uint64_t bytes, char separator, ByteString& out);
// The separator from the user's monetary thousands separator text: its
// character when it has exactly one, else a space (none, empty or longer).
char ThousandsSeparatorFrom(const char* localeText);

// The variable that keeps a node's choice: "<II_" + each ancestor's label
// and "_" from the top down + the node's label, every label cut before the
// space that precedes its last "(", + ">".
void SelectionVariableName(const ComponentTree& tree, int32_t index, ByteString& out);
// The variable that presets a node on the first visit: "<II_" + (with a
// parent: the parent's label up to its last "(", and "_") + the stored
// name + ">". Only the direct parent takes part.
void PresetVariableName(const ComponentNode* parent, const ByteString& name, ByteString& out);

// The selection the page leaves: one byte per node (1 when its state is not
// 0) into `selected`, each node's choice stored through `setNumber` under
// its SelectionVariableName, and the summary's lines (the label after one
// tab per depth level) of the selected nodes into `summary`, CR LF after
// each.
void StoreSelection(const ComponentTree& tree, ByteString& selected, ByteString& summary,
                    void (*setNumber)(const ByteString& name, int32_t value));
