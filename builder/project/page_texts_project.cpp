// Reading [license] and [readme] (page_texts.h): the files per language,
// the plain-text setting, and the checks that keep every text reachable.
#include "project/page_texts.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "format/toc_bits.h"
#include "project/project.h"
#include "os/os_files.h"
#include "project/resources.h"

namespace {

const std::vector<KeySpec> kSectionKeys = {
    {"file", ValueKind::String},
    {"plain_text", ValueKind::Boolean},
    {"text", ValueKind::ArrayOfTables},
};
const std::vector<KeySpec> kTextKeys = {{"language", ValueKind::Integer}, {"file", ValueKind::String}};

// Strict UTF-8 (continuation bytes checked): true when every sequence is
// well formed.
bool ValidUtf8(const Bytes& b, size_t from) {
    for (size_t i = from; i < b.size();) {
        uint8_t c = b[i];
        // The lead byte gives the sequence length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3. A
        // stray continuation byte such as 0x80, or anything from 0xF8 up, gives 0 and is refused
        // below.
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // The length test must come before the inner loop, which reads up to b[i + n - 1]. Lead
        // bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, so they are refused as well.
        if (n == 0 || i + n > b.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t k = 1; k < n; k++)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// One section: [license] or [readme].
struct Section {
    const char* name;
    uint32_t plainBit;
    const char* optionKey;
    // A pointer to member, so that one ReadSection fills either project.license or project.readme,
    // depending on the row of kSections.
    PageTextModel Project::*model;
};
const Section kSections[] = {
    {"license", kOptLicensePlainText, "license_plain_text", &Project::license},
    {"readme", kOptReadmePlainText, "readme_plain_text", &Project::readme},
};

// The whole file; false when it cannot be read.
bool ReadAll(const std::string& path, Bytes& out) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so a
    // partly read file is not taken for a whole one.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Reads a file key into `entry.bytes` (raw, converted later); false with
// the problem set.
bool ReadText(Fields& f, const Project& p, PageTextEntry& entry) {
    std::string path = ProjectFileKey(f, p, "file");
    if (!f.problem.ok()) return false;
    if (!ReadAll(path, entry.bytes)) {
        f.Fail("file", "cannot be read: " + path);
        return false;
    }
    entry.file = path;
    return true;
}

// Works in a fixed order: the entries per language, the entry without a language, the plain-text
// setting, then the conversion. The setting may depend on what all the files hold, and the
// conversion depends on the setting. An absent section returns true with an empty model and leaves
// the option bit as it was.
bool ReadSection(const toml::table& root, const Section& s, Project& p, Problem& pr) {
    PageTextModel& m = p.*s.model;
    m = PageTextModel();
    const toml::table* t = root[s.name].as_table();
    if (!t) return true;
    std::string section = std::string("[") + s.name + "]";
    Fields f(pr, *t, section);
    if (!f.Check(kSectionKeys)) return false;
    m.given = true;
    // `languages` holds the ids a text may name, `seen` the ids that already have one. The ids
    // come from p.languages, so with that list still empty every [[license.text]] would be
    // refused.
    std::set<uint32_t> languages, seen;
    for (const LanguageSetSpec& set : p.languages) languages.insert(set.id);
    std::vector<const toml::table*> tables;
    if (const toml::array* list = (*t)["text"].as_array()) {
        int index = 0;
        for (const toml::node& n : *list) {
            Fields tf(pr, *n.as_table(), "[[" + std::string(s.name) + ".text]] #" + std::to_string(++index));
            if (!tf.Check(kTextKeys)) return false;
            for (const char* k : {"language", "file"})
                if (!tf.Has(k)) {
                    tf.Fail(nullptr, std::string("'") + k + "' is required");
                    return false;
                }
            PageTextEntry e;
            // The range starts at 1 because id 0 marks the text for any language, which comes from
            // the section's own `file` key.
            e.language = tf.Number("language", 1, 0xFFFF, 0);
            if (!pr.ok()) return false;
            if (!languages.count(e.language)) {
                std::string ids;
                for (uint32_t id : languages) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
                tf.Fail("language", std::to_string(e.language) + " is not the id of a language set of the project (" +
                                        ids + "): the text would never be shown");
                return false;
            }
            if (!seen.insert(e.language).second) {
                tf.Fail("language", std::to_string(e.language) + " has a text already");
                return false;
            }
            if (!ReadText(tf, p, e)) return false;
            m.entries.push_back(e);
        }
    }
    // This entry keeps the default language 0. Adding it after the loop puts it behind the
    // language texts, the order PageTextModel promises.
    if (f.Has("file")) {
        PageTextEntry e;
        if (!ReadText(f, p, e)) return false;
        m.entries.push_back(e);
    }
    if (m.entries.empty()) {
        f.Fail(nullptr, "gives no text: `file` (every language) or [[" + std::string(s.name) + ".text]] (one language)");
        return false;
    }
    // One setting for every text of the section: given here, else by
    // [options], else by what the files are.
    const toml::table* options = root["options"].as_table();
    const toml::node* option = options ? options->get(s.optionKey) : nullptr;
    if (f.Has("plain_text")) {
        m.plainText = f.Bool("plain_text");
        // Giving the setting in both places is accepted as long as the values agree; plain_text =
        // true with license_plain_text = false is an error.
        if (option && option->as_boolean() && option->as_boolean()->get() != m.plainText) {
            f.Fail("plain_text", std::string("contradicts [options] ") + s.optionKey);
            return false;
        }
    } else if (option && option->as_boolean()) {
        m.plainText = option->as_boolean()->get();
    } else {
        size_t rtf = 0;
        // Each RTF file adds 1. With three files, a count of 0 means plain text and 3 means RTF,
        // while 1 or 2 is a mixture that needs an explicit plain_text.
        for (const PageTextEntry& e : m.entries) rtf += LooksLikeRtf(e.bytes);
        if (rtf != 0 && rtf != m.entries.size()) {
            f.Fail(nullptr, "mixes RTF and plain-text files, but one setting holds for all: give `plain_text`");
            return false;
        }
        m.plainText = rtf == 0;
    }
    // Until here the entries hold the raw file bytes, which LooksLikeRtf had to see unchanged.
    // From here on they hold the stored form.
    for (PageTextEntry& e : m.entries) {
        Bytes stored;
        std::string reason;
        if (!StoredPageText(e.bytes, m.plainText, stored, reason)) {
            f.Fail(nullptr, "\"" + e.file + "\": " + reason);
            return false;
        }
        e.bytes = stored;
    }
    uint32_t& options_ = p.toc.settings->options;
    // The bit is cleared as well as set, so it matches m.plainText whatever it was before.
    // p.toc.settings is dereferenced and must exist by now.
    options_ = m.plainText ? (options_ | s.plainBit) : (options_ & ~s.plainBit);
    return pr.ok();
}

}  // namespace

std::vector<KeySpec> PageTextTopLevelKeys() { return {{"license", ValueKind::Table}, {"readme", ValueKind::Table}}; }

// The size is tested first because memcmp reads five bytes; a shorter or empty file counts as
// plain text.
bool LooksLikeRtf(const Bytes& file) { return file.size() >= 5 && std::memcmp(file.data(), "{\\rtf", 5) == 0; }

bool StoredPageText(const Bytes& file, bool plainText, Bytes& out, std::string& reason) {
    out.clear();
    if (!plainText) {
        out = file;
        return true;
    }
    size_t from = file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF ? 3 : 0;
    std::string text((const char*)file.data() + from, file.size() - from);
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    // Pure ASCII is the same in both encodings and skips the conversion. Bytes that are not
    // well-formed UTF-8 are kept as they are, taken to be Windows-1252 already: a lone 0xE4
    // followed by a space stays 0xE4.
    if (!ascii && ValidUtf8(file, from)) {
        std::string ansi;
        size_t bad = 0;
        if (!ToAnsi(text, ansi, bad)) {
            // `bad` counts from the start of `text`, which lacks the byte-order mark. Adding
            // `from` gives the position in the file: 10 becomes 13 when a mark was skipped.
            reason = "a UTF-8 text with a character Windows-1252 does not have, at byte " + std::to_string(bad + from);
            return false;
        }
        text = ansi;
    }
    for (size_t i = 0; i < text.size(); i++) {
        // Only an LF without a CR before it gets one, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and
        // existing CR LF pairs are not doubled. A lone CR is copied unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back((uint8_t)text[i]);
    }
    return true;
}

// Stops at the first section that fails, so a problem in [license] leaves [readme] unread.
bool ReadPageTextSections(const toml::table& root, Project& p, Problem& pr) {
    for (const Section& s : kSections)
        if (!ReadSection(root, s, p, pr)) return false;
    return true;
}
