/*
 * Settles which program a package is built on and whether its bytes qualify. The search takes an
 * explicit name first, then the environment, then two places relative to the builder's folder, and
 * yields only a path. The check works on bytes already loaded and uses the path just for its
 * message. It keeps the first problem it finds, so later tests can rely on what earlier ones
 * established.
 */
#include "write/runtime_check.h"

#include <cstdlib>
#include <cstring>

#include "format/package_layout.h"
#include "os/os_files.h"

namespace {

uint32_t Le16(const Bytes& b, size_t at) { return b[at] | (uint32_t)b[at + 1] << 8; }
uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

bool Exists(const std::string& p) {
    PathInfo st;
    return PathStat(p, st);
}

}  // namespace

bool CheckSetupRuntime(const std::string& path, const Bytes& image, std::string& error) {
    const char* problem = nullptr;
    // COFF header at e_lfanew + 4 (20 bytes), then the optional header's magic.
    uint32_t pe = image.size() >= 64 ? Le32(image, 0x3C) : 0;
    // The size test comes first so that the subtraction cannot wrap. The 26 bytes are the
    // signature (4), COFF header (20) and magic (2): with pe = 64 an image of 90 bytes passes and
    // one of 89 fails. The reads up to pe + 25 below depend on this.
    bool headerFits = image.size() >= 64 && pe <= image.size() - 4 - 20 - 2 && pe >= 64;
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z')
        problem = "not a Windows executable (no MZ header)";
    else if (!headerFits || std::memcmp(&image[pe], "PE\0\0", 4) != 0)
        problem = "not a Windows executable (no PE header)";
    else if (Le16(image, pe + 4) != 0x14C || Le16(image, pe + 24) != 0x10B)
        problem = "not a 32-bit x86 executable (PE32, machine 0x14C)";
    else if (Le16(image, pe + 4 + 18) & 0x2000)
        problem = "a DLL, not the setup runtime";
    if (!problem) {
        const char* m = layout::kRuntimeMarker;
        size_t len = std::strlen(m);
        bool marked = false;
        // The marker may stand anywhere in the image; comparing the first byte spares most
        // positions the memcmp.
        for (size_t i = 0; !marked && i + len <= image.size(); i++)
            marked = image[i] == (uint8_t)m[0] && std::memcmp(&image[i], m, len) == 0;
        size_t n = image.size();
        bool built = n >= 8 && Le32(image, n - 8) == layout::kEndMarker1 && Le32(image, n - 4) == layout::kEndMarker2;
        if (!marked)
            problem = "a Windows program, but not the setup runtime (zelvan-setup.exe)";
        else if (built)
            problem = "a built setup, not the bare setup runtime (zelvan-setup.exe)";
    }
    if (!problem) return true;
    error = path + ": " + problem;
    return false;
}

std::string FindSetupRuntime(const std::string& named, const std::string& selfDir, std::string& error) {
    // A named path, like one from the environment, is returned without testing that it exists;
    // only the two default places are probed.
    if (!named.empty()) return named;
    if (const char* env = std::getenv("ZELVAN_RUNTIME"))
        if (*env) return env;
    std::string installed = selfDir + "/../share/zelvan/zelvan-setup.exe";
    std::string tree = selfDir + "/../win/zelvan-setup.exe";
    if (Exists(installed)) return installed;
    if (Exists(tree)) return tree;
    error = "zelvan-build: no setup runtime: " + installed +
            " does not exist; name one with --runtime PATH or the environment variable ZELVAN_RUNTIME";
    return "";
}
