/*
 * Embeds the default uninstaller in the package. One function picks the program's path, where an
 * empty result means there is nothing to embed here; the other loads that program, stamps the
 * project's build flags into it, compresses it, appends it and records its place in the header.
 * The words are set only after every step that can fail.
 */
#include "write/uninstaller_item.h"

#include <cstdio>
#include <cstdlib>

#include "os/os_paths.h"
#include "project/files.h"
#include "pe/build_options.h"
#include "format/package_layout.h"
#include "package/toc.h"

std::string UninstallerProgramFor(const Project& project, const std::string& runtimePath) {
    if (project.toc.settings->options & kOptNoUninstaller) return "";
    // Another one named by [resources] uninstaller is written with the
    // resources (resources_writer.cpp).
    if (!project.resources.uninstaller.empty()) return "";
    if (const char* env = std::getenv("ZELVAN_UNINSTALLER")) return env;
    return ParentFolder(runtimePath) + "/zelvan-uninstall.exe";
}

bool AppendUninstaller(PackageWriter& w, const Project& project, const std::string& runtimePath,
                       std::string& error) {
    std::string path = UninstallerProgramFor(project, runtimePath);
    if (path.empty()) return true;
    Bytes program;
    // Decides how a missing file is treated: a program named through the environment must be
    // readable, while an absent default only causes a warning and the build goes on.
    bool named = std::getenv("ZELVAN_UNINSTALLER") != nullptr;
    if (!named && !ReadWholeFile(path, program)) {
        // A runtime without the uninstaller beside it (a stand-in runtime of
        // a test, a runtime copied alone): the package carries none.
        std::fprintf(stderr, "zelvan-build: warning: %s not found; the package carries no uninstaller\n",
                     path.c_str());
        return true;
    }
    // Also reached by a default program that was found but is empty, which is an error, not a
    // warning.
    if (!ReadWholeFile(path, program) || program.empty()) {
        error = path + ": cannot read the uninstaller program (name one with [resources] uninstaller, "
                       "or set [options] no_uninstaller)";
        return false;
    }
    // Must come before the compression, since it changes the program's bytes.
    if (!SetBuildOptions(program, project.executable.BuildFlags(), path, error)) return false;
    Bytes item = CompressMember(program, project.fileData.level, project.fileData.useZlib);
    w.SetWord(layout::hdr::kUninstallerOffset, w.AppendPart(item));
    w.SetWord(layout::hdr::kUninstallerSize, (uint32_t)item.size());
    return true;
}
