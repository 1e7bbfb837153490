// The target paths of [[files]]: what the setup would refuse, or what would
// go wrong only on the end user's machine, is a build error here, naming the
// project line of the entry's `target`.
//
// The path rules themselves are the runtime's (fsutil/target_path.h): the
// setup checks the same again after expanding the placeholders.
#include <cstring>
#include <map>

#include "project/files.h"
#include "fsutil/target_path.h"

namespace {

// The placeholders the setup expands in a target path (the folder pass, the
// installer-value pass, and the values the setup puts into the variable
// table itself); `folder` marks those that name a folder and may start a
// target. Names outside this table and the project's own variables stay in
// the path as written, and the setup refuses the path.
struct KnownName {
    const char* name;
    bool folder;
};
const KnownName kKnownNames[] = {
    {"<InstallDir>", true},        {"<ShortInstallDir>", true},   {"<ProgramFiles>", true},
    {"<ShortProgramFiles>", true}, {"<CommonFiles>", true},       {"<ShortCommonFiles>", true},
    {"<WindowsDir>", true},        {"<ShortWindowsDir>", true},   {"<SystemDir>", true},
    {"<ShortSystemDir>", true},    {"<TempDir>", true},           {"<ShortTempDir>", true},
    {"<SetupDir>", true},          {"<SystemDrive>", true},       {"<ProgramsDir>", true},
    {"<ShortProgramsDir>", true},  {"<ProgramsDirNt>", true},     {"<StartUp>", true},
    {"<ShortStartUp>", true},      {"<StartUpNt>", true},         {"<Desktop>", true},
    {"<ShortDesktop>", true},      {"<DesktopNt>", true},         {"<FontDir>", true},
    {"<StartMenu>", true},         {"<ShortStartMenu>", true},    {"<StartMenuNt>", true},
    {"<MyDocuments>", true},       {"<ShortcutDir>", true},       {"<ShortShortcutDir>", true},
    {"<ResourceDir>", true},
    {"<UserName>", false},         {"<UserCompany>", false},      {"<Date>", false},
    {"<UninstallerName>", false},  {"<LanguageID>", false},       {"<IsAdmin>", false},
    {"<IsUpdate>", false},         {"<IT_Type>", false},          {"<IT_Minimal>", false},
    {"<IT_Typical>", false},       {"<IT_Custom>", false},        {"<RAM>", false},
    {"<OSBuild>", false},          {"<CPUType>", false},          {"<CPUSpeed>", false},
    {"<CPUFlags>", false},         {"<DirectXVer>", false},       {"<CurXRes>", false},
    {"<CurYRes>", false},          {"<CurBPP>", false},
};

// 0 unknown, 1 a known value, 2 a folder (a project variable counts as one:
// its value is the vendor's to choose).
int Kind(const std::string& name, const std::vector<std::string>& variables) {
    for (const KnownName& k : kKnownNames)
        if (name == k.name) return k.folder ? 2 : 1;
    for (const std::string& v : variables)
        if (name == v) return 2;
    if (name.compare(0, 4, "<II_") == 0 && name.size() > 5) return 1;  // a component's variable
    return 0;
}

// Every "<...>" of `target` must be known; the first one must name a folder.
bool CheckPlaceholders(const FileSpec& s, const std::vector<std::string>& variables, std::string& error) {
    const std::string& t = s.target;
    for (size_t at = 0; at < t.size();) {
        size_t open = t.find_first_of("<>", at);
        if (open == std::string::npos) break;
        size_t close = t[open] == '<' ? t.find_first_of("<>", open + 1) : std::string::npos;
        if (close == std::string::npos || t[close] != '>') {
            error = s.targetWhere + "the target \"" + t + "\" has a '" + t[open] + "' that opens or closes no placeholder";
            return false;
        }
        std::string name = t.substr(open, close + 1 - open);
        int kind = Kind(name, variables);
        if (kind == 0) {
            error = s.targetWhere + "the target \"" + t + "\" has the unknown placeholder " + name +
                    " (neither one of the setup's nor a [[variable]] of the project)";
            return false;
        }
        if (open == 0 && kind != 2) {
            error = s.targetWhere + "the target \"" + t + "\" starts with " + name + ", which names no folder";
            return false;
        }
        at = close + 1;
    }
    return true;
}

std::string Folded(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    return out;
}

// "FILE:LINE:COL" of a "FILE:LINE:COL: " prefix.
std::string Line(const std::string& where) {
    return where.size() >= 2 ? where.substr(0, where.size() - 2) : where;
}

}  // namespace

bool CheckFileSpecTargets(const std::vector<FileSpec>& specs, const std::vector<std::string>& variables,
                          std::string& error) {
    for (const FileSpec& s : specs) {
        if (!CheckPlaceholders(s, variables, error)) return false;
        int32_t r = CheckTargetTemplate(s.target.data(), (uint32_t)s.target.size(), nullptr);
        // A folder target alone ("<InstallDir>\\") is fine: its files go into it.
        if (r == kTargetFolderOnly && (s.target.back() == '\\' || s.target.back() == '/')) r = kTargetOk;
        if (r != kTargetOk) {
            error = s.targetWhere + "the target \"" + s.target + "\" " + TargetPathProblem(r);
            return false;
        }
    }
    return true;
}

bool CheckResolvedTargets(const std::vector<ResolvedFile>& files, std::string& error) {
    // Normal forms (upper-cased: the file systems of Windows ignore case) and
    // the entry that made each, then every folder on the way to one.
    std::map<std::string, const ResolvedFile*> names, folders;
    for (const ResolvedFile& f : files) {
        const FileSpec& s = *f.spec;
        uint32_t head = 0;
        int32_t r = CheckTargetTemplate(f.target.data(), (uint32_t)f.target.size(), &head);
        if (r != kTargetOk) {
            error = s.targetWhere + "the target \"" + f.target + "\" (of " + f.sourcePath + ") " + TargetPathProblem(r);
            return false;
        }
        ByteString rest;
        NormaliseRelativePath(f.target.data() + head, (uint32_t)(f.target.size() - head), rest);
        std::string key = Folded(f.target.substr(0, head)) + "\\" +
                          Folded(std::string((const char*)rest.Data, rest.Length));
        auto same = names.find(key);
        if (same != names.end()) {
            const ResolvedFile& first = *same->second;
            error = s.targetWhere + "the target \"" + f.target + "\" (of " + f.sourcePath +
                    ") is the same file on Windows as \"" + first.target + "\" (of " + first.sourcePath + ", " +
                    Line(first.spec->targetWhere) + ")";
            return false;
        }
        names[key] = &f;
    }
    for (const auto& n : names)
        for (size_t cut = n.first.find('\\'); cut != std::string::npos; cut = n.first.find('\\', cut + 1))
            folders.emplace(n.first.substr(0, cut), n.second);
    for (const auto& n : names) {
        auto folder = folders.find(n.first);
        if (folder == folders.end()) continue;
        const ResolvedFile& f = *n.second;
        const ResolvedFile& inside = *folder->second;
        error = f.spec->targetWhere + "the target \"" + f.target + "\" (of " + f.sourcePath + ") is a file, and \"" +
                inside.target + "\" (of " + inside.sourcePath + ", " + Line(inside.spec->targetWhere) +
                ") needs a folder of that name";
        return false;
    }
    return true;
}
