// Windows side of the source readers: profile and registry API, the busy
// dialog.
#include <windows.h>

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "resources/resource_ids.h"
#include "text/source_readers.h"

// Each call stands alone: a registry function opens its key with query access and closes it before
// returning, so no key handle outlives a call. Text and registry data land in a local buffer first
// and reach `out` from there. OpenBusyDialog and CloseBusyDialog are a pair: the handle from the
// first has to go to the second.
void IniReadText(const char* file, const char* section, const char* key, const char* def,
                 ByteString& out) {
    char buffer[MAX_PATH];
    ZeroMemory(buffer, sizeof(buffer));
    GetPrivateProfileStringA(section, key, def ? def : "", buffer, MAX_PATH, file);
    buffer[MAX_PATH - 1] = 0;
    out.Assign(buffer);
}

int32_t IniReadNumber(const char* file, const char* section, const char* key, int32_t def) {
    return (int32_t)GetPrivateProfileIntA(section, key, def, file);
}

bool RegistryKeyExists(uint32_t root, const char* subkey) {
    HKEY key;
    if (RegOpenKeyExA((HKEY)(ULONG_PTR)root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool RegistryValueExists(uint32_t root, const char* subkey, const char* name) {
    HKEY key;
    if (RegOpenKeyExA((HKEY)(ULONG_PTR)root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // With no type, data or size pointer the query copies nothing and only reports whether the
    // value is there.
    bool exists = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

// `out` is cleared first and filled only after the second query succeeds, so every failure leaves
// it empty.
int32_t ReadRegistryValue(uint32_t root, const char* subkey, const char* name, ByteString* out) {
    if (!out) return -1;
    out->Clear();
    HKEY key;
    if (RegOpenKeyExA((HKEY)(ULONG_PTR)root, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return -4;
    int32_t result = 1;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        result = -3;
    } else {
        ByteString data;
        // The spare byte also gives a zero-length value a real buffer to read into.
        data.Resize(size + 1);  // zeroed: one spare NUL after the data
        DWORD got = size;
        if (RegQueryValueExA(key, name, nullptr, nullptr, data.Data, &got) != ERROR_SUCCESS) {
            result = -2;
        } else {
            if (got > size) got = size;
            data.Resize(got);
            out->Assign(data);
        }
    }
    RegCloseKey(key);
    return result;
}

static INT_PTR CALLBACK BusyDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

void* OpenBusyDialog(const char* text) {
    HWND dialog = CreateDialogParamA((HINSTANCE)g_Setup.ModuleInstance,
                                     MAKEINTRESOURCEA(IDD_PLEASE_WAIT),
                                     (HWND)ActiveOwnerWindow(), BusyDialogProc, 0);
    if (!dialog) return nullptr;
    SetDlgItemTextA(dialog, IDC_WAIT_TEXT, text ? text : "");
    ShowWindow(dialog, SW_SHOW);
    // Paints the dialog at once, before the caller starts a long search.
    UpdateWindow(dialog);
    return dialog;
}

void CloseBusyDialog(void* dialog) {
    // A modeless dialog is ended by DestroyWindow, not by EndDialog.
    if (dialog) DestroyWindow((HWND)dialog);
}
