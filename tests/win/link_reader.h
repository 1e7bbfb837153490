// Reads a saved shell link back through the shell's link object: what a
// test compares with what the installer meant to write.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

struct LinkInfo {
    bool loaded = false;
    std::string target, arguments, workingFolder, iconPath, description;
    int iconIndex = -1;
};

inline LinkInfo ReadLink(const char* path) {
    LinkInfo info;
    if (FAILED(CoInitialize(nullptr))) return info;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   (void**)&link)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            char buf[1024];
            info.loaded = true;
            buf[0] = 0;
            link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH);
            info.target = buf;
            buf[0] = 0;
            link->GetArguments(buf, sizeof buf);
            info.arguments = buf;
            buf[0] = 0;
            link->GetWorkingDirectory(buf, sizeof buf);
            info.workingFolder = buf;
            buf[0] = 0;
            link->GetIconLocation(buf, sizeof buf, &info.iconIndex);
            info.iconPath = buf;
            buf[0] = 0;
            link->GetDescription(buf, sizeof buf);
            info.description = buf;
        }
    }
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return info;
}
