// Reading the project file into a Project.
#include "project/project.h"

#include "os/os_files.h"
#include "os/os_paths.h"
#include "project/project_languages.h"
#include "project/project_toc.h"
#include "project/resources.h"
#include "project/schema.h"
#include "project/wizard.h"

namespace {

// The top-level sections: [product] and [package] here, the table of
// contents' sections (project_toc.cpp), and each subsystem's own.
std::vector<KeySpec> TopLevelKeys() {
    // LoadProject refuses a top-level key that is not in this list, so a new section must be added
    // here or by one of the functions called below before a project can use it.
    std::vector<KeySpec> keys = {
        {"product", ValueKind::Table},
        {"package", ValueKind::Table},
        {"files", ValueKind::ArrayOfTables},
    };
    for (const KeySpec& k : TocTopLevelKeys()) keys.push_back(k);
    keys.push_back(ResourcesTopLevelKey());
    keys.push_back(WizardTopLevelKey());
    for (const KeySpec& k : LanguageTopLevelKeys()) keys.push_back(k);
    return keys;
}

const std::vector<KeySpec> kPackageKeys = {
    {"reserved", ValueKind::String},
};

std::string FolderOf(const std::string& path) { return ParentFolder(path); }

// The project file's bytes, read through the builder's own file layer (UTF-8
// names on every system). False when it cannot be read.
bool ReadText(const std::string& path, std::string& text) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    // The read loop ends the same way at the end of the file and on an error; without this test a
    // truncated text would go on to the parser.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

// Runs in stages, each of which needs the ones before: parse, check the top-level keys, read
// [product] and [package], then the subsystems' sections, and the file entries last. The first
// stage that fails ends the load.
bool LoadProject(const std::string& path, Project& out, std::string& error) {
    std::string text;
    if (!ReadText(path, text)) {
        error = path + ": File could not be opened for reading";
        return false;
    }
    toml::parse_result parsed = toml::parse(text, path);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        if (e.source().begin.line == 0) {
            error = path + ": " + std::string(e.description());
        } else {
            error = Where(path, e.source()) + std::string(e.description());
        }
        return false;
    }
    const toml::table& root = parsed.table();
    if (!CheckKeys(path, root, "the project file", TopLevelKeys(), error)) return false;

    // `out` is reset only now: a file that cannot be read or parsed, or has an unknown top-level
    // key, leaves the caller's project untouched. A later failure leaves it partly filled.
    out = Project();
    out.path = path;
    out.dir = FolderOf(path);

    if (const toml::table* product = root["product"].as_table()) {
        if (!CheckKeys(path, *product, "[product]", ProductKeys(), error)) return false;
        out.product.name = GetString(*product, "name");
        out.product.version = GetString(*product, "version", "1.0");
        out.product.publisher = GetString(*product, "publisher");
    }
    // Tested outside the block above so that a project without any [product] section is caught
    // too.
    if (out.product.name.empty()) {
        error = path + ": [product] name is required";
        return false;
    }
    if (const toml::table* package = root["package"].as_table()) {
        if (!CheckKeys(path, *package, "[package]", kPackageKeys, error)) return false;
        if (const auto* r = (*package)["reserved"].as_string()) {
            // Set by the presence of the key, not by its content: reserved = "" still asks for a
            // block. A text of exactly 1000 bytes passes, 1001 fails.
            out.package.hasReserved = true;
            out.package.reserved = r->get();
            if (out.package.reserved.size() > 1000) {
                error = Where(path, r->source()) + "[package] reserved is longer than 1000 bytes";
                return false;
            }
        }
    }
    Problem problem{path, ""};
    // The && chain stops at the first reader that fails. The result of the last one is not needed,
    // because the readers report through `problem`, which is tested below.
    if (ReadTocSections(root, out, problem) &&
        ReadLanguageSections(root, out.languages, out.startLanguage, problem))
        ReadResourcesSection(root, out, problem);
    // This check joins two sections, the prerequisites and the resources, so it has to wait until
    // both are read. It is skipped after an earlier problem, which would otherwise be hidden by a
    // second message.
    if (problem.ok() && out.resources.downloader.empty()) {
        // A download needs the program that fetches it.
        for (size_t i = 0; i < out.toc.prerequisites.size(); i++)
            if (out.toc.prerequisites[i].delivery == 1) {
                error = path + ": [[prerequisite]] #" + std::to_string(i + 1) +
                        ": delivery \"download\" needs [resources] downloader";
                return false;
            }
    }
    if (problem.ok()) ReadWizardSection(root, out, problem);
    if (!problem.ok()) {
        error = problem.message;
        return false;
    }
    if (!LoadFileSpecs(path, root, out.files, error)) return false;
    // The targets are checked against the variable names read with the table of contents, so this
    // must stay after ReadTocSections.
    std::vector<std::string> variables;
    for (const VariableModel& v : out.toc.variables) variables.push_back(v.name);
    return CheckFileSpecTargets(out.files, variables, error);
}
