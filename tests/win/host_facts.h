// Facts about the machine under Wine, read from the Linux side through the
// Z: drive (/proc/cpuinfo, /proc/meminfo), so that tests compare what the
// runtime measures with what the kernel says.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

// The whole file, or "" when it cannot be read (not under Wine).
inline std::string ReadHostFile(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// The value of the first "key<tabs/spaces>: value" line, or "" when absent.
inline std::string HostField(const std::string& text, const char* key) {
    size_t pos = 0;
    std::string k = key;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.compare(0, k.size(), k) != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != k) continue;
        size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        return line.substr(v);
    }
    return "";
}

inline bool HostHasFlag(const std::string& cpuinfo, const char* flag) {
    std::string flags = " " + HostField(cpuinfo, "flags") + " ";
    return flags.find(std::string(" ") + flag + " ") != std::string::npos;
}

// An environment variable set by the test script, or "" when unset.
inline std::string TestEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
