// The output files of a build and the partial-file registry.
#include "write/output_files.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format/file_stream_layout.h"
#include "os/os_files.h"
#include "project/files.h"

bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error) {
    // A name of its own beside the target: two builds of the same output
    // never write into one temporary file, and the rename stays on one disk.
    std::string temp = path + ".partial.XXXXXX";
    FILE* f = CreateUniqueFile(temp);
    if (!f) {
        error = path + ": cannot create: " + std::strerror(errno);
        return false;
    }
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fflush(f) == 0) && ok;
    int saved = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        error = path + ": cannot write: " + std::strerror(saved);
        RemoveFile(temp);
        return false;
    }
    if (!MoveIntoPlace(temp, path)) {
        error = path + ": cannot rename into place: " + std::strerror(errno);
        RemoveFile(temp);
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
        if (g_PartialUsed[i]) RemoveFile(g_PartialNames[i]);
}

void OutOfMemory() {
    RemovePartialFiles();
    static const char kText[] = "zelvan-build: out of memory; nothing was written\n";
    WriteAndExit(kText, sizeof(kText) - 1, 1);
}

bool FileIdentity(const std::string& path, std::pair<uint64_t, uint64_t>& out) {
    PathInfo st;
    if (!PathStat(path, st)) return false;
    out = {st.volume, st.index};
    return true;
}

FILE* OutputSet::Open(uint32_t number, std::string& error) {
    std::string final = number == 1 ? outPath : VolumePath(outPath, number);
    PathInfo st;
    if (PathStat(final, st)) {
        if (!st.isFile) {
            error = final + ": exists and is not a regular file; the build replaces only regular files";
            return nullptr;
        }
        std::pair<uint64_t, uint64_t> id{st.volume, st.index};
        for (const auto& in : inputs)
            if (in == id) {
                error = final + ": is an input of this build (the project file, the runtime or a source); "
                                "choose another output";
                return nullptr;
            }
    }
    std::string temp = final + ".partial.XXXXXX";
    FILE* f = CreateUniqueFile(temp);
    if (!f) {
        error = final + ": cannot create: " + std::strerror(errno);
        return nullptr;
    }
    if (RegisterPartial(temp) < 0) {
        std::fclose(f);
        RemoveFile(temp);
        error = final + ": too many output files, or a name too long";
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
            RemoveFile(temps[i]);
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
    HoldStops();
    for (size_t n = temps.size(); n >= 1; n--) {
        std::string final = n == 1 ? outPath : VolumePath(outPath, (uint32_t)n);
        if (!MoveIntoPlace(temps[n - 1], final)) {
            error = final + ": cannot rename into place: " + std::strerror(errno);
            Discard();
            ReleaseStops();
            return false;
        }
        ForgetPartial(temps[n - 1]);
        temps[n - 1].clear();
    }
    ReleaseStops();
    // Volumes of an earlier, longer build of the same name.
    for (uint32_t n = (uint32_t)temps.size() + 1; n <= layout::kMaxVolumeCount; n++) {
        std::string stale = VolumePath(outPath, n);
        PathInfo st;
        if (!PathStatNoFollow(stale, st) || !st.isFile) break;
        RemoveFile(stale);
    }
    temps.clear();
    files.clear();
    return true;
}
