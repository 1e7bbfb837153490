// The option, condition and flag bits of the table of contents and its
// records, and the stored codes of the record kinds: one place for the
// runtime's reader and phases, the builder's writer and `inspect`.
#pragma once

#include <cstdint>

// `Options` (g_Setup.Options): the installer option word.
enum : uint32_t {
    kOptConfirmUserInfo = 0x1u,
    kOptRestartComputer = 0x2u,
    kOptOpenReadme = 0x4u,
    kOptLaunchProgram = 0x8u,
    kOptAllUsersStartMenu = 0x800000u,  // bit 23
    kOptBackupReplacedFiles = 0x10u,
    kOptComponentTreeRootLines = 0x20u,
    kOptTwoProgressBars = 0x40u,
    kOptLicensePlainText = 0x100u,
    kOptReadmePlainText = 0x200u,
    kOptConfirmAtStartup = 0x1000u,
    kOptVersionRange = 0x2000u,         // SupportedVersions is a range (else a list)
    kOptLaunchChecked = 0x4000u,
    kOptReadmeChecked = 0x8000u,
    kOptOpenProgramGroup = 0x10000u,
    kOptNoUninstaller = 0x20000u,
    kOptScaleDialogs = 0x40000u,
    kOptSlideshowProgressLow = 0x80000u,  // also colours the system-information summary
    kOptRestartMandatory = 0x100000u,
    kOptDestinationFromRegistry = 0x200000u,
    kOptReplaceInUseAtRestart = 0x400000u,
    kOptCommonPageTitle = 0x2000000u,
    kOptKeepBrowsedFolder = 0x4000000u,
    kOptOfferSecondProgram = 0x8000000u,
};

// `PackageKind` bits.
enum : uint32_t {
    kKindMusic = 0x2u,
    kKindSlideshow = 0x4u,
    kKindUpdate = 0x40u,
};

// `BackgroundOptions` bits.
enum : uint32_t {
    kBgFullScreen = 0x1u,
    kBgEnabled = 0x2u,
    kBgStretchPicture = 0x4u,
    kBgTilePicture = 0x8u,
    kBgWindowed = 0x10u,
    kBgBlackTransparent = 0x40u,
};

// `UserInfoFields` bits.
enum : uint32_t {
    kUserNameShown = 0x1u,
    kUserNameRequired = 0x2u,
    kUserCompanyShown = 0x4u,
    kUserCompanyRequired = 0x8u,
};

// ---------------------------------------------------------------- records

// conditionFlags bits.
enum : uint32_t {
    kCondAnyOS = 0x00000001u,
    kCondWin95 = 0x02u,
    kCondWin98 = 0x04u,
    kCondWinMe = 0x08u,
    kCondNT4 = 0x10u,
    kCondWin2000 = 0x20u,
    kCondWinXP = 0x40u,
    kCondWin2003 = 0x80u,  // and every later NT version
    kCondAnyNT = 0x20000000u,
    kCondAny9x = 0x40000000u,
    kCondMatchAny = 0x80000000u,  // comparisons combined by OR (else AND)
};

// FileOperation.operation.
enum : uint32_t {
    kFileOpCopy = 0,
    kFileOpDelete = 1,
    kFileOpMove = 2,
    kFileOpRename = 3,
    kFileOpCreateFolder = 4,
    kFileOpRemoveFolder = 5,
};

// Variable sources.
enum : int32_t {
    kSourceConstant = -1,
    kSourceEvaluating = -2,
    kSourceRegistry = 0,
    kSourceIniFile = 1,
    kSourceFileSearch = 2,
};
enum : uint32_t { kKindText = 0, kKindNumber = 1 };
// sourceFlags bits.
enum : uint32_t {
    kVarTestExists = 0x1u,
    kVarTestValueExists = 0x2u,  // Registry
    kVarDriveOnly = 0x2u,        // FileSearch
    kVarListedFoldersOnly = 0x4u,
};
