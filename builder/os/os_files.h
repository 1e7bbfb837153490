// The builder's calls into the file system and the process, in one place:
// os_files_host.cpp has the POSIX forms (the Linux builder), os_files_win.cpp
// the Win32 forms (zelvan-build.exe). Paths are UTF-8 on both; the Windows
// forms convert them to UTF-16 and use the wide calls, so any name the file
// system holds can be read. Failures leave errno set (the Windows forms map
// the system's error to the nearest errno), so messages can use strerror.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the builder needs to know of a path.
struct PathInfo {
    bool isFolder = false;
    bool isFile = false;   // a regular file (not a device, FIFO or, for the no-follow form, a link)
    uint64_t size = 0;     // bytes, for a file
    int64_t mtime = 0;     // last write, whole seconds since 1970-01-01 UTC
    uint64_t volume = 0;   // with `index`: the same pair is the same file or folder
    uint64_t index = 0;
};

// Reads what `path` is, following links. False when it does not exist or
// cannot be read.
bool PathStat(const std::string& path, PathInfo& info);
// The same without following a last link: a link (or, on Windows, a
// reparse point) is neither a file nor a folder here.
bool PathStatNoFollow(const std::string& path, PathInfo& info);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);

// The names in folder `dir` without "." and "..", in no particular order;
// empty when it cannot be listed.
std::vector<std::string> ListFolder(const std::string& dir);

// fopen with a UTF-8 name; `mode` as fopen's, always binary ("rb", "wb").
FILE* OpenFile(const std::string& path, const char* mode);
// The size of an open file; false when it is not a regular file.
bool OpenFileSize(FILE* f, uint64_t& size);
// Cuts an open file to zero bytes (its position is left to the caller).
bool TruncateOpenFile(FILE* f);
// One byte at `at` of an open file, without moving its position.
bool ReadByteAt(FILE* f, uint64_t at, uint8_t& byte);

// A new read-write file in `folder` that nobody else can open and that goes
// away when it is closed or the process ends however it ends. Null with
// `error` set.
FILE* OpenScratchFile(const std::string& folder, std::string& error);
// Creates a file of a new name from `name`, whose last six characters are
// "XXXXXX" (replaced in place), open for writing ("wb"); on POSIX it is
// made executable (a setup is a program). Null with errno set.
FILE* CreateUniqueFile(std::string& name);
bool RemoveFile(const std::string& path);
// Renames `from` to `to`, replacing an existing `to` in one step.
bool MoveIntoPlace(const std::string& from, const std::string& to);

// The running program's own path; empty when the system does not tell.
std::string ProgramPath();
// The program's arguments as UTF-8, argv[0] first (Windows: from the wide
// command line, since argv there is in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Large allocations come from and go back to the system at once, so the
// resident size follows what the build holds (glibc; elsewhere a no-op).
void ReturnLargeBuffersAtOnce();
// Whether standard error is a terminal (progress lines are shown there).
bool ErrorsToTerminal();
// The folder for scratch files when the build names none (TMPDIR or /tmp;
// on Windows the system's temporary folder).
std::string TempFolder();
// Writes to standard error without the C library's buffers (safe in a
// handler), then ends the process at once with `code`.
[[noreturn]] void WriteAndExit(const char* text, size_t length, int code);

// Stop requests (Ctrl+C; on POSIX also SIGTERM and SIGHUP) call `handler`
// with the signal's number; the handler removes the partial files and then
// calls EndOnStop. HoldStops/ReleaseStops bracket the steps that put the
// outputs in place: a stop request that comes meanwhile waits for them.
void InstallStopHandler(void (*handler)(int));
[[noreturn]] void EndOnStop(int sig);
void HoldStops();
void ReleaseStops();
