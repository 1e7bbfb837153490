// The settings block, position by position. Flags only ever set bits: the
// words they go into start at 0 and receive each bit as its flag comes.
#include "package/toc_settings.h"

#include "foundation/state/setup_state.h"
#include "package/toc_records.h"

SettingHomes SettingHomesOf(SetupState& s) {
    return SettingHomes{&s.WindowTitle, &s.InstallDir, &s.ProgramGroup, &s.UninstallerName, &s.Options};
}

uint32_t GetSettingFields(Toc& t, const SettingHomes& h, SettingField out[kSettingCount]) {
    SystemCheckSettings& s = t.SystemCheck;
    uint32_t& o = *h.Options;
    uint32_t& b = t.BackgroundOptions;
    const SettingField fields[kSettingCount] = {
        {1, "AppName", kSettingText, &t.AppName, nullptr, 0},
        {2, "VendorKeyName", kSettingText, &t.VendorKeyName, nullptr, 0},
        {3, "InstallDir", kSettingText, h.InstallDir, nullptr, 0},
        {4, "Options.DestinationFromRegistry", kSettingFlag, nullptr, &o, kOptDestinationFromRegistry},
        {5, "DestinationRoot", kSettingWord, nullptr, &t.DestinationRoot, 0},
        {6, "DestinationSubkey", kSettingText, &t.DestinationSubkey, nullptr, 0},
        {7, "DestinationValue", kSettingText, &t.DestinationValue, nullptr, 0},
        {8, "ProgramGroup", kSettingText, h.ProgramGroup, nullptr, 0},
        {9, "WindowTitle", kSettingText, h.WindowTitle, nullptr, 0},
        {10, "BackgroundTitle", kSettingText, &t.BackgroundTitle, nullptr, 0},
        {11, "BackgroundSubtitle", kSettingText, &t.BackgroundSubtitle, nullptr, 0},
        {12, "CornerText", kSettingText, &t.CornerText, nullptr, 0},
        {13, "FinishProgram", kSettingText, &t.FinishProgram, nullptr, 0},
        {14, "FinishReadme", kSettingText, &t.FinishReadme, nullptr, 0},
        {15, "ProductRoot", kSettingWord, nullptr, &t.ProductRoot, 0},
        {16, "ProductSubkey", kSettingText, &t.ProductSubkey, nullptr, 0},
        {17, "VersionValueName", kSettingText, &t.VersionValueName, nullptr, 0},
        {18, "SupportedVersions", kSettingText, &t.SupportedVersions, nullptr, 0},
        {19, "UpdateVersion", kSettingText, &t.UpdateVersion, nullptr, 0},
        {20, "PluginText", kSettingText, &t.PluginText, nullptr, 0},
        {21, "LanguagePageTitle", kSettingText, &t.LanguagePageTitle, nullptr, 0},
        {22, "LanguagePageText", kSettingText, &t.LanguagePageText, nullptr, 0},
        {23, "UninstallerName", kSettingText, h.UninstallerName, nullptr, 0},
        {24, "UninstallRoot", kSettingText, &t.UninstallRoot, nullptr, 0},
        {25, "GradientTop", kSettingWord, nullptr, &t.GradientTop, 0},
        {26, "GradientMiddle", kSettingWord, nullptr, &t.GradientMiddle, 0},
        {27, "GradientBottom", kSettingWord, nullptr, &t.GradientBottom, 0},
        {28, "GradientMiddlePosition", kSettingWord, nullptr, &t.GradientMiddlePosition, 0},
        {29, "PictureX", kSettingWord, nullptr, &t.PictureX, 0},
        {30, "PictureY", kSettingWord, nullptr, &t.PictureY, 0},
        {31, "TitleColour", kSettingWord, nullptr, &t.TitleColour, 0},
        {32, "TitleShadowColour", kSettingWord, nullptr, &t.TitleShadowColour, 0},
        {33, "SubtitleColour", kSettingWord, nullptr, &t.SubtitleColour, 0},
        {34, "SubtitleShadowColour", kSettingWord, nullptr, &t.SubtitleShadowColour, 0},
        {35, "CornerColour", kSettingWord, nullptr, &t.CornerColour, 0},
        {36, "BackgroundOptions.FullScreen", kSettingFlag, nullptr, &b, kBgFullScreen},
        {37, "BackgroundOptions.Enabled", kSettingFlag, nullptr, &b, kBgEnabled},
        {38, "BackgroundOptions.StretchPicture", kSettingFlag, nullptr, &b, kBgStretchPicture},
        {39, "BackgroundOptions.TilePicture", kSettingFlag, nullptr, &b, kBgTilePicture},
        {40, "BackgroundOptions.Windowed", kSettingFlag, nullptr, &b, kBgWindowed},
        {41, "BackgroundOptions.BlackTransparent", kSettingFlag, nullptr, &b, kBgBlackTransparent},
        {42, "SystemCheck.CheckSelection", kSettingWord, nullptr, &s.CheckSelection, 0},
        {43, "SystemCheck.MinCpuMHz", kSettingWord, nullptr, &s.MinCpuMHz, 0},
        {44, "SystemCheck.RequiredCpuVendor", kSettingWord, nullptr, &s.RequiredCpuVendor, 0},
        {45, "SystemCheck.RequiredCpuType", kSettingWord, nullptr, &s.RequiredCpuType, 0},
        {46, "SystemCheck.RequiredCpuFeatures", kSettingWord, nullptr, &s.RequiredCpuFeatures, 0},
        {47, "SystemCheck.MinRamMB", kSettingWord, nullptr, &s.MinRamMB, 0},
        {48, "SystemCheck.AllowedSystems", kSettingWord, nullptr, &s.AllowedSystems, 0},
        {49, "SystemCheck.Min9xBuild", kSettingWord, nullptr, &s.Min9xBuild, 0},
        {50, "SystemCheck.MinNtMajor", kSettingWord, nullptr, &s.MinNtMajor, 0},
        {51, "SystemCheck.MinNtMinor", kSettingWord, nullptr, &s.MinNtMinor, 0},
        {52, "SystemCheck.MinServicePack", kSettingWord, nullptr, &s.MinServicePack, 0},
        {53, "SystemCheck.MinDirectX", kSettingWord, nullptr, &s.MinDirectX, 0},
        {54, "SystemCheck.MinScreenWidth", kSettingWord, nullptr, &s.MinScreenWidth, 0},
        {55, "SystemCheck.MinScreenHeight", kSettingWord, nullptr, &s.MinScreenHeight, 0},
        {56, "SystemCheck.MinColourDepth", kSettingWord, nullptr, &s.MinColourDepth, 0},
        {57, "SystemCheck.RequiredDotNet", kSettingWord, nullptr, &s.RequiredDotNet, 0},
        {58, "SystemCheck.RequiredJava", kSettingText, &s.RequiredJava, nullptr, 0},
        {59, "Reserved59", kSettingWord, nullptr, &t.Reserved59to61[0], 0},
        {60, "Reserved60", kSettingWord, nullptr, &t.Reserved59to61[1], 0},
        {61, "Reserved61", kSettingWord, nullptr, &t.Reserved59to61[2], 0},
        {62, "SystemCheck.RequiredDevices.Joystick", kSettingFlag, nullptr, &s.RequiredDevices, 0x1},
        {63, "SystemCheck.RequiredDevices.WaveOut", kSettingFlag, nullptr, &s.RequiredDevices, 0x2},
        {64, "SystemCheck.RequiredDevices.MidiOut", kSettingFlag, nullptr, &s.RequiredDevices, 0x4},
        {65, "UserInfoFields", kSettingWord, nullptr, &t.UserInfoFields, 0},
        {66, "DefaultOverwriteMode", kSettingWord, nullptr, &t.DefaultOverwriteMode, 0},
        {67, "PackageKind", kSettingWord, nullptr, &t.PackageKind, 0},
        {68, "Options.bit0", kSettingFlag, nullptr, &o, 1u << 0},
        {69, "Options.bit1", kSettingFlag, nullptr, &o, 1u << 1},
        {70, "Options.bit2", kSettingFlag, nullptr, &o, 1u << 2},
        {71, "Options.bit3", kSettingFlag, nullptr, &o, 1u << 3},
        {72, "Options.bit4", kSettingFlag, nullptr, &o, 1u << 4},
        {73, "Options.bit5", kSettingFlag, nullptr, &o, 1u << 5},
        {74, "Options.bit6", kSettingFlag, nullptr, &o, 1u << 6},
        {75, "Options.bit7", kSettingFlag, nullptr, &o, 1u << 7},
        {76, "Options.bit8", kSettingFlag, nullptr, &o, 1u << 8},
        {77, "Options.bit9", kSettingFlag, nullptr, &o, 1u << 9},
        {78, "Options.bit10", kSettingFlag, nullptr, &o, 1u << 10},
        {79, "Options.bit11", kSettingFlag, nullptr, &o, 1u << 11},
        {80, "Options.bit12", kSettingFlag, nullptr, &o, 1u << 12},
        {81, "Options.bit13", kSettingFlag, nullptr, &o, 1u << 13},
        {82, "Options.bit14", kSettingFlag, nullptr, &o, 1u << 14},
        {83, "Options.bit15", kSettingFlag, nullptr, &o, 1u << 15},
        {84, "Options.bit16", kSettingFlag, nullptr, &o, 1u << 16},
        {85, "Silent", kSettingWord, nullptr, &t.SilentFlag, 0},
        {86, "Options.bit17", kSettingFlag, nullptr, &o, 1u << 17},
        {87, "Options.bit18", kSettingFlag, nullptr, &o, 1u << 18},
        {88, "Options.bit19", kSettingFlag, nullptr, &o, 1u << 19},
        {89, "Options.bit20", kSettingFlag, nullptr, &o, 1u << 20},
        {90, "Options.bit22", kSettingFlag, nullptr, &o, 1u << 22},
        {91, "Options.bit23", kSettingFlag, nullptr, &o, 1u << 23},
        {92, "Options.bit24", kSettingFlag, nullptr, &o, 1u << 24},
        {93, "Options.bit25", kSettingFlag, nullptr, &o, 1u << 25},
        {94, "Options.bit26", kSettingFlag, nullptr, &o, 1u << 26},
        {95, "LauncherMode", kSettingWord, nullptr, &t.LauncherMode, 0},
        {96, "LauncherCommand", kSettingText, &t.LauncherCommand, nullptr, 0},
        {97, "InnerInstaller", kSettingWord, nullptr, &t.InnerInstaller, 0},
        {98, "CollectSystemInfo", kSettingWord, nullptr, &t.CollectSystemInfo, 0},
        {99, "Reserved99", kSettingWord, nullptr, &t.Reserved99, 0},
        {100, "RequireAdmin", kSettingWord, nullptr, &t.RequireAdmin, 0},
        {101, "Options.bit27", kSettingFlag, nullptr, &o, 1u << 27},
        {102, "SecondProgram", kSettingText, &t.SecondProgram, nullptr, 0},
        {103, "UpdateFallback", kSettingWord, nullptr, &t.UpdateFallback, 0},
        {104, "LicenseAcceptCaption", kSettingWord, nullptr, &t.LicenseAcceptCaption, 0},
    };
    for (uint32_t i = 0; i < kSettingCount; i++) out[i] = fields[i];
    return kSettingCount;
}

void ReadSettings(TocCursor& c, Toc& toc, const SettingHomes& homes) {
    SettingField fields[kSettingCount];
    GetSettingFields(toc, homes, fields);
    for (const SettingField& f : fields) {
        switch (f.kind) {
            case kSettingText: c.Text(*f.text); break;
            case kSettingWord: *f.word = c.U32(); break;
            case kSettingFlag:
                if (c.Flag()) *f.word |= f.bit;
                break;
        }
    }
}
