/*
 * Reads a stored component table into a flat, depth-first list of nodes and derives check states,
 * space figures and the stored selection from it. A subtree is the run of deeper nodes right after
 * its root, so the code walks it by index and depth, without child pointers. Parsing gives each
 * node a starting state and then recomputes parents from their descendants; a toggle pushes a
 * state down and recomputes the same way. A node's index is also its position in the stored
 * selection, which can seed a later parse.
 */
#include "wizard/components.h"

#include <cassert>

#include "format/component_layout.h"
#include "foundation/be_reader.h"

namespace {

static_assert(kMaxComponentDepth <= 64, "SelectionVariableName walks at most 64 levels");

typedef BigEndianReader Reader;

// The description's section for `languageId`: the text after
// "<LangID=n>" (CR and LF skipped) up to "</LangID=n>". Without the
// closing tag the description stays whole.
void TakeLanguageSection(ByteString& text, uint32_t languageId) {
    ByteString open, close;
    // The closing bracket is part of the search text, so language 1 does not match "<LangID=10>".
    open.Format("<LangID=%d>", (int)languageId);
    close.Format("</LangID=%d>", (int)languageId);
    uint32_t at = text.Find(open.CStr(), 0, true);
    if (at == kNotFound) return;
    uint32_t from = at + open.Length;
    while (from < text.Length && (text.Data[from] == '\r' || text.Data[from] == '\n')) from++;
    uint32_t end = text.Find(close.CStr(), at, true);
    if (end == kNotFound || end < from) return;
    // Copied out first, because these bytes lie in the buffer of the string that is overwritten
    // next.
    ByteString section = ByteString::FromBytes(text.Data + from, end - from);
    text = section;
}

// The label up to its last "(", or whole when it has none.
void LabelBeforeParen(const ByteString& label, ByteString& out) {
    uint32_t paren = label.FindLast("(", 0, true);
    if (paren == kNotFound)
        out = label;
    else
        out.AssignBytes(label.Data, paren);
}

// The label cut before the space that precedes its last "(".
void LabelWithoutSize(const ByteString& label, ByteString& out) {
    uint32_t paren = label.FindLast("(", 0, true);
    if (paren == kNotFound) {
        out = label;
        return;
    }
    uint32_t end = paren;
    if (end > 0 && label.Data[end - 1] == ' ') end--;
    out.AssignBytes(label.Data, end);
}

// Chosen before the descendants are read: the previous selection if there is one, else a preset
// variable, else the stored flags. A parent's result is provisional, as RecomputeStates derives it
// again.
uint8_t InitialState(const ComponentNode& node, const ComponentNode* parent, int32_t index,
                     const ComponentPresets& presets) {
    bool fixed = (node.Flags & kComponentFixed) != 0;
    uint8_t state = fixed ? kCheckFixed : (node.Flags & kComponentSelected) ? kCheckTicked : kCheckClear;
    if (presets.Previous) {
        // The previous visit: a component that is not fixed keeps what the
        // user chose then (a node beyond the stored selection is clear).
        if (!fixed) {
            uint32_t i = (uint32_t)index;
            state = (i < presets.Previous->Length && presets.Previous->Data[i]) ? kCheckTicked : kCheckClear;
        }
        return state;
    }
    if (presets.FindNumber) {
        ByteString name;
        PresetVariableName(parent, node.Name, name);
        int32_t value = 0;
        // A variable that does not exist leaves the state taken from the flags.
        if (presets.FindNumber(name, &value)) state = value != 0 ? kCheckTicked : kCheckClear;
    }
    return state;
}

// Reads one record at r.pos and, depth first, its children, under `parent`.
bool ReadComponent(Reader& r, int32_t parent, int32_t depth, const ComponentPresets& presets,
                   ComponentTree& tree) {
    if (depth >= kMaxComponentDepth) return false;
    ComponentNode* node = new ComponentNode;
    // The tree owns the node before its fields are read, so a failed read needs no cleanup here:
    // ParseComponentTable clears the whole tree.
    tree.Nodes.Insert(node, -1);
    int32_t index = tree.Count() - 1;
    node->Parent = parent;
    node->Depth = depth;
    // The calls follow the record's field order, in which TotalB precedes TotalA; reordering them
    // would put values into the wrong fields.
    if (!r.Text(node->Name) || !r.U32(node->Children) || !r.Text(node->Description) || !r.U32(node->Flags) ||
        !r.U32(node->Size) || !r.U32(node->TotalB) || !r.U32(node->TotalA) || !r.U32(node->TotalC))
        return false;
    if (presets.HasLanguagePage) TakeLanguageSection(node->Description, presets.LanguageId);
    node->Label = node->Name;
    // Without FormatSize a leaf's label still ends in " ()", which LabelWithoutSize cuts like any
    // other size.
    if (node->Children == 0) {
        ByteString size;
        if (presets.FormatSize) presets.FormatSize(node->Size, size);
        node->Label.Append(" (");
        node->Label.Append(size);
        node->Label.Append(")");
    }
    ComponentNode* parentNode = parent >= 0 ? tree.Node(parent) : nullptr;
    node->State = InitialState(*node, parentNode, index, presets);
    // The label must be complete by now, since the children build their preset names from it. An
    // overstated count ends at the first failed read.
    for (uint32_t i = 0; i < node->Children; i++)
        if (!ReadComponent(r, index, depth + 1, presets, tree)) return false;
    return true;
}

// Bottom up over the subtree of `index`: sets the node's state from the
// counters of all its descendants, then adds those and the node itself to
// the caller's counters.
void Recompute(ComponentTree& tree, int32_t index, uint32_t& ticked, uint32_t& clear) {
    ComponentNode* node = tree.Node(index);
    bool hasDescendants = false;
    uint32_t belowTicked = 0, belowClear = 0;
    for (int32_t i = index + 1; i < tree.Count(); i++) {
        ComponentNode* child = tree.Node(i);
        if (child->Depth <= node->Depth) break;
        // Deeper descendants are skipped here because the call for their own parent already adds
        // them to the counters.
        if (child->Parent != index) continue;
        hasDescendants = true;
        Recompute(tree, i, belowTicked, belowClear);
    }
    if (hasDescendants) {
        // One ticked and one clear leaf make the parent partly ticked, and the caller gets 1 and 1
        // with nothing for the parent itself. A fixed parent over two clear leaves stays fixed and
        // passes on ticked 1, clear 2, so its own parent becomes partly ticked.
        if (belowTicked && belowClear)
            node->State = kCheckPartly;
        else if (belowTicked)
            node->State = kCheckTicked;
        else if (belowClear)
            node->State = (node->Flags & kComponentFixed) ? kCheckFixed : kCheckClear;
    }
    ticked += belowTicked;
    clear += belowClear;
    if (node->State == kCheckClear) clear++;
    if (node->State == kCheckTicked || node->State == kCheckFixed) ticked++;
}

}  // namespace

