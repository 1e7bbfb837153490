// The Add or Remove Programs entry (uninstall_entry.h).
#include "write/uninstall_entry.h"

#include "os/os_files.h"
#include "package/toc.h"

const char kUninstallEntriesKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

uint32_t EstimatedSizeKb(const std::vector<ResolvedFile>& files) {
    uint64_t bytes = 0;
    for (const ResolvedFile& f : files) {
        // External files are left out of the sum, and a source that PathStat fails on adds nothing
        // instead of stopping the build.
        if (f.spec->storage == FileSpec::External) continue;
        PathInfo info;
        if (PathStat(f.sourcePath, info)) bytes += info.size;
    }
    // Rounds up: 1 byte and 1024 bytes both give 1, 1025 bytes give 2, and 0 stays 0.
    uint64_t kb = (bytes + 1023) / 1024;
    return kb > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)kb;
}

namespace {

// The package's own type codes, not the Windows ones, where REG_SZ is 1 and REG_DWORD is 4.
const uint32_t kTypeDword = 1, kTypeSz = 2;
const uint32_t kHklmTree = 2;           // trees: HKCR, HKCU, HKLM, HKU
const uint32_t kRemoveWhenEmpty = 2;    // the key: deleted once its values are gone
const uint32_t kRemoveIfWritten = 0;    // a value: deleted when the installation wrote it

RegistryValueModel Value(const char* name, uint32_t type, const std::string& data) {
    RegistryValueModel v;
    v.name = name;
    v.storedType = type;
    v.data = data;
    v.removal = kRemoveIfWritten;
    return v;
}

}  // namespace

// Appends without looking for an existing entry, so a second call on the same model would add the
// key twice. It has to run before the table of contents is written out.
void AddUninstallEntry(TocModel& toc, const Project& project, uint32_t sizeKb) {
    const UninstallEntrySettings& u = project.uninstallEntry;
    if (!u.enabled || (toc.settings->options & kOptNoUninstaller)) return;
    const std::string uninstaller = "\"<UninstallerName>\"";
    RegistryKeyModel k;
    // The whole path is the name of one subkey record, so the removal rule applies to the
    // product's own key and no records arise for its parents.
    k.name = std::string(kUninstallEntriesKey) + "\\" + u.key;
    k.removal = kRemoveWhenEmpty;
    k.values.push_back(Value("DisplayName", kTypeSz, u.displayName));
    k.values.push_back(Value("DisplayVersion", kTypeSz, u.displayVersion));
    if (!u.publisher.empty()) k.values.push_back(Value("Publisher", kTypeSz, u.publisher));
    k.values.push_back(Value("UninstallString", kTypeSz, uninstaller));
    k.values.push_back(Value("QuietUninstallString", kTypeSz, uninstaller + " /SILENT"));
    k.values.push_back(Value("InstallLocation", kTypeSz, "<InstallDir>"));
    k.values.push_back(Value("DisplayIcon", kTypeSz, u.icon));
    // Even a dword travels as text in the model, here in decimal.
    k.values.push_back(Value("EstimatedSize", kTypeDword, std::to_string(sizeKb)));
    toc.trees[kHklmTree].subkeys.push_back(k);
}
