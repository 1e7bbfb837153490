// Is this file a setup runtime? The builder appends packages only to one.
#pragma once

#include <string>

#include "write/package_image.h"

// Checks `image` (the bytes of `path`): a PE32 executable for x86 (MZ
// header, e_lfanew inside the file, "PE\0\0", machine 0x14C, optional
// header magic 0x10B, not a DLL) that carries layout::kRuntimeMarker and
// has no package appended yet (no end markers in its last 8 bytes). False
// with `error` ("PATH: problem") otherwise.
bool CheckSetupRuntime(const std::string& path, const Bytes& image, std::string& error);

// The runtime to build on: `named` (--runtime) when given, else
// ZELVAN_RUNTIME, else zelvan-setup.exe in `selfDir`/../share/zelvan (an
// installed builder) or `selfDir`/../win (the build tree). Empty with `error`
// set when none of them exists.
std::string FindSetupRuntime(const std::string& named, const std::string& selfDir, std::string& error);
