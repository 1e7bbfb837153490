// The settings block, position by position. Flags only ever set bits: the
// words they go into start at 0 and receive each bit as its flag comes.
#include "package/toc_settings.h"

#include "foundation/state/setup_state.h"
#include "package/toc_records.h"

// Gathers the addresses of the five settings that live in SetupState and not in Toc. They are
// pointers, not copies, so ReadSettings writes straight into `s`, which must outlive the result.
// The initialiser is positional: its order has to follow the member order of SettingHomes, and
// swapping two of the text pointers would still compile but send the texts to the wrong fields.
SettingHomes SettingHomesOf(SetupState& s) {
    return SettingHomes{&s.WindowTitle, &s.InstallDir, &s.ProgramGroup, &s.UninstallerName, &s.Options};
}

// Builds the table that ties each stored position to its destination; it reads no package data
// itself. A row holds the position, a name, the kind, a text pointer or a word pointer (the other
// is null), the bit for a flag, and a mark that is true on the rows named Unused. `out` must have
// room for kSettingCount rows, and that number is also the result.
uint32_t GetSettingFields(Toc& t, const SettingHomes& h, SettingField out[kSettingCount]) {
    // Here `s` is the system check block inside the Toc, not the SetupState that SettingHomesOf
    // calls `s`.
    SystemCheckSettings& s = t.SystemCheck;
    // This word lies outside the Toc and is reached through the homes. Positions 4, 68 to 84, 86
    // to 94 and 101 each add one bit to it, so their masks must not overlap.
    uint32_t& o = *h.Options;
    // Shared in the same way by the six flags at positions 36 to 41.
    uint32_t& b = t.BackgroundOptions;
    // Row order is the storage format: ReadSettings consumes the block in this order, so a row
    // moved, added or dropped shifts the setting read at each later position. Unused rows have to
    // stay for the same reason, as their bytes are still in the block. The array is not static
    // because its addresses depend on the arguments; a static one would keep pointing at the Toc
    // of the first call. Too many rows fail to compile, but too few leave zeroed rows with null
    // pointers at the end, so kSettingCount and the table change together.
    const SettingField fields[kSettingCount] = {
        {1, "AppName", kSettingText, &t.AppName, nullptr, 0, false},
        {2, "VendorKeyName", kSettingText, &t.VendorKeyName, nullptr, 0, false},
        {3, "InstallDir", kSettingText, h.InstallDir, nullptr, 0, false},
        {4, "Options.DestinationFromRegistry", kSettingFlag, nullptr, &o, kOptDestinationFromRegistry, false},
        {5, "DestinationRoot", kSettingWord, nullptr, &t.DestinationRoot, 0, false},
        {6, "DestinationSubkey", kSettingText, &t.DestinationSubkey, nullptr, 0, false},
        {7, "DestinationValue", kSettingText, &t.DestinationValue, nullptr, 0, false},
        {8, "ProgramGroup", kSettingText, h.ProgramGroup, nullptr, 0, false},
        {9, "WindowTitle", kSettingText, h.WindowTitle, nullptr, 0, false},
        {10, "BackgroundTitle", kSettingText, &t.BackgroundTitle, nullptr, 0, false},
        {11, "BackgroundSubtitle", kSettingText, &t.BackgroundSubtitle, nullptr, 0, false},
        {12, "CornerText", kSettingText, &t.CornerText, nullptr, 0, false},
        {13, "FinishProgram", kSettingText, &t.FinishProgram, nullptr, 0, false},
        {14, "FinishReadme", kSettingText, &t.FinishReadme, nullptr, 0, false},
        {15, "ProductRoot", kSettingWord, nullptr, &t.ProductRoot, 0, false},
        {16, "ProductSubkey", kSettingText, &t.ProductSubkey, nullptr, 0, false},
        {17, "VersionValueName", kSettingText, &t.VersionValueName, nullptr, 0, false},
        {18, "SupportedVersions", kSettingText, &t.SupportedVersions, nullptr, 0, false},
        {19, "UpdateVersion", kSettingText, &t.UpdateVersion, nullptr, 0, false},
        {20, "PluginText", kSettingText, &t.PluginText, nullptr, 0, false},
        {21, "LanguagePageTitle", kSettingText, &t.LanguagePageTitle, nullptr, 0, false},
        {22, "LanguagePageText", kSettingText, &t.LanguagePageText, nullptr, 0, false},
        {23, "UninstallerName", kSettingText, h.UninstallerName, nullptr, 0, false},
        {24, "UninstallRoot", kSettingText, &t.UninstallRoot, nullptr, 0, false},
        {25, "GradientTop", kSettingWord, nullptr, &t.GradientTop, 0, false},
        {26, "GradientMiddle", kSettingWord, nullptr, &t.GradientMiddle, 0, false},
        {27, "GradientBottom", kSettingWord, nullptr, &t.GradientBottom, 0, false},
        {28, "GradientMiddlePosition", kSettingWord, nullptr, &t.GradientMiddlePosition, 0, false},
        {29, "PictureX", kSettingWord, nullptr, &t.PictureX, 0, false},
        {30, "PictureY", kSettingWord, nullptr, &t.PictureY, 0, false},
        {31, "TitleColour", kSettingWord, nullptr, &t.TitleColour, 0, false},
        {32, "TitleShadowColour", kSettingWord, nullptr, &t.TitleShadowColour, 0, false},
        {33, "SubtitleColour", kSettingWord, nullptr, &t.SubtitleColour, 0, false},
        {34, "SubtitleShadowColour", kSettingWord, nullptr, &t.SubtitleShadowColour, 0, false},
        {35, "CornerColour", kSettingWord, nullptr, &t.CornerColour, 0, false},
        {36, "BackgroundOptions.FullScreen", kSettingFlag, nullptr, &b, kBgFullScreen, false},
        {37, "BackgroundOptions.Enabled", kSettingFlag, nullptr, &b, kBgEnabled, false},
        {38, "BackgroundOptions.StretchPicture", kSettingFlag, nullptr, &b, kBgStretchPicture, false},
        {39, "BackgroundOptions.TilePicture", kSettingFlag, nullptr, &b, kBgTilePicture, false},
        {40, "BackgroundOptions.Windowed", kSettingFlag, nullptr, &b, kBgWindowed, false},
        {41, "BackgroundOptions.BlackTransparent", kSettingFlag, nullptr, &b, kBgBlackTransparent, false},
        {42, "SystemCheck.CheckSelection", kSettingWord, nullptr, &s.CheckSelection, 0, false},
        {43, "SystemCheck.MinCpuMHz", kSettingWord, nullptr, &s.MinCpuMHz, 0, false},
        {44, "SystemCheck.RequiredCpuVendor", kSettingWord, nullptr, &s.RequiredCpuVendor, 0, false},
        {45, "SystemCheck.RequiredCpuType", kSettingWord, nullptr, &s.RequiredCpuType, 0, false},
        {46, "SystemCheck.RequiredCpuFeatures", kSettingWord, nullptr, &s.RequiredCpuFeatures, 0, false},
        {47, "SystemCheck.MinRamMB", kSettingWord, nullptr, &s.MinRamMB, 0, false},
        {48, "SystemCheck.AllowedSystems", kSettingWord, nullptr, &s.AllowedSystems, 0, false},
        {49, "SystemCheck.Min9xBuild", kSettingWord, nullptr, &s.Min9xBuild, 0, false},
        {50, "SystemCheck.MinNtMajor", kSettingWord, nullptr, &s.MinNtMajor, 0, false},
        {51, "SystemCheck.MinNtMinor", kSettingWord, nullptr, &s.MinNtMinor, 0, false},
        {52, "SystemCheck.MinServicePack", kSettingWord, nullptr, &s.MinServicePack, 0, false},
        {53, "SystemCheck.MinDirectX", kSettingWord, nullptr, &s.MinDirectX, 0, false},
        {54, "SystemCheck.MinScreenWidth", kSettingWord, nullptr, &s.MinScreenWidth, 0, false},
        {55, "SystemCheck.MinScreenHeight", kSettingWord, nullptr, &s.MinScreenHeight, 0, false},
        {56, "SystemCheck.MinColourDepth", kSettingWord, nullptr, &s.MinColourDepth, 0, false},
        {57, "SystemCheck.RequiredDotNet", kSettingWord, nullptr, &s.RequiredDotNet, 0, false},
        {58, "SystemCheck.RequiredJava", kSettingText, &s.RequiredJava, nullptr, 0, false},
        {59, "Unused59", kSettingWord, nullptr, &t.Reserved59to61[0], 0, true},
        {60, "Unused60", kSettingWord, nullptr, &t.Reserved59to61[1], 0, true},
        {61, "Unused61", kSettingWord, nullptr, &t.Reserved59to61[2], 0, true},
        {62, "SystemCheck.RequiredDevices.Joystick", kSettingFlag, nullptr, &s.RequiredDevices, 0x1, false},
        {63, "SystemCheck.RequiredDevices.WaveOut", kSettingFlag, nullptr, &s.RequiredDevices, 0x2, false},
        {64, "SystemCheck.RequiredDevices.MidiOut", kSettingFlag, nullptr, &s.RequiredDevices, 0x4, false},
        {65, "UserInfoFields", kSettingWord, nullptr, &t.UserInfoFields, 0, false},
        {66, "DefaultOverwriteMode", kSettingWord, nullptr, &t.DefaultOverwriteMode, 0, false},
        {67, "PackageKind", kSettingWord, nullptr, &t.PackageKind, 0, false},
        {68, "Options.ConfirmUserInfo", kSettingFlag, nullptr, &o, kOptConfirmUserInfo, false},
        {69, "Options.RestartComputer", kSettingFlag, nullptr, &o, kOptRestartComputer, false},
        {70, "Options.OpenReadme", kSettingFlag, nullptr, &o, kOptOpenReadme, false},
        {71, "Options.LaunchProgram", kSettingFlag, nullptr, &o, kOptLaunchProgram, false},
        {72, "Options.BackupReplacedFiles", kSettingFlag, nullptr, &o, kOptBackupReplacedFiles, false},
        {73, "Options.ComponentTreeRootLines", kSettingFlag, nullptr, &o, kOptComponentTreeRootLines, false},
        {74, "Options.TwoProgressBars", kSettingFlag, nullptr, &o, kOptTwoProgressBars, false},
        {75, "Options.Unused7", kSettingFlag, nullptr, &o, 1u << 7, true},
        {76, "Options.LicensePlainText", kSettingFlag, nullptr, &o, kOptLicensePlainText, false},
        {77, "Options.ReadmePlainText", kSettingFlag, nullptr, &o, kOptReadmePlainText, false},
        {78, "Options.Unused10", kSettingFlag, nullptr, &o, 1u << 10, true},
        {79, "Options.Unused11", kSettingFlag, nullptr, &o, 1u << 11, true},
        {80, "Options.ConfirmAtStartup", kSettingFlag, nullptr, &o, kOptConfirmAtStartup, false},
        {81, "Options.VersionRange", kSettingFlag, nullptr, &o, kOptVersionRange, false},
        {82, "Options.LaunchChecked", kSettingFlag, nullptr, &o, kOptLaunchChecked, false},
        {83, "Options.ReadmeChecked", kSettingFlag, nullptr, &o, kOptReadmeChecked, false},
        {84, "Options.OpenProgramGroup", kSettingFlag, nullptr, &o, kOptOpenProgramGroup, false},
        {85, "Silent", kSettingWord, nullptr, &t.SilentFlag, 0, false},
        {86, "Options.NoUninstaller", kSettingFlag, nullptr, &o, kOptNoUninstaller, false},
        {87, "Options.ScaleDialogs", kSettingFlag, nullptr, &o, kOptScaleDialogs, false},
        {88, "Options.SlideshowProgressLow", kSettingFlag, nullptr, &o, kOptSlideshowProgressLow, false},
        {89, "Options.RestartMandatory", kSettingFlag, nullptr, &o, kOptRestartMandatory, false},
        {90, "Options.ReplaceInUseAtRestart", kSettingFlag, nullptr, &o, kOptReplaceInUseAtRestart, false},
        {91, "Options.AllUsersStartMenu", kSettingFlag, nullptr, &o, kOptAllUsersStartMenu, false},
        {92, "Options.Unused24", kSettingFlag, nullptr, &o, 1u << 24, true},
        {93, "Options.CommonPageTitle", kSettingFlag, nullptr, &o, kOptCommonPageTitle, false},
        {94, "Options.KeepBrowsedFolder", kSettingFlag, nullptr, &o, kOptKeepBrowsedFolder, false},
        {95, "LauncherMode", kSettingWord, nullptr, &t.LauncherMode, 0, false},
        {96, "LauncherCommand", kSettingText, &t.LauncherCommand, nullptr, 0, false},
        {97, "InnerInstaller", kSettingWord, nullptr, &t.InnerInstaller, 0, false},
        {98, "CollectSystemInfo", kSettingWord, nullptr, &t.CollectSystemInfo, 0, false},
        {99, "Unused99", kSettingWord, nullptr, &t.Reserved99, 0, true},
        {100, "RequireAdmin", kSettingWord, nullptr, &t.RequireAdmin, 0, false},
        {101, "Options.OfferSecondProgram", kSettingFlag, nullptr, &o, kOptOfferSecondProgram, false},
        {102, "SecondProgram", kSettingText, &t.SecondProgram, nullptr, 0, false},
        {103, "UpdateFallback", kSettingWord, nullptr, &t.UpdateFallback, 0, false},
        {104, "LicenseAcceptCaption", kSettingWord, nullptr, &t.LicenseAcceptCaption, 0, false},
    };
    // The local array ends with this call, but the copied rows stay usable because their pointers
    // lead into the Toc and the homes. They are valid only as long as both of those exist.
    for (uint32_t i = 0; i < kSettingCount; i++) out[i] = fields[i];
    return kSettingCount;
}

