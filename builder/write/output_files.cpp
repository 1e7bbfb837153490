// The output files of a build and the partial-file registry.
#include "write/output_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format/file_stream_layout.h"
#include "project/files.h"

bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error) {
    // A name of its own beside the target: two builds of the same output
    // never write into one temporary file, and the rename stays on one disk.
    std::string temp = path + ".partial.XXXXXX";
    int fd = mkstemp(&temp[0]);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        error = path + ": cannot create: " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        return false;
    }
    fchmod(fd, 0755);  // mkstemp makes it 0600; a setup is a program
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fflush(f) == 0) && ok;
    int saved = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        error = path + ": cannot write: " + std::strerror(saved);
        unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot rename into place: " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// ------------------------------------------------------------ partial files

namespace {

// The temporary files of the running build, for the signal handlers: fixed
// slots, so a handler never meets memory being allocated or freed. A slot is
// marked used only after its name is complete and unmarked before it is
// given to another name.
const int kMaxPartials = 1024;  // OUT.exe and 999 volumes fit
const size_t kMaxPartialName = 4096;
char g_PartialNames[kMaxPartials][kMaxPartialName];
volatile sig_atomic_t g_PartialUsed[kMaxPartials];

int RegisterPartial(const std::string& path) {
    if (path.size() >= kMaxPartialName) return -1;
    for (int i = 0; i < kMaxPartials; i++) {
        if (g_PartialUsed[i]) continue;
        std::memcpy(g_PartialNames[i], path.c_str(), path.size() + 1);
        g_PartialUsed[i] = 1;
        return i;
    }
    return -1;
}

void ForgetPartial(const std::string& path) {
    for (int i = 0; i < kMaxPartials; i++)
        if (g_PartialUsed[i] && path == g_PartialNames[i]) g_PartialUsed[i] = 0;
}

}  // namespace

void RemovePartialFiles() {
    for (int i = 0; i < kMaxPartials; i++)
        if (g_PartialUsed[i]) unlink(g_PartialNames[i]);
}

void OutOfMemory() {
    RemovePartialFiles();
    static const char kText[] = "zelvan-build: out of memory; nothing was written\n";
    ssize_t ignored = write(2, kText, sizeof(kText) - 1);
    (void)ignored;
    _exit(1);
}

bool FileIdentity(const std::string& path, std::pair<uint64_t, uint64_t>& out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    out = {(uint64_t)st.st_dev, (uint64_t)st.st_ino};
    return true;
}

FILE* OutputSet::Open(uint32_t number, std::string& error) {
    std::string final = number == 1 ? outPath : VolumePath(outPath, number);
    struct stat st;
    if (stat(final.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = final + ": exists and is not a regular file; the build replaces only regular files";
            return nullptr;
        }
        std::pair<uint64_t, uint64_t> id{(uint64_t)st.st_dev, (uint64_t)st.st_ino};
        for (const auto& in : inputs)
            if (in == id) {
                error = final + ": is an input of this build (the project file, the runtime or a source); "
                                "choose another output";
                return nullptr;
            }
    }
    std::string temp = final + ".partial.XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        error = final + ": cannot create: " + std::strerror(errno);
        return nullptr;
    }
    if (RegisterPartial(temp) < 0) {
        close(fd);
        unlink(temp.c_str());
        error = final + ": too many output files, or a name too long";
        return nullptr;
    }
    fchmod(fd, 0755);  // mkstemp makes it 0600; a setup is a program
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        error = final + ": cannot create: " + std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        ForgetPartial(temp);
        return nullptr;
    }
    if (temps.size() < number) {
        temps.resize(number);
        files.resize(number, nullptr);
    }
    temps[number - 1] = temp;
    files[number - 1] = f;
    return f;
}

void OutputSet::Discard() {
    for (size_t i = 0; i < files.size(); i++) {
        if (files[i]) std::fclose(files[i]);
        files[i] = nullptr;
        if (!temps[i].empty()) {
            unlink(temps[i].c_str());
            ForgetPartial(temps[i]);
        }
    }
    temps.clear();
    files.clear();
}

bool OutputSet::Commit(std::string& error) {
    for (size_t i = 0; i < files.size(); i++) {
        FILE* f = files[i];
        files[i] = nullptr;
        bool ok = std::fflush(f) == 0;
        int saved = errno;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            error = (i ? VolumePath(outPath, (uint32_t)i + 1) : outPath) + ": cannot write: " + std::strerror(saved);
            Discard();
            return false;
        }
    }
    // Volumes first, OUT.exe last: until the executable is replaced, an
    // earlier OUT.exe never meets volumes it does not know. A stopping
    // signal waits until the set is in place.
    sigset_t stop, before;
    sigemptyset(&stop);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, sig);
    pthread_sigmask(SIG_BLOCK, &stop, &before);
    for (size_t n = temps.size(); n >= 1; n--) {
        std::string final = n == 1 ? outPath : VolumePath(outPath, (uint32_t)n);
        if (std::rename(temps[n - 1].c_str(), final.c_str()) != 0) {
            error = final + ": cannot rename into place: " + std::strerror(errno);
            Discard();
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            return false;
        }
        ForgetPartial(temps[n - 1]);
        temps[n - 1].clear();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Volumes of an earlier, longer build of the same name.
    for (uint32_t n = (uint32_t)temps.size() + 1; n <= layout::kMaxVolumeCount; n++) {
        std::string stale = VolumePath(outPath, n);
        struct stat st;
        if (lstat(stale.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
        unlink(stale.c_str());
    }
    temps.clear();
    files.clear();
    return true;
}
