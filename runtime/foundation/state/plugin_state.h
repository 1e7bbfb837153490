// The plug-in DLL as the state holds it (g_Setup.Plugin): its exports and
// the service table. package/plugin.h loads it and calls it.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "sdk/include/zelvan_plugin.h"

// The exports, in the order they are looked up.
enum PluginExport : int32_t {
    kExportAdvancedEntry = 0,
    kExportEntryPoint0,
    kExportEntryPoint1,
    kExportEntryPoint1_5,
    kExportEntryPoint2,  // EntryPoint2 .. EntryPoint13 follow in order
    kExportEntryPoint13 = kExportEntryPoint2 + 11,
    kExportCustom,
    kExportSystemInformation,
    kExportOnMessage,
    kPluginExportCount  // 19
};
static_assert(kPluginExportCount == 19, "nineteen exports");
extern const char* const kPluginExportNames[kPluginExportCount];

// Bit 31 of PackageKind: the plug-in has "OnMessage" (the page window
// procedure asks it first).
static const uint32_t kKindPluginOnMessage = 0x80000000u;

// Size of the buffers of EntryPoint6, 7 and 8.
static const uint32_t kHookBufferSize = ZELVAN_BUFFER_SIZE;

struct PluginState {
    ByteString Path;               // the extracted DLL (deleted at clean-up)
    void* Module = nullptr;        // HMODULE
    void* Exports[kPluginExportCount] = {};  // null when missing
    ZelvanPluginServices Services = {};      // the table handed to AdvancedEntry
};
