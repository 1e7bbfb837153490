/*
 * Chooses the uninstaller program for a package, appends it compressed and records its offset and
 * size in the header. The choice falls in order on the project's option to have none, the program
 * the project names, an environment variable and a file beside the runtime. An empty path means
 * the package carries no uninstaller, which counts as success.
 */
#include "uninstaller_item.h"

#include <cstdio>
#include <cstdlib>

#include "files.h"
#include "format/package_layout.h"
#include "package/toc.h"

std::string UninstallerProgramFor(const Project& project, const std::string& runtimePath) {
    if (project.toc.settings->options & kOptNoUninstaller) return "";
    const std::string& named = project.package.uninstallerProgram;
    if (!named.empty()) return named[0] == '/' || project.dir.empty() ? named : project.dir + "/" + named;
    // Taken as it stands, without the project folder in front.
    if (const char* env = std::getenv("ZELVAN_UNINSTALLER")) return env;
    size_t slash = runtimePath.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : runtimePath.substr(0, slash);
    return dir + "/zelvan-uninstall.exe";
}

bool AppendUninstaller(PackageWriter& w, const Project& project, const std::string& runtimePath,
                       std::string& error) {
    std::string path = UninstallerProgramFor(project, runtimePath);
    if (path.empty()) return true;
    Bytes program;
    // Decides how strict a failure is: a program someone named must be readable, while the default
    // one beside the runtime may be missing with just a warning.
    bool named = !project.package.uninstallerProgram.empty() || std::getenv("ZELVAN_UNINSTALLER");
    if (!named && !ReadWholeFile(path, program)) {
        // A runtime without the uninstaller beside it (a stand-in runtime of
        // a test, a runtime copied alone): the package carries none.
        std::fprintf(stderr, "zelvan-build: warning: %s not found; the package carries no uninstaller\n",
                     path.c_str());
        return true;
    }
    // An empty file is an error in either case, also for the default program.
    if (!ReadWholeFile(path, program) || program.empty()) {
        error = path + ": cannot read the uninstaller program (name one with [package] uninstaller_program, "
                       "or set [options] no_uninstaller)";
        return false;
    }
    Bytes item = CompressMember(program, project.fileData.level, project.fileData.useZlib);
    w.SetWord(layout::hdr::kUninstallerOffset, w.AppendPart(item));
    w.SetWord(layout::hdr::kUninstallerSize, (uint32_t)item.size());
    return true;
}
