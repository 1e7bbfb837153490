// One shell link through the shell's link object (IShellLinkA, IPersistFile).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "engine/phases/shortcuts.h"

// Creates a shortcut file from ANSI texts through the shell's COM link object. CreateShellLink
// checks the target and link path and brackets the work with COM initialisation; SaveLink fills
// the object and writes it through its IPersistFile interface. The optional texts are set when not
// empty.
static bool IsSet(const char* s) { return s && s[0]; }

// With COM initialised: builds and saves the link. True when saved.
static bool SaveLink(const char* target, const char* linkPath, const char* description,
                     const char* workingFolder, const char* iconPath, int32_t iconIndex,
                     const char* arguments) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&link)))
        return false;
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        link->Release();
        return false;
    }
    link->SetPath(target);
    if (IsSet(workingFolder)) link->SetWorkingDirectory(workingFolder);
    if (IsSet(iconPath)) link->SetIconLocation(iconPath, iconIndex);
    if (IsSet(description)) link->SetDescription(description);
    if (IsSet(arguments)) link->SetArguments(arguments);

    WCHAR wide[MAX_PATH + 1];
    bool saved = false;
    // With -1 the closing NUL is converted too; a path that does not fit in MAX_PATH characters
    // gives 0, and nothing is saved.
    int n = MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, MAX_PATH);
    if (n > 0) {
        wide[MAX_PATH] = 0;
        saved = SUCCEEDED(file->Save(wide, FALSE));
    }
    file->Release();
    link->Release();
    return saved;
}

bool CreateShellLink(const char* target, const char* linkPath, const char* description,
                     const char* workingFolder, const char* iconPath, int32_t iconIndex,
                     const char* arguments) {
    if (!target || !IsSet(linkPath)) return false;
    // A failed CoInitialize must not be balanced by CoUninitialize, hence the early return;
    // S_FALSE (already initialised) is a success and does need it.
    if (FAILED(CoInitialize(nullptr))) return false;
    bool saved = SaveLink(target, linkPath, description, workingFolder, iconPath, iconIndex, arguments);
    CoUninitialize();
    return saved;
}
