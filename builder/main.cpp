// zelvan-build: turns a project file into a setup executable.
//
//   zelvan-build PROJECT.toml -o OUT.exe [options]
//   zelvan-build inspect [--json] SETUP.exe|UNINSTALLER.exe
//   zelvan-build --help | --version
//
// Exit codes: 0 built (or inspected), 1 the build failed (project file,
// inputs, output), 2 the command line is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "foundation/errors.h"
#include "inspect/inspect.h"
#include "os/os_files.h"
#include "os/os_paths.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "write/runtime_check.h"
#include "zelvan_version.h"

namespace {

const char kUsage[] =
    "usage: zelvan-build PROJECT.toml -o OUT.exe [--runtime PATH] [--level N] [--compressor libdeflate|zlib]\n"
    "                    [--volume-size BYTES] [--threads N]\n"
    "       zelvan-build inspect [--json] SETUP.exe|UNINSTALLER.exe\n"
    "       zelvan-build --help | --version\n";

const char kHelp[] =
    "Builds a setup executable from a project file (docs/project-file.md), or shows what a setup holds.\n"
    "\n"
    "  -o, --output OUT.exe    the setup to write (required). Volumes of a split package are written\n"
    "                          beside it as OUT.002, OUT.003, ... The whole set is written under\n"
    "                          temporary names and put in place when complete; a failed or\n"
    "                          interrupted build leaves an earlier OUT.exe as it was. OUT.exe must not\n"
    "                          be an input of the build and, if it exists, must be a regular file.\n"
    "  --runtime PATH          the setup runtime (zelvan-setup.exe) to build on. Default: the\n"
    "                          environment variable ZELVAN_RUNTIME, else ../share/zelvan/zelvan-setup.exe\n"
    "                          beside this program (installed), else ../win/zelvan-setup.exe (build tree).\n"
    "                          The uninstaller zelvan-uninstall.exe is taken from the same folder.\n"
    "  --level N               compression level: 0 (none) to 12 with libdeflate, 0 to 9 with zlib.\n"
    "                          Default: 6. A file's own `level` in the project file wins.\n"
    "  --compressor NAME       libdeflate or zlib. Default: libdeflate. Files over 64 MiB are always\n"
    "                          compressed with zlib's streaming compressor (level 9 at most).\n"
    "  --volume-size BYTES     split the package into volumes of at most BYTES bytes (volume 1 counted\n"
    "                          from the start of the executable): 4096 to 4294967295. Default: one volume.\n"
    "  --threads N             compression threads: 0 (one per core) to 1024. Default: 0.\n"
    "  -h, --help              this text.\n"
    "  --version               the version of zelvan-build.\n"
    "\n"
    "  inspect FILE            prints the package of a setup (or the log of an uninstaller), every\n"
    "                          setting, option and flag by name.\n"
    "  inspect --json SETUP    the same content as one JSON document (UTF-8) on standard output, for\n"
    "                          tools; setups only.\n"
    "\n"
    "Exit codes: 0 built (inspect: shown), 1 the build failed (a problem in the project file, an input or\n"
    "the output; one line \"FILE:LINE:COL: problem\" or \"FILE: problem\" on standard error), 2 the command\n"
    "line is wrong (unknown option, missing or malformed value).\n";

// Parses all of `text` as a decimal number in [lo, hi]: digits only (no
// sign, space or suffix), no overflow.
bool ParseNumber(const char* text, uint64_t lo, uint64_t hi, uint64_t& out) {
    if (!*text) return false;
    uint64_t v = 0;
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        unsigned d = (unsigned)(*p - '0');
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "zelvan-build: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Out of memory anywhere (operator new, or a compressor that cannot start):
// no half-written output, a message, exit code 1.
void OutOfMemoryHandler() { OutOfMemory(); }

// An exception nobody catches (the builder catches none: a thread that
// cannot start, a length error): the same clean end as out of memory.
void OnTerminate() {
    RemovePartialFiles();
    static const char kText[] = "zelvan-build: out of resources (a thread or a buffer could not be had); nothing was written\n";
    WriteAndExit(kText, sizeof(kText) - 1, 1);
}

// A stop request (SIGINT, SIGTERM, SIGHUP; Ctrl+C on Windows): the temporary
// files go, then the stop takes its usual course (the exit status shows it).
void OnSignal(int sig) {
    RemovePartialFiles();
    EndOnStop(sig);
}

// The folder of the running builder ("." when the system does not tell).
std::string SelfDir() {
    std::string self = ProgramPath();
    return self.empty() ? "." : ParentFolder(self);
}

std::string Human(uint64_t bytes) {
    char b[32];
    std::snprintf(b, sizeof(b), bytes >= 1048576 ? "%.1f MB" : "%.1f KB",
                  bytes >= 1048576 ? (double)bytes / 1048576 : (double)bytes / 1024);
    return b;
}

// The runtime's readers end through the setup's exit path when memory runs
// out; its failure code is 0 by the setup's convention, an error here.
void FailOnExitPath(uint32_t) {
    RemovePartialFiles();
    std::fflush(stdout);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    SetExitHook(FailOnExitPath);
    std::set_new_handler(OutOfMemoryHandler);
    std::set_terminate(OnTerminate);
    // Large buffers come from and go back to the system at once, so the
    // resident size follows what the build holds.
    ReturnLargeBuffersAtOnce();
    // The arguments as UTF-8 (on Windows from the wide command line).
    std::vector<std::string> args = ProgramArguments(argc, argv);
    std::vector<char*> argPointers;
    for (std::string& a : args) argPointers.push_back(&a[0]);
    argPointers.push_back(nullptr);
    argv = argPointers.data();
    argc = (int)args.size();
    if (argc >= 2 && std::strcmp(argv[1], "inspect") == 0) {
        bool json = argc == 4 && std::strcmp(argv[2], "--json") == 0;
        if (argc != 3 && !json) return UsageError("inspect takes one file (and --json before it)");
        if (json) return InspectSetupJson(argv[3], stdout) ? 0 : 1;
        return InspectSetup(argv[2], stdout) ? 0 : 1;
    }
    std::string projectPath, outPath, runtimePath;
    FileDataOptions fileData;
    bool haveLevel = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("zelvan-build %s\n", ZELVAN_VERSION);
            return 0;
        }
        bool takesValue = a == "-o" || a == "--output" || a == "--runtime" || a == "--level" ||
                          a == "--compressor" || a == "--volume-size" || a == "--threads";
        if (takesValue && i + 1 >= argc) return UsageError(a + " needs a value");
        uint64_t n = 0;
        if (a == "-o" || a == "--output") {
            outPath = argv[++i];
        } else if (a == "--runtime") {
            runtimePath = argv[++i];
        } else if (a == "--level") {
            if (!ParseNumber(argv[++i], 0, 12, n))
                return UsageError(std::string("--level is a number from 0 to 12 (zlib: 0 to 9), not '") + argv[i] +
                                  "'");
            fileData.level = (int)n;
            haveLevel = true;
        } else if (a == "--compressor") {
            std::string c = argv[++i];
            if (c != "zlib" && c != "libdeflate") return UsageError("--compressor is libdeflate or zlib");
            fileData.useZlib = c == "zlib";
        } else if (a == "--volume-size") {
            if (!ParseNumber(argv[++i], 4096, 0xFFFFFFFFull, n))
                return UsageError(std::string("--volume-size is a number of bytes from 4096 to 4294967295, not '") +
                                  argv[i] + "'");
            fileData.volumeSize = n;
        } else if (a == "--threads") {
            if (!ParseNumber(argv[++i], 0, 1024, n))
                return UsageError(std::string("--threads is a number from 0 (one per core) to 1024, not '") +
                                  argv[i] + "'");
            fileData.threads = (unsigned)n;
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option '" + a + "'");
        } else if (projectPath.empty()) {
            projectPath = a;
        } else {
            return UsageError("more than one project file given");
        }
    }
    if (projectPath.empty()) return UsageError("no project file given");
    if (outPath.empty()) return UsageError("no output given (-o OUT.exe)");
    if (haveLevel && fileData.useZlib && fileData.level > 9) return UsageError("--level is 0 to 9 with zlib");

