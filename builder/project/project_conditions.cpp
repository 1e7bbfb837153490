// The `condition` key of a record:
//   condition = { os = ["xp", "2000"], match = "all", compare = [["<RAM>", ">=", "64"]] }
// os absent means any system; match "all" (AND, default) or "any" (OR).
#include "project/project_toc.h"

namespace {

// The values are flags that ReadCondition combines with OR, and NameList builds the error text
// from the same table, so a new name appears in both.
const std::vector<NamedValue> kOsNames = {
    {"any", kCondAnyOS},   {"95", kCondWin95},       {"98", kCondWin98},
    {"me", kCondWinMe},    {"nt4", kCondNT4},        {"2000", kCondWin2000},
    {"xp", kCondWinXP},    {"2003", kCondWin2003},   {"9x", kCondAny9x},
    {"nt", kCondAnyNT},
};

// "all" has no bit of its own: it is the state in which kCondMatchAny is not set.
const std::vector<NamedValue> kMatch = {{"all", 0}, {"any", kCondMatchAny}};

}  // namespace

// The operators a comparison may use, with their stored codes.
const std::vector<NamedValue>& ConditionOperators() {
    static const std::vector<NamedValue> ops = {
        {"==", 0}, {"!=", 1}, {">", 2}, {"<", 3}, {">=", 4}, {"<=", 5}, {"contains", 6}, {"&", 7},
    };
    return ops;
}

// An empty result means either that the record has no condition or that reading it failed. A
// filled result may also come with a problem, since several checks below report and go on. Callers
// must look at f.problem to tell these apart.
MaybeCondition ReadCondition(Fields& f) {
    const toml::node* n = f.Node("condition");
    if (!n) return std::nullopt;
    const toml::table* t = n->as_table();
    if (!t) {
        f.Fail("condition", "must be a table { os = [...], match = ..., compare = [...] }");
        return std::nullopt;
    }
    // `c` shares f.problem, so a failure inside the condition reaches the caller, with the outer
    // section's name in front.
    Fields c(f.problem, *t, f.section + " condition");
    if (!c.Check({{"os", ValueKind::Array}, {"match", ValueKind::String}, {"compare", ValueKind::Array}}))
        return std::nullopt;
    ConditionModel m;
    if (const toml::array* os = t->get_as<toml::array>("os")) {
        if (os->empty()) c.Fail("os", "is empty: such a condition never holds");
        for (const toml::node& e : *os) {
            const auto* s = e.as_string();
            bool found = false;
            for (const NamedValue& v : kOsNames)
                if (s && s->get() == v.name) {
                    // Systems add up: ["xp", "2000"] sets both kCondWinXP and kCondWin2000. An
                    // element that is no string matches no name and gets the same error as an
                    // unknown one.
                    m.flags |= v.value;
                    found = true;
                }
            if (!found) f.problem.At(e, c.section + " os: unknown system, use " + NameList(kOsNames));
        }
    } else {
        // Without `os` the flag must be set explicitly, because flags without a system would not
        // mean any system.
        m.flags |= kCondAnyOS;
    }
    m.flags |= c.Choice("match", kMatch, 0);
    if (const toml::array* cmp = t->get_as<toml::array>("compare")) {
        for (const toml::node& e : *cmp) {
            const toml::array* triple = e.as_array();
            if (!triple || triple->size() != 3) {
                f.problem.At(e, c.section + " compare: each entry is [left, operator, right]");
                // The code below indexes elements 0 to 2, so a shorter entry must not get there;
                // the remaining entries are not looked at.
                break;
            }
            ComparisonModel k;
            const auto* op = (*triple)[1].as_string();
            bool known = false;
            for (const NamedValue& v : ConditionOperators())
                if (op && op->get() == v.name) {
                    k.op = v.value;
                    known = true;
                }
            // Reading goes on after an unknown operator and the comparison is still appended, with
            // k.op left at its initial value. The recorded problem marks the result as unusable.
            if (!known)
                f.problem.At((*triple)[1], c.section + " compare: unknown operator, use " +
                                               NameList(ConditionOperators()));
            NodeText(f.problem, (*triple)[0], c.section + " compare left", k.left);
            NodeText(f.problem, (*triple)[2], c.section + " compare right", k.right);
            m.comparisons.push_back(k);
        }
    }
    return m;
}
