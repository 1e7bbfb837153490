// The table of contents as the state holds it (g_Setup.Toc): the record
// lists and the settings block. package/toc.h reads it.
#pragma once

#include <cstdint>

#include "format/toc_bits.h"
#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "foundation/state/records.h"

// The system check's settings 1 to 20, in stored order (the report's own
// Part gives their meaning). Settings 18 to 20 are the flag word's bits.
struct SystemCheckSettings {
    uint32_t CheckSelection = 0;       // 1: report rows
    uint32_t MinCpuMHz = 0;            // 2
    uint32_t RequiredCpuVendor = 0;    // 3: 0 any, 1 Intel, 2 AMD
    uint32_t RequiredCpuType = 0;      // 4: low byte Intel class, next byte AMD class
    uint32_t RequiredCpuFeatures = 0;  // 5: 0x800000 MMX, 0x80000000 3DNow!
    uint32_t MinRamMB = 0;             // 6
    uint32_t AllowedSystems = 0;       // 7: 0x1 95, 0x2 98, 0x4 NT family, 0x8 ME; 0 any
    uint32_t Min9xBuild = 0;           // 8
    uint32_t MinNtMajor = 0;           // 9
    uint32_t MinNtMinor = 0;           // 10
    uint32_t MinServicePack = 0;       // 11
    uint32_t MinDirectX = 0;           // 12: major << 16 | minor
    uint32_t MinScreenWidth = 0;       // 13
    uint32_t MinScreenHeight = 0;      // 14
    uint32_t MinColourDepth = 0;       // 15
    uint32_t RequiredDotNet = 0;       // 16: 0 none, 1 v1.0, 2 v1.1
    ByteString RequiredJava;           // 17
    uint32_t RequiredDevices = 0;      // 18-20: 0x1 joystick, 0x2 wave out, 0x4 MIDI out
};

// Everything the table of contents carries besides the variables.
struct Toc {
    // --- record lists, in package order (records owned, never freed at run time) ---
    RegistryKey RegistryTrees[4];  // HKCR, HKCU, HKLM, HKU (root 0x80000000 + index)
    PtrArray Shortcuts;            // ShortcutEntry*
    PtrArray IniEntries;           // IniEntry*
    PtrArray TextEdits;            // TextEdit*
    PtrArray FileOperations;       // FileOperation*
    PtrArray Actions;              // ActionRecord*
    PtrArray Prerequisites;        // Prerequisite*

    // --- settings block, in stored order (numbers are the stored positions) ---
    ByteString AppName;              // 1
    ByteString VendorKeyName;        // 2
    // 3 InstallDir: g_Setup.InstallDir
    uint32_t DestinationRoot = 0;    // 5 (4 is Options bit 21)
    ByteString DestinationSubkey;    // 6
    ByteString DestinationValue;     // 7
    // 8 ProgramGroup: g_Setup.ProgramGroup
    // 9 WindowTitle: g_Setup.WindowTitle
    ByteString BackgroundTitle;      // 10
    ByteString BackgroundSubtitle;   // 11
    ByteString CornerText;           // 12
    ByteString FinishProgram;        // 13
    ByteString FinishReadme;         // 14
    uint32_t ProductRoot = 0;        // 15
    ByteString ProductSubkey;        // 16
    ByteString VersionValueName;     // 17
    ByteString SupportedVersions;    // 18
    ByteString UpdateVersion;        // 19
    ByteString PluginText;           // 20
    ByteString LanguagePageTitle;    // 21
    ByteString LanguagePageText;     // 22
    // 23 UninstallerName: g_Setup.UninstallerName
    ByteString UninstallRoot;        // 24
    uint32_t GradientTop = 0;        // 25 (COLORREF: red in the low byte)
    uint32_t GradientMiddle = 0;     // 26
    uint32_t GradientBottom = 0;     // 27
    uint32_t GradientMiddlePosition = 0;  // 28, percent
    uint32_t PictureX = 0;           // 29
    uint32_t PictureY = 0;           // 30
    uint32_t TitleColour = 0;        // 31
    uint32_t TitleShadowColour = 0;  // 32
    uint32_t SubtitleColour = 0;     // 33
    uint32_t SubtitleShadowColour = 0;  // 34
    uint32_t CornerColour = 0;       // 35
    uint32_t BackgroundOptions = 0;  // 36-41
    SystemCheckSettings SystemCheck; // 42-58, 62-64
    uint32_t Reserved59to61[3] = {}; // 59-61: read and kept
    uint32_t UserInfoFields = 0;     // 65
    uint32_t DefaultOverwriteMode = 0;  // 66
    uint32_t PackageKind = 0;        // 67
    uint32_t SilentFlag = 0;         // 85 as stored (g_Setup.Silent is set from it)
    uint32_t LauncherMode = 0;       // 95
    ByteString LauncherCommand;      // 96
    uint32_t InnerInstaller = 0;     // 97
    uint32_t CollectSystemInfo = 0;  // 98
    uint32_t Reserved99 = 0;         // 99: read and kept
    uint32_t RequireAdmin = 0;       // 100
    ByteString SecondProgram;        // 102 (101 is Options bit 27)
    uint32_t UpdateFallback = 0;     // 103
    uint32_t LicenseAcceptCaption = 0;  // 104
    // Options (settings 4, 68-84, 86-94, 101): g_Setup.Options

    // --- run-time state that the reader sets ---
    uint8_t SystemInfoCollected = 0;  // cleared by ReadToc
};
