// The [resources] section and the stored items it becomes.
#include "resources.h"

#include "files.h"
#include "package_writer.h"
#include "schema.h"
#include "../format/package_layout.h"

namespace {

const std::vector<KeySpec> kResourceKeys = {
    {"plugin", ValueKind::String},
    {"uninstaller", ValueKind::String},
};

// An empty or absolute path is returned as it is; otherwise "a.dll" in "/p" gives "/p/a.dll".
std::string InProject(const std::string& dir, const std::string& path) {
    return path.empty() || path[0] == '/' ? path : dir + "/" + path;
}

// Appends the file at `path` compressed; `offset` and `size` of the member.
bool AppendMember(PackageWriter& w, const std::string& path, int level, uint32_t& offset, uint32_t& size,
                  std::string& error) {
    Bytes data;
    // An empty file is refused like an unreadable one, before anything is appended to the package.
    if (!ReadWholeFile(path, data) || data.empty()) {
        error = path + ": cannot read the resource (or it is empty)";
        return false;
    }
    Bytes member = CompressMember(data, level, false);
    offset = w.AppendPart(member);
    // This is the compressed size, the number of bytes the member takes in the package, not the
    // size of the source file.
    size = (uint32_t)member.size();
    return true;
}

}  // namespace

bool LoadResourceSpecs(const std::string& projectPath, const toml::table& root, ResourceSpecs& out,
                       std::string& error) {
    const toml::table* t = root["resources"].as_table();
    // The section is optional: without it `out` keeps what the caller put there, and an empty path
    // later means no such item.
    if (!t) return true;
    if (!CheckKeys(projectPath, *t, "[resources]", kResourceKeys, error)) return false;
    out.plugin = GetString(*t, "plugin");
    out.uninstaller = GetString(*t, "uninstaller");
    return true;
}

bool AppendResources(PackageWriter& w, const ResourceSpecs& specs, const std::string& projectDir, int level,
                     std::string& error) {
    namespace hdr = layout::hdr;
    // Both items reuse these two variables, so each item's header words must be set before the
    // next append overwrites them. The words are set only after the append succeeds, and an item
    // that is not given leaves its words untouched.
    uint32_t offset = 0, size = 0;
    if (!specs.plugin.empty()) {
        if (!AppendMember(w, InProject(projectDir, specs.plugin), level, offset, size, error)) return false;
        w.SetWord(hdr::kPluginPresent, 1);
        w.SetWord(hdr::kPluginOffset, offset);
        w.SetWord(hdr::kPluginSize, size);
    }
    if (!specs.uninstaller.empty()) {
        if (!AppendMember(w, InProject(projectDir, specs.uninstaller), level, offset, size, error)) return false;
        w.SetWord(hdr::kUninstallerSize, size);
        w.SetWord(hdr::kUninstallerOffset, offset);
    }
    return true;
}