// Reads the whole settings block through the table. Nothing here stops on damage: from that point
// texts come out empty, words 0 and flags add nothing, so a truncated block blanks the remaining
// settings, and ParseToc checks c.Damaged once afterwards. Since flags are only ever added, the
// flag words must be 0 on entry. Before a second package is read, ClearToc restores that state;
// otherwise option bits of the first package would remain set.
void ReadSettings(TocCursor& c, Toc& toc, const SettingHomes& homes) {
    SettingField fields[kSettingCount];
    GetSettingFields(toc, homes, fields);
    // The position number in a row is not consulted; the array order alone decides which bytes
    // belong to which setting.
    for (const SettingField& f : fields) {
        switch (f.kind) {
            // A text takes its bytes plus the NUL, so "Abc" moves the cursor by 4 and an empty
            // text by 1. Field lengths vary, and a setting can only be found by reading all those
            // before it.
            case kSettingText: c.Text(*f.text); break;
            // Replaces the whole word, unlike a flag: the bytes 00 00 01 E0 store 480 whatever was
            // there before.
            case kSettingWord: *f.word = c.U32(); break;
            case kSettingFlag:
                // A flag takes four bytes although it yields one bit, and it must be read even
                // when it turns out to be zero, or the next setting would start too early. Any
                // non-zero value counts as set: 1, 0 and 7 at positions 62 to 64 give
                // RequiredDevices 0x1 | 0x4 = 0x5. The |= keeps the bits that earlier positions
                // put into the same word.
                if (c.Flag()) *f.word |= f.bit;
                break;
        }
    }
}
