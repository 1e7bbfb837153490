// [[languages]] in the project file.
//
//   [[languages]]
//   set = "english"        # a shipped set ("english", "german"); optional
//   name = "English (UK)"  # the language page's name; default the set's
//   id = 2057              # Windows LANGID; default the set's
//   start = true           # the set loaded at start-up (at most one); default the first
//   [languages.messages]   # single messages by number, over the set's own
//   8 = "Installing %s"
//
// Without `set` a section starts from empty messages and needs name and id.
// A project without [[languages]] gets the shipped English set alone.
#include "project/project_languages.h"

#include "project/fields.h"
#include "project/languages.h"

namespace {

const std::vector<KeySpec> kLanguageKeys = {
    {"set", ValueKind::String},   {"name", ValueKind::String},     {"id", ValueKind::Integer},
    {"start", ValueKind::Boolean}, {"messages", ValueKind::Table},
};

// UTF-8 of a shipped text to ANSI; the shipped texts are all representable.
std::string Ansi(const char* utf8) {
    std::string out;
    size_t bad = 0;
    if (!utf8 || !ToAnsi(utf8, out, bad)) return std::string();
    return out;
}

LanguageSetSpec FromShipped(const ShippedLanguage& l) {
    LanguageSetSpec s;
    s.name = Ansi(l.name);
    s.id = l.id;
    s.messages.resize(kLanguageMessageCount);
    for (int i = 0; i < kLanguageMessageCount; i++) s.messages[i] = Ansi(l.messages[i]);
    return s;
}

void ReadMessages(Fields& f, const toml::table& messages, LanguageSetSpec& set) {
    for (const auto& [key, node] : messages) {
        if (!f.problem.ok()) return;
        std::string k(key.str());
        int index = -1;
        if (!k.empty() && k.size() <= 3 && k.find_first_not_of("0123456789") == std::string::npos) index = std::stoi(k);
        if (index < 0 || index >= kLanguageMessageCount) {
            f.problem.At(node, f.section + " messages: '" + k + "' is not a message number 0 to 199");
            return;
        }
        std::string text;
        if (!node.is_string()) {
            f.problem.At(node, f.section + " messages." + k + " must be a string");
            return;
        }
        if (!NodeText(f.problem, node, f.section + " messages." + k, text)) return;
        set.messages[index] = text;
    }
}

bool CheckSet(Fields& f, const LanguageSetSpec& set) {
    for (int i = 0; i < kLanguageMessageCount; i++) {
        std::string problem = CheckMessageDirectives(i, set.messages[i]);
        if (problem.empty()) continue;
        const toml::table* m = f.table["messages"].as_table();
        const toml::node* n = m ? m->get(std::to_string(i)) : nullptr;
        f.problem.At(n ? n->source() : f.table.source(), f.section + ": " + problem);
        return false;
    }
    return true;
}

}  // namespace

const std::vector<KeySpec>& LanguageTopLevelKeys() {
    static const std::vector<KeySpec> keys = {{"languages", ValueKind::ArrayOfTables}};
    return keys;
}

bool ReadLanguageSections(const toml::table& root, std::vector<LanguageSetSpec>& sets, uint32_t& start,
                          Problem& pr) {
    sets.clear();
    start = 0;
    const toml::array* list = root["languages"].as_array();
    if (!list || list->empty()) {
        sets.push_back(FromShipped(*FindShippedLanguage("english")));
        return true;
    }
    bool startSeen = false;
    int index = 0;
    for (const toml::node& n : *list) {
        Fields f(pr, *n.as_table(), "[[languages]] #" + std::to_string(++index));
        if (!f.Check(kLanguageKeys)) return false;
        LanguageSetSpec set;
        std::string key = f.Text("set");
        if (f.Has("set")) {
            const ShippedLanguage* l = FindShippedLanguage(key);
            if (!l) {
                f.Fail("set", "'" + key + "' is not a shipped set (english or german)");
                return false;
            }
            set = FromShipped(*l);
        } else {
            set.messages.resize(kLanguageMessageCount);
            if (!f.Has("name") || !f.Has("id")) {
                f.Fail(nullptr, "without 'set', 'name' and 'id' are required");
                return false;
            }
        }
        set.name = f.Text("name", set.name);
        set.id = f.Number("id", 0, 0xFFFF, set.id);
        if (f.Bool("start")) {
            if (startSeen) {
                f.Fail("start", "only one language set can be the start-up set");
                return false;
            }
            startSeen = true;
            start = (uint32_t)sets.size();
        }
        if (const toml::table* m = f.table["messages"].as_table()) ReadMessages(f, *m, set);
        if (!pr.ok() || !CheckSet(f, set)) return false;
        sets.push_back(set);
    }
    return pr.ok();
}
