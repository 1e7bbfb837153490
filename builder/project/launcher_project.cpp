/*
 * Turns the launcher's inner key into one more file entry: AddLauncherInner checks the value,
 * takes the target from LauncherInnerTarget and appends the entry to the caller's list.
 */
#include "project/launcher_project.h"

#include "project/schema.h"

std::string LauncherInnerTarget(const std::string& inner) {
    size_t slash = inner.find_last_of("/\\");
    std::string name = slash == std::string::npos ? inner : inner.substr(slash + 1);
    return "<ResourceDir>\\installer\\" + name;
}

bool AddLauncherInner(const std::string& projectPath, const toml::table& root, std::vector<FileSpec>& out,
                      std::string& error) {
    const toml::table* launcher = root["launcher"].as_table();
    if (!launcher || !launcher->contains("inner")) return true;
    const toml::node* node = launcher->get("inner");
    const auto* text = node->as_string();
    std::string inner = text ? text->get() : "";
    size_t slash = inner.find_last_of("/\\");
    // A value that is no string was read as "" and fails here too. For "setup/" the slash is at 5
    // and 5 + 1 equals the size 6, so no file name is left.
    if (inner.empty() || (slash != std::string::npos && slash + 1 == inner.size())) {
        error = Where(projectPath, node->source()) + "[launcher] 'inner' must name a file";
        return false;
    }
    FileSpec f;
    f.source = inner;
    f.target = LauncherInnerTarget(inner);
    f.sourceWhere = f.targetWhere = Where(projectPath, node->source());
    out.push_back(f);
    return true;
}
