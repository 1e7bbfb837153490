// The product's entry in the system's list of installed programs: a key
// under HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall" written
// as ordinary registry records of the package, so the installation records
// it in the uninstall log and the uninstaller removes it with the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/project.h"

// The parent of every entry.
extern const char kUninstallEntriesKey[];

// The installed size in KB (rounded up) of the files the package carries:
// the sources' sizes; files on the installation media count 0.
uint32_t EstimatedSizeKb(const std::vector<ResolvedFile>& files);

// Adds the entry to `toc`'s HKLM tree unless [product] uninstall_entry is
// false or the package carries no uninstaller ([options] no_uninstaller):
// DisplayName, DisplayVersion, Publisher (when given), UninstallString (the
// quoted uninstaller), QuietUninstallString (the same with "/SILENT"),
// InstallLocation, DisplayIcon and EstimatedSize (dword, `sizeKb`). The key
// goes when its values are gone (removal 2), each value when the
// installation wrote it (removal 0).
void AddUninstallEntry(TocModel& toc, const Project& project, uint32_t sizeKb);