ComponentTree::~ComponentTree() { Clear(); }

void ComponentTree::Clear() {
    for (int32_t i = 0; i < Count(); i++) delete Node(i);
    Nodes.Clear();
}

int32_t ParseComponentTable(const ByteString& table, uint32_t topCount, const ComponentPresets& presets,
                            ComponentTree& out) {
    out.Clear();
    Reader r = {table, 0};
    // A record takes at least kComponentRecordFixedBytes, so a larger count cannot fit; dividing
    // avoids the overflow a multiplication could cause.
    if (topCount > table.Length / kComponentRecordFixedBytes) return kComponentsDamaged;
    for (uint32_t i = 0; i < topCount; i++) {
        if (!ReadComponent(r, -1, 0, presets, out)) {
            out.Clear();
            return kComponentsDamaged;
        }
    }
    RecomputeStates(out);
    return kComponentsOk;
}

void SetSubtreeState(ComponentTree& tree, int32_t index, uint8_t state) {
    ComponentNode* node = tree.Node(index);
    assert(node);
    for (int32_t i = index + 1; i < tree.Count(); i++) {
        ComponentNode* d = tree.Node(i);
        if (d->Depth <= node->Depth) break;  // the subtree ends at the next node no deeper than it
        if (d->State != kCheckFixed) d->State = state;
    }
}