    InstallStopHandler(OnSignal);

    std::string error;
    runtimePath = FindSetupRuntime(runtimePath, SelfDir(), error);
    Bytes runtime;
    if (runtimePath.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    PathInfo st;
    if (PathStat(runtimePath, st) && !st.isFile) {
        std::fprintf(stderr, "%s: not a regular file, not the setup runtime\n", runtimePath.c_str());
        return 1;
    }
    if (!ReadWholeFile(runtimePath, runtime)) {
        std::fprintf(stderr, "%s: cannot read the setup runtime (name one with --runtime PATH or ZELVAN_RUNTIME)\n",
                     runtimePath.c_str());
        return 1;
    }
    if (!CheckSetupRuntime(runtimePath, runtime, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Bytes().swap(runtime);

    Project project;
    bool loaded = LoadProject(projectPath, project, error);
    project.fileData = fileData;
    BuildSummary summary;
    if (!loaded || !BuildSetup(project, runtimePath, outPath, error, &summary)) {
        // "FILE:LINE:COL: problem" (or "FILE: problem") at the start of the
        // line, where editors and CI logs look for it.
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %s, files: %u, bytes in: %llu, bytes out: %llu, ratio: %.1f%%, volumes: %u, time: %.2f s",
                outPath.c_str(), Human(summary.setupSize).c_str(), summary.files,
                (unsigned long long)summary.bytesIn, (unsigned long long)summary.bytesOut,
                summary.bytesIn ? 100.0 * (double)summary.bytesOut / (double)summary.bytesIn : 100.0,
                summary.volumes, summary.seconds);
    if (summary.seconds > 0 && summary.bytesIn)
        std::printf(", %s/s", Human((uint64_t)((double)summary.bytesIn / summary.seconds)).c_str());
    std::printf("\n");
    return 0;
}
