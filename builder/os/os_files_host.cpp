// POSIX forms of the builder's system calls (os_files.h): stat, opendir,
// mkstemp, rename, signals.
#include <dirent.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/os_files.h"

namespace {

// Shared by the following and the no-follow form: after lstat a link's mode is neither folder nor
// regular file, so both flags stay false. The size is kept for regular files only, as st_size does
// not count content bytes for the rest.
void Fill(const struct stat& st, PathInfo& info) {
    info.isFolder = S_ISDIR(st.st_mode);
    info.isFile = S_ISREG(st.st_mode);
    info.size = info.isFile ? (uint64_t)st.st_size : 0;
    info.mtime = (int64_t)st.st_mtime;
    info.volume = (uint64_t)st.st_dev;
    info.index = (uint64_t)st.st_ino;
}

// The signal mask from before HoldStops, put back by ReleaseStops. There is one slot, so the pairs
// must not nest: a second HoldStops would save the already blocked mask.
sigset_t g_HeldBefore;

}  // namespace

bool PathStat(const std::string& path, PathInfo& info) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    Fill(st, info);
    return true;
}

bool PathStatNoFollow(const std::string& path, PathInfo& info) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    Fill(st, info);
    return true;
}

bool IsFolder(const std::string& path) {
    PathInfo i;
    return PathStat(path, i) && i.isFolder;
}

bool IsRegularFile(const std::string& path) {
    PathInfo i;
    return PathStat(path, i) && i.isFile;
}

std::vector<std::string> ListFolder(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool OpenFileSize(FILE* f, uint64_t& size) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = (uint64_t)st.st_size;
    return true;
}

// The flush comes first; otherwise bytes still in the C library's buffer would be written after
// the cut.
bool TruncateOpenFile(FILE* f) { return std::fflush(f) == 0 && ftruncate(fileno(f), 0) == 0; }

// The flush lets pread see bytes written through `f` a moment ago. At or past the end pread
// returns 0, which gives false.
bool ReadByteAt(FILE* f, uint64_t at, uint8_t& byte) {
    return std::fflush(f) == 0 && pread(fileno(f), &byte, 1, (off_t)at) == 1;
}

FILE* OpenScratchFile(const std::string& folder, std::string& error) {
    std::string name = folder + "/.zelvan-scratch.XXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0) {
        error = name + ": cannot create a scratch file: " + std::strerror(errno);
        return nullptr;
    }
    unlink(name.c_str());  // gone with the process however it ends
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        close(fd);
        error = folder + ": cannot create a scratch file";
    }
    return f;
}

FILE* CreateUniqueFile(std::string& name) {
    int fd = mkstemp(&name[0]);
    if (fd < 0) return nullptr;
    fchmod(fd, 0755);  // mkstemp makes it 0600; a setup is a program
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        // close and unlink may change errno, and the caller should see why fdopen failed.
        int saved = errno;
        close(fd);
        unlink(name.c_str());
        errno = saved;
    }
    return f;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool MoveIntoPlace(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string ProgramPath() {
    char self[4096];
    // readlink writes no terminating zero, so one byte of the buffer stays free for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return "";
    self[n] = 0;
    return self;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

// Blocks of 1 MiB and more get their own mapping, which free hands straight back. Setting the
// value also stops glibc from raising the threshold by itself as such blocks are freed.
void ReturnLargeBuffersAtOnce() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

bool ErrorsToTerminal() { return isatty(2) != 0; }

std::string TempFolder() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

// write and _exit may be called from a signal handler; _exit also skips the exit handlers and the
// flushing of stdio buffers.
void WriteAndExit(const char* text, size_t length, int code) {
    ssize_t ignored = write(2, text, length);
    (void)ignored;
    _exit(code);
}

void InstallStopHandler(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// The signal takes its usual course once the handler has cleaned up, so the
// exit status shows it.
void EndOnStop(int sig) {
    // The default action must be back before the signal is unblocked and raised, or the builder's
    // handler would be entered again.
    signal(sig, SIG_DFL);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    pthread_sigmask(SIG_UNBLOCK, &self, nullptr);  // the handler runs with it blocked
    raise(sig);
    // Reached only if the raised signal did not end the process; SIGINT (2) then gives 130, as
    // shells report it.
    _exit(128 + sig);
}

// A stop signal that arrives while blocked stays pending and is delivered once ReleaseStops
// restores the mask. The mask belongs to the calling thread, so both calls must come from the same
// one.
void HoldStops() {
    sigset_t stop;
    sigemptyset(&stop);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, sig);
    pthread_sigmask(SIG_BLOCK, &stop, &g_HeldBefore);
}

void ReleaseStops() { pthread_sigmask(SIG_SETMASK, &g_HeldBefore, nullptr); }