bool ToggleComponent(ComponentTree& tree, int32_t index) {
    ComponentNode* node = tree.Node(index);
    if (!node || node->State == kCheckFixed) return false;
    // The recompute below may change the clicked node once more: clearing a parent of one fixed
    // and one ticked leaf ends at partly ticked, because the fixed leaf keeps its state and counts
    // as ticked.
    node->State = node->State == kCheckClear ? kCheckTicked : kCheckClear;
    SetSubtreeState(tree, index, node->State);
    RecomputeStates(tree);
    return true;
}

void RecomputeStates(ComponentTree& tree) {
    uint32_t ticked = 0, clear = 0;
    for (int32_t i = 0; i < tree.Count(); i++)
        if (tree.Node(i)->Parent < 0) Recompute(tree, i, ticked, clear);
}

SpaceFigures ComputeSpace(const ComponentTree& tree) {
    SpaceFigures f;
    for (int32_t i = 0; i < tree.Count(); i++) {
        const ComponentNode* n = tree.Node(i);
        if (n->State == kCheckClear) continue;
        f.Required += n->Size;
        f.TotalA += n->TotalA;
        f.TotalB += n->TotalB;
        f.TotalC += n->TotalC;
    }
    return f;
}

void FormatKilobytes(uint64_t bytes, char separator, ByteString& out) {
    char digits[24];
    int n = 0;
    // The shift rounds down, so 1023 bytes give "0 K". For 1536000 bytes k is 1500, its digits are
    // collected as 0, 0, 5, 1 and written backwards as "1 500 K".
    uint64_t k = bytes >> 10;
    do {
        digits[n++] = (char)('0' + k % 10);
        k /= 10;
    } while (k);
    out.Clear();
    for (int i = n - 1; i >= 0; i--) {
        out.AppendByte((uint8_t)digits[i]);
        if (i > 0 && i % 3 == 0) out.AppendByte((uint8_t)separator);
    }
    out.Append(" K");
}

char ThousandsSeparatorFrom(const char* localeText) {
    if (!localeText || !localeText[0] || localeText[1]) return ' ';
    return localeText[0];
}

// The space before the parenthesis stays: parent "Tools (x86)" and name "Help" give "<II_Tools
// _Help>".
void PresetVariableName(const ComponentNode* parent, const ByteString& name, ByteString& out) {
    out.Assign("<II_");
    if (parent) {
        ByteString head;
        LabelBeforeParen(parent->Label, head);
        out.Append(head);
        out.Append("_");
    }
    out.Append(name);
    out.Append(">");
}

void SelectionVariableName(const ComponentTree& tree, int32_t index, ByteString& out) {
    // The chain from the node up to its top-level ancestor, then written
    // top down.
    int32_t chain[64];
    int32_t n = 0;
    // For the leaf "Help (12 K)" under "Tools (x86)" the chain holds the leaf, then the parent,
    // and the result is "<II_Tools_Help>".
    for (int32_t i = index; i >= 0 && n < 64; i = tree.Node(i)->Parent) chain[n++] = i;
    out.Assign("<II_");
    for (int32_t k = n - 1; k >= 0; k--) {
        ByteString part;
        LabelWithoutSize(tree.Node(chain[k])->Label, part);
        out.Append(part);
        if (k > 0) out.Append("_");
    }
    out.Append(">");
}

void StoreSelection(const ComponentTree& tree, ByteString& selected, ByteString& summary,
                    void (*setNumber)(const ByteString& name, int32_t value)) {
    selected.Clear();
    summary.Clear();
    for (int32_t i = 0; i < tree.Count(); i++) {
        const ComponentNode* n = tree.Node(i);
        // A partly ticked parent is stored as 1 too; when the bytes come back as Previous it
        // starts ticked and the recompute settles it from its children.
        bool on = n->State != kCheckClear;
        selected.AppendByte(on ? 1 : 0);
        if (setNumber) {
            ByteString name;
            SelectionVariableName(tree, i, name);
            setNumber(name, on ? 1 : 0);
        }
        if (!on) continue;
        for (int32_t d = 0; d < n->Depth; d++) summary.AppendByte('\t');
        summary.Append(n->Label);
        summary.Append("\r\n");
    }
}
