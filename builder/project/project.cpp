// Reading the project file into a Project.
#include "project/project.h"

#include "project/project_languages.h"
#include "project/project_toc.h"
#include "project/resources.h"
#include "project/schema.h"
#include "project/wizard.h"

namespace {

// The top-level sections: [product] and [package] here, the table of
// contents' sections (project_toc.cpp), and each subsystem's own.
std::vector<KeySpec> TopLevelKeys() {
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

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool LoadProject(const std::string& path, Project& out, std::string& error) {
    toml::parse_result parsed = toml::parse_file(path);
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

    out = Project();
    out.path = path;
    out.dir = FolderOf(path);

    if (const toml::table* product = root["product"].as_table()) {
        if (!CheckKeys(path, *product, "[product]", ProductKeys(), error)) return false;
        out.product.name = GetString(*product, "name");
        out.product.version = GetString(*product, "version", "1.0");
        out.product.publisher = GetString(*product, "publisher");
    }
    if (out.product.name.empty()) {
        error = path + ": [product] name is required";
        return false;
    }
    if (const toml::table* package = root["package"].as_table()) {
        if (!CheckKeys(path, *package, "[package]", kPackageKeys, error)) return false;
        if (const auto* r = (*package)["reserved"].as_string()) {
            out.package.hasReserved = true;
            out.package.reserved = r->get();
            if (out.package.reserved.size() > 1000) {
                error = Where(path, r->source()) + "[package] reserved is longer than 1000 bytes";
                return false;
            }
        }
    }
    Problem problem{path, ""};
    if (ReadTocSections(root, out, problem) &&
        ReadLanguageSections(root, out.languages, out.startLanguage, problem))
        ReadResourcesSection(root, out, problem);
    if (problem.ok()) ReadWizardSection(root, out, problem);
    if (!problem.ok()) {
        error = problem.message;
        return false;
    }
    if (!LoadFileSpecs(path, root, out.files, error)) return false;
    std::vector<std::string> variables;
    for (const VariableModel& v : out.toc.variables) variables.push_back(v.name);
    return CheckFileSpecTargets(out.files, variables, error);
}
