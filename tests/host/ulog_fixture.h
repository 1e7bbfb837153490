// Shared set-up of the uninstall-log tests: a clean log, clean registry
// trees and known settings.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/state/setup_state.h"
#include "uninstall/registry_log.h"
#include "uninstall/uninstall_log.h"

// Gives the uninstall-log tests a known starting state and small helpers. The log lives in the
// global g_Setup and the registry trees are global too, so a test has to run ResetUninstallLog
// before it records anything and again when it ends. That call empties lists, flags and merge
// buffers, then gives the four trees their roots. AddKey and AddValue hang nodes into those trees
// with chosen result marks and removal codes, while S and BE produce the raw bytes for exact
// comparisons.
inline std::string S(const ByteString& s) { return std::string((const char*)s.Data, s.Length); }

inline void BE(std::string& b, uint32_t v) {
    // The highest byte goes first, so 0x5 becomes 00 00 00 05.
    for (int s = 24; s >= 0; s -= 8) b.push_back((char)(v >> s));
}

// Every list and flag of the log empty, and the registry trees cleared.
inline void ClearUninstallLog() {
    UninstallLog& u = g_Setup.Uninstall;
    u.fileList.Clear();
    u.directoryList.Clear();
    u.registryKeyList.Clear();
    u.registryValueList.Clear();
    u.sharedList.Clear();
    u.backupLines.Clear();
    u.extractedUninstaller.Clear();
    u.logWritten = u.registryRecorded = u.omitUninstallRoot = u.placeholderCreated = 0;
    u.mergeTarget.Clear();
    u.mergeTargetSize = 0;
    u.mergeTargetTail.Clear();
    u.mergedFiles.Clear();
    u.mergedDirectories.Clear();
    u.mergedShared.Clear();
    u.mergedKeys.Clear();
    u.mergedValues.Clear();
    u.mergedBackupLines.Clear();
    u.mergedRegistry.Clear();
    ClearRegistryTrees();
}

inline void ResetUninstallLog() {
    ClearUninstallLog();
    for (int i = 0; i < 4; i++) {
        // Trees 0 to 3 get 0x80000000 to 0x80000003, the values of HKCR, HKCU, HKLM and HKU.
        RegistryTree(i).root = 0x80000000u + (uint32_t)i;
        RegistryTree(i).result = 0;
    }
    g_Setup.Toc.AppName = "Demo";
    g_Setup.Toc.UninstallRoot = "C:\\Program Files\\Demo";
    g_Setup.Toc.PackageKind = 0;
    g_Setup.Options = 0;
    g_Setup.UninstallerName.Clear();
}

// A key under `parent` as the registry phase leaves it.
inline RegistryKey* AddKey(RegistryKey& parent, const char* name, uint32_t result, uint32_t code) {
    RegistryKey* k = new RegistryKey;
    k->name = name;
    // The root comes from the parent, so the parent needs its own root before keys are added under
    // it.
    k->root = parent.root;
    k->result = result;
    k->removalCode = code;
    parent.subkeys.Insert(k, -1);
    return k;
}

inline RegistryValue* AddValue(RegistryKey& key, const char* name, uint32_t result, uint32_t code) {
    RegistryValue* v = new RegistryValue;
    v->name = name;
    v->result = result;
    v->removalCode = code;
    key.values.Insert(v, -1);
    return v;
}
