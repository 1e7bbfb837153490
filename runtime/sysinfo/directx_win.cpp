// DirectX detection by probing its libraries (all loaded from the system
// folder by full path) and their COM interfaces.
#include <windows.h>
#include <objbase.h>

#include "foundation/byte_string.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "fsutil/system_library.h"
#include "sysinfo/directx.h"

namespace {

// Climbs a ladder of DirectX features and reports the version of the last rung reached.
// DirectXVersion creates a DirectDraw object and hands it to ProbeAfterDirectDraw2, which tests
// newer interfaces in turn and returns at the first decisive answer. A working DirectInput 8
// leaves the ladder early, and file versions then choose between 8.0 and 9.0. Libraries and
// interface pointers sit in scoped holders, so each early return still cleans up; a library holder
// must be declared before the pointers that come from it, since destruction runs in reverse.
const GUID kIID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID kIID_IDirectInput2A = {0x5944E662, 0xAA8A, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kIID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID kIID_IDirectDraw4 = {0x9C59509A, 0x39BD, 0x11D1, {0x8C, 0x4A, 0x00, 0xC0, 0x4F, 0xD9, 0x30, 0xC5}};
const GUID kCLSID_DirectMusic = {0xD2AC2881, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const GUID kIID_IDirectMusic2 = {0x07D43D03, 0x6523, 0x11D2, {0x87, 0x1D, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const GUID kIID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

// The objects come back as plain IUnknown pointers, as the probe only queries and releases them.
typedef HRESULT(WINAPI* DirectDrawCreateFn)(GUID*, IUnknown**, IUnknown*);
typedef HRESULT(WINAPI* DirectInputCreateAFn)(HINSTANCE, DWORD, IUnknown**, IUnknown*);
typedef HRESULT(WINAPI* DirectInput8CreateFn)(HINSTANCE, DWORD, REFIID, void**, IUnknown*);

// The system folder followed by a backslash and `name`.
ByteString SystemFile(const char* name) {
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    ByteString path;
    // A result of MAX_PATH or more means the buffer was too small and holds no usable path; the
    // bare name is then returned.
    if (n > 0 && n < MAX_PATH) path.Assign(dir);
    // A folder that is a drive root already ends in a backslash.
    if (path.Length && path.At(path.Length - 1) != '\\') path.AppendByte('\\');
    path.Append(name);
    return path;
}

// A library of the system folder, unloaded when the holder goes away.
struct SystemLibrary {
    HMODULE module;
    explicit SystemLibrary(const char* name) {
        // Keeps Windows from showing an error box when a library is missing or fails to load; the
        // mode is process-wide, so the old one is put back right after.
        UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        module = static_cast<HMODULE>(LoadSystemLibrary(name));
        SetErrorMode(oldMode);
    }
    ~SystemLibrary() {
        if (module) FreeLibrary(module);
    }
    void* Find(const char* name) const {
        // A library that did not load yields null here, so callers need to test only the function
        // pointer.
        return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
    }
};

// An interface pointer released when the holder goes away.
struct ComRef {
    IUnknown* p = nullptr;
    ~ComRef() {
        if (p) p->Release();
    }
};

// True when `object` offers `iid` (the answer is released at once).
bool Offers(IUnknown* object, const GUID& iid) {
    ComRef r;
    return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&r.p))) && r.p;
}

HINSTANCE Instance() {
    return g_Setup.ModuleInstance ? static_cast<HINSTANCE>(g_Setup.ModuleInstance) : GetModuleHandleA(nullptr);
}

// The 64-bit file version of a system-folder file; false without version
// information.
bool SystemFileVersion(const char* name, uint64_t* version) {
    ByteString path = SystemFile(name);
    uint32_t most = 0, least = 0;
    bool ok = GetFileVersion(path.CStr(), &most, &least) == 1;
    *version = ok ? (uint64_t(most) << 32) | least : 0;
    return ok;
}

uint32_t FileVersionRefinement() {
    uint64_t d3d8 = 0, dpnet = 0, d3d9 = 0;
    SystemFileVersion("d3d8.dll", &d3d8);
    SystemFileVersion("dpnet.dll", &dpnet);
    // Only the presence of version information counts for d3d9.dll; its number is not used.
    bool hasD3d9 = SystemFileVersion("d3d9.dll", &d3d9);
    return RefineDirectX8(MakeDirectXVersion(8, 0), d3d8, dpnet, hasD3d9);
}

// True when a DirectMusic object can be created (COM initialised around it).
bool DirectMusicCreates() {
    HRESULT init = CoInitialize(nullptr);
    bool ok = false;
    {
        // The inner block releases the object before CoUninitialize can unload the library that
        // implements it.
        ComRef music;
        ok = SUCCEEDED(CoCreateInstance(kCLSID_DirectMusic, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                        kIID_IDirectMusic2, reinterpret_cast<void**>(&music.p))) &&
             music.p;
    }
    // Only a successful CoInitialize, including one that found COM already initialised, may be
    // balanced; a failed one added no reference.
    if (SUCCEEDED(init)) CoUninitialize();
    return ok;
}

// The steps after DirectDraw 2: DirectInput, DirectInput 8, DirectDraw 4,
// DirectMusic, DirectDraw 7.
uint32_t ProbeAfterDirectDraw2(IUnknown* ddraw) {
    {
        SystemLibrary dinput("DINPUT.DLL");
        DirectInputCreateAFn create = reinterpret_cast<DirectInputCreateAFn>(dinput.Find("DirectInputCreateA"));
        // A missing DINPUT.DLL or export ends the probe at 2.0, as does a failed creation below.
        if (!create) return MakeDirectXVersion(2, 0);
        ComRef di;
        if (FAILED(create(Instance(), 0x0500, &di.p, nullptr)) || !di.p) return MakeDirectXVersion(2, 0);
        if (!Offers(di.p, kIID_IDirectInput2A)) return MakeDirectXVersion(3, 0);
    }
    {
        SystemLibrary dinput8("DINPUT8.DLL");
        DirectInput8CreateFn create8 = reinterpret_cast<DirectInput8CreateFn>(dinput8.Find("DirectInput8Create"));
        if (create8) {
            ComRef di8;
            if (SUCCEEDED(create8(Instance(), 0x0800, kIID_IDirectInput8A, reinterpret_cast<void**>(&di8.p),
                                  nullptr)) &&
                di8.p)
                return FileVersionRefinement();
        }
    }
    // Reached only when DirectInput 8 is absent or cannot be created, so from here the answer lies
    // between 5.0 and 7.0.
    if (!Offers(ddraw, kIID_IDirectDraw4)) return MakeDirectXVersion(5, 0);
    bool music;
    {
        SystemLibrary dmusic("DMUSIC.DLL");
        // Without this library the answer is 6.0, even if DirectDraw 7 would be offered.
        if (!dmusic.module) return MakeDirectXVersion(6, 0);
        music = DirectMusicCreates();
    }
    // DirectDraw 7 outranks the DirectMusic result, which only separates 6.1 (0x00010006) from
    // 6.0.
    if (Offers(ddraw, kIID_IDirectDraw7)) return MakeDirectXVersion(7, 0);
    return MakeDirectXVersion(6, music ? 1 : 0);
}

}  // namespace

// Contract: see directx.h.
uint32_t DirectXVersion() {
    SystemLibrary ddrawLib("DDRAW.DLL");
    DirectDrawCreateFn create = reinterpret_cast<DirectDrawCreateFn>(ddrawLib.Find("DirectDrawCreate"));
    if (!create) return 0;
    // Declared after ddrawLib so that the object is released while its code is still loaded.
    ComRef ddraw;
    if (FAILED(create(nullptr, &ddraw.p, nullptr)) || !ddraw.p) return 0;
    if (!Offers(ddraw.p, kIID_IDirectDraw2)) return MakeDirectXVersion(1, 0);
    return ProbeAfterDirectDraw2(ddraw.p);
}
