// Host side of the source readers: no INI files, no registry, no dialogs.
#include "text/source_readers.h"

void IniReadText(const char*, const char*, const char*, const char* def, ByteString& out) {
    out.Assign(def ? def : "");
}

int32_t IniReadNumber(const char*, const char*, const char*, int32_t def) { return def; }

bool RegistryKeyExists(uint32_t, const char*) { return false; }
bool RegistryValueExists(uint32_t, const char*, const char*) { return false; }

int32_t ReadRegistryValue(uint32_t, const char*, const char*, ByteString* out) {
    if (!out) return -1;
    out->Clear();
    return -4;
}

void* OpenBusyDialog(const char*) { return nullptr; }
void CloseBusyDialog(void*) {}
