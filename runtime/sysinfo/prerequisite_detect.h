// What the prerequisite step finds installed (the readers; the decisions
// are in sysinfo/versions.h). docs/prerequisites.md.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// The highest version folder under `windowsDir` + "Microsoft.NET\Framework\"
// (a backslash put between them when missing) that holds "system.dll",
// such as "v4.0.30319"; empty when there is none.
void DetectDotNetFramework(const char* windowsDir, ByteString& out);
// The registered Java runtime's version: "CurrentVersion" of HKLM
// "Software\JavaSoft\Java Runtime Environment" (at most 50 bytes), with "."
// and the version's "MicroVersion" appended unless it has two dots already;
// empty when not registered.
void DetectJavaVersion(ByteString& out);
// The data access components' "FullInstallVer" of HKLM
// "Software\Microsoft\DataAccess" (at most 50 bytes); empty when missing.
void DetectDataAccessVersion(ByteString& out);
// The file version of the system folder's "hhctrl.ocx"; 0 without version
// information.
uint64_t DetectHtmlHelpVersion();
