// Small helpers of the Windows-side tests: scratch folders and files, the
// variable table reset, the tools folder next to the test executable.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/state/setup_state.h"
#include "foundation/state/records.h"

namespace wintest {

// A fresh, empty folder under the temporary path, with a trailing backslash.
inline std::string ScratchFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "zt-" + name + "-" + std::to_string(GetTickCount()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

inline void WriteFile(const std::string& path, const std::string& content) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    if (h != INVALID_HANDLE_VALUE) {
        ::WriteFile(h, content.data(), (DWORD)content.size(), &n, nullptr);
        CloseHandle(h);
    }
}

inline void ResetVariables() {
    for (int32_t i = 0; i < g_Setup.Variables.Count; i++) delete (Variable*)g_Setup.Variables.At(i);
    g_Setup.Variables.Clear();
}

// build/win/tools\ beside build/win/win-tests.exe.
inline std::string ToolsFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\') + 1) + "tools\\";
}

inline std::string Str(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

}  // namespace wintest
