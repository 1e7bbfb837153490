// Facts about the machine under Wine, read from the Linux side through the
// Z: drive (/proc/cpuinfo, /proc/meminfo), so that tests compare what the
// runtime measures with what the kernel says.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// The clock rates the processor's time-stamp counter may run at, in MHz, as
// the kernel tells them: "cpu MHz" of every processor (the current clock),
// the nominal rate of the model name ("@ 2.00GHz"), and cpufreq's base and
// maximum rates where the kernel offers them. A counter that runs at the
// nominal rate while the cores are scaled down matches one of them.
inline std::vector<double> HostClockCandidates(const std::string& cpuinfo) {
    std::vector<double> out;
    size_t pos = 0;
    while ((pos = cpuinfo.find("cpu MHz", pos)) != std::string::npos) {
        size_t colon = cpuinfo.find(':', pos);
        if (colon == std::string::npos) break;
        out.push_back(std::atof(cpuinfo.c_str() + colon + 1));
        pos = colon;
    }
    std::string model = HostField(cpuinfo, "model name");
    size_t at = model.find("@ ");
    if (at != std::string::npos) {
        double ghz = std::atof(model.c_str() + at + 2);
        if (ghz > 0) out.push_back(ghz * 1000);
    }
    const char* files[] = {"Z:\\sys\\devices\\system\\cpu\\cpu0\\cpufreq\\base_frequency",
                           "Z:\\sys\\devices\\system\\cpu\\cpu0\\cpufreq\\cpuinfo_max_freq"};
    for (const char* f : files) {
        std::string khz = ReadHostFile(f);
        if (!khz.empty() && std::atof(khz.c_str()) > 0) out.push_back(std::atof(khz.c_str()) / 1000);
    }
    return out;
}

// True when `mhz` is within `tolerance` (a fraction) of one of the candidates.
inline bool PlausibleClock(double mhz, const std::vector<double>& candidates, double tolerance) {
    for (double c : candidates)
        if (c > 0 && mhz >= c * (1 - tolerance) && mhz <= c * (1 + tolerance)) return true;
    return false;
}

// An environment variable set by the test script, or "" when unset.
inline std::string TestEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
