// zelvan-build: turns a project file into a setup executable.
//
//   zelvan-build PROJECT.toml -o OUT.exe [--runtime SETUP_RUNTIME.exe]
//   zelvan-build inspect SETUP.exe|UNINSTALLER.exe
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "foundation/errors.h"
#include "inspect.h"
#include "package_writer.h"
#include "project.h"

static void Usage() {
    std::fprintf(stderr,
                 "usage: zelvan-build PROJECT.toml -o OUT.exe [--runtime PATH] [--level N]\n"
                 "                    [--compressor libdeflate|zlib] [--volume-size BYTES] [--threads N]\n"
                 "       zelvan-build inspect SETUP.exe|UNINSTALLER.exe\n");
}

// The runtime beside the builder (build/host/zelvan-build -> build/win/),
// unless --runtime or ZELVAN_RUNTIME names one.
static std::string DefaultRuntime() {
    if (const char* env = std::getenv("ZELVAN_RUNTIME")) return env;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return "zelvan-setup.exe";
    self[n] = 0;
    std::string dir(self);
    dir = dir.substr(0, dir.find_last_of('/'));
    return dir + "/../win/zelvan-setup.exe";
}

// The runtime's readers end through the setup's exit path when memory runs
// out; its failure code is 0 by the setup's convention, an error here.
static void FailOnExitPath(uint32_t) {
    std::fflush(stdout);
    std::_Exit(1);
}

int main(int argc, char** argv) {
    SetExitHook(FailOnExitPath);
    if (argc >= 2 && std::strcmp(argv[1], "inspect") == 0) {
        if (argc != 3) {
            Usage();
            return 2;
        }
        return InspectSetup(argv[2], stdout) ? 0 : 1;
    }
    std::string projectPath, outPath, runtimePath;
    FileDataOptions fileData;
    bool haveLevel = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "-o" || a == "--output") && i + 1 < argc) {
            outPath = argv[++i];
        } else if (a == "--runtime" && i + 1 < argc) {
            runtimePath = argv[++i];
        } else if (a == "--level" && i + 1 < argc) {
            fileData.level = std::atoi(argv[++i]);
            haveLevel = true;
        } else if (a == "--compressor" && i + 1 < argc) {
            std::string c = argv[++i];
            if (c != "zlib" && c != "libdeflate") {
                std::fprintf(stderr, "zelvan-build: --compressor is libdeflate or zlib\n");
                return 2;
            }
            fileData.useZlib = c == "zlib";
        } else if (a == "--volume-size" && i + 1 < argc) {
            fileData.volumeSize = std::strtoull(argv[++i], nullptr, 10);
            if (fileData.volumeSize < 4096) {
                std::fprintf(stderr, "zelvan-build: --volume-size must be at least 4096 bytes\n");
                return 2;
            }
        } else if (a == "--threads" && i + 1 < argc) {
            fileData.threads = (unsigned)std::atoi(argv[++i]);
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "zelvan-build: unknown option '%s'\n", a.c_str());
            Usage();
            return 2;
        } else if (projectPath.empty()) {
            projectPath = a;
        } else {
            std::fprintf(stderr, "zelvan-build: more than one project file given\n");
            return 2;
        }
    }
    if (projectPath.empty() || outPath.empty()) {
        Usage();
        return 2;
    }
    if (runtimePath.empty()) runtimePath = DefaultRuntime();

    Project project;
    std::string error;
    int maxLevel = fileData.useZlib ? 9 : 12;
    if (haveLevel && (fileData.level < 0 || fileData.level > maxLevel)) {
        std::fprintf(stderr, "zelvan-build: --level must be 0 to %d\n", maxLevel);
        return 2;
    }
    bool loaded = LoadProject(projectPath, project, error);
    project.fileData = fileData;
    if (!loaded || !BuildSetup(project, runtimePath, outPath, error)) {
        // "FILE:LINE:COL: problem" (or "FILE: problem") at the start of the
        // line, where editors and CI logs look for it.
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
