// A stand-in installation for the uninstaller's end-to-end tests: it makes
// the changes a plan file lists and records each of them with the runtime's
// uninstall log, exactly as the install phases report them, then writes the
// uninstaller with FinishUninstallLog or, on "fail", undoes the work with
// RollBack (which runs the uninstaller on the rollback log).
//
//   fake_install.exe PLAN
//
// Plan lines (fields separated by TAB; roots are HKCR, HKCU, HKLM, HKU):
//   product NAME                 the product name of the log
//   uninstaller PATH             where the uninstaller goes (<UninstallerName>)
//   extracted PATH               the uninstaller program, copied into the private
//                                folder and held, as start-up would extract it
//   dir PATH                     create a folder (recorded)
//   file PATH TEXT [ro]          create a file (recorded), read-only with "ro"
//   copy SOURCE PATH             copy a file into place (recorded)
//   replace SOURCE PATH          back PATH up with the file installation's
//                                BackupReplacedFile (line with SOURCE's version
//                                and time), then copy SOURCE over it (recorded)
//   shared PATH [ctrl]           raise PATH's SharedDLLs count with the file
//                                installation's CountSharedFile (recorded);
//                                "ctrl": call its DllRegisterServer first
//   installdir PATH              <InstallDir> (for the backup folder)
//   record LIST PATH             a log entry and nothing done for it (a
//                                crafted log): LIST is file, dir or shared
//   key ROOT PATH CODE           create a key path; the last key gets the
//                                removal code, the keys above code 0
//   value ROOT PATH NAME DATA CODE   write a string value into a key path
//   registry                     mark the registry phase as started
//   pagetexts T0|T1|...|T12      after "finish": a page block with these texts
//   finish                       FinishUninstallLog; exit code 1 on success
//   fail                         RollBack; exit code 2
//   finish-then-fail             FinishUninstallLog, then RollBack (an abort
//                                after the whole run); exit code 2
// A step that fails prints a line on stderr, rolls back (as the installer's
// exit path does) and ends with exit code 3.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codec/crc32.h"
#include "engine/files/install_files.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "private/private_files.h"
#include "foundation/state/records.h"
#include "text/variables.h"
#include "foundation/file_io.h"
#include "uninstall/log_reader.h"
#include "uninstall/registry_log.h"
#include "uninstall/uninstaller_page.h"
#include "uninstall/uninstall_log.h"

namespace {

int Fail(const char* what, const char* arg) {
    std::fprintf(stderr, "fake_install: %s: %s (error %lu)\n", what, arg, (unsigned long)GetLastError());
    return 3;
}

int RootIndex(const char* name) {
    static const char* const kNames[4] = {"HKCR", "HKCU", "HKLM", "HKU"};
    for (int i = 0; i < 4; i++)
        if (!std::strcmp(name, kNames[i])) return i;
    return -1;
}

// The tree node of `path` under root `index`, creating the registry keys and
// their records as the registry phase does: result 0x2, plus 0x1 for a key
// it created. The last key gets `code`, the ones above it code 0 unless
// they are recorded already.
RegistryKey* KeyPath(int index, const char* path, uint32_t code, HKEY* opened) {
    RegistryKey* node = &RegistryTree(index);
    HKEY parent = (HKEY)(uintptr_t)(0x80000000u + index);
    HKEY current = nullptr;
    char buffer[1024];
    lstrcpynA(buffer, path, sizeof(buffer));
    for (char* part = buffer; part && *part;) {
        char* slash = std::strchr(part, '\\');
        if (slash) *slash = 0;
        DWORD disposition = 0;
        HKEY key;
        if (RegCreateKeyExA(parent, part, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
            return nullptr;
        RegistryKey* child = nullptr;
        for (int32_t i = 0; i < node->subkeys.Count && !child; i++) {
            RegistryKey* k = (RegistryKey*)node->subkeys.At(i);
            if (k->name.Equals(part, false)) child = k;
        }
        bool last = !slash;
        if (!child) {
            child = new RegistryKey;
            child->root = 0x80000000u + index;
            child->name.Assign(part);
            child->result = 0x2 | (disposition == REG_CREATED_NEW_KEY ? 0x1 : 0);
            child->removalCode = last ? code : 0;
            node->subkeys.Insert(child, -1);
        } else if (last) {
            child->removalCode = code;
        }
        if (current) RegCloseKey(current);
        current = key;
        parent = key;
        node = child;
        part = slash ? slash + 1 : nullptr;
    }
    *opened = current;
    return node;
}

bool CallExport(const char* path, const char* name) {
    HMODULE m = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m) return false;
    typedef HRESULT(WINAPI * Entry)();
    Entry f = (Entry)(void*)GetProcAddress(m, name);
    bool ok = f && f() == S_OK;
    FreeLibrary(m);
    return ok;
}

void FileVersion(const char* path, uint32_t& ms, uint32_t& ls) {
    ms = ls = 0;
    DWORD ignored, size = GetFileVersionInfoSizeA(path, &ignored);
    if (!size) return;
    void* block = std::malloc(size);
    VS_FIXEDFILEINFO* info;
    UINT n;
    if (GetFileVersionInfoA(path, 0, size, block) && VerQueryValueA(block, "\\", (void**)&info, &n)) {
        ms = info->dwFileVersionMS;
        ls = info->dwFileVersionLS;
    }
    std::free(block);
}

// The page texts given by a "pagetexts" line; written in front of the log
// after "finish" (the installer's own page block needs the wizard's pages).
ByteString g_PageTexts;

// Puts a page block with the texts (separated by "|", by page-block index)
// in front of the body of the uninstaller's log and seals it again.
bool AddPageBlock(const char* uninstaller, const ByteString& texts) {
    FileHandle f = FileOpenReadWrite(uninstaller);
    if (!f) return false;
    ByteString body;
    uint32_t s = 0;
    bool ok = ReadSealedLog(f, body, &s) == kLogRead;
    UninstallerPageParts parts;
    parts.languageId = 0x409;
    uint32_t start = 0;
    for (uint32_t i = 0; ok && i < ulog::kPageTextCount && start <= texts.Length; i++) {
        uint32_t bar = texts.FindByte('|', start);
        if (bar == kNotFound) bar = texts.Length;
        parts.texts[i].AssignBytes(texts.Data + start, bar - start);
        start = bar + 1;
    }
    ByteString block;
    AppendUninstallerPageBlock(block, parts);
    block.Append(body);
    ok = ok && block.Seal() && block.Seal();
    uint8_t word[4] = {(uint8_t)s, (uint8_t)(s >> 8), (uint8_t)(s >> 16), (uint8_t)(s >> 24)};
    ok = ok && FileSeek(f, s) && FileWrite(f, block.Data, block.Length) == (int32_t)block.Length &&
         FileWrite(f, word, 4) == 4 && FileSetEnd(f);
    FileClose(f);
    return ok;
}

// Size and CRC-32 of a whole file.
bool FileCrc(const char* path, uint32_t* size, uint32_t* crc) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    *size = 0;
    *crc = 0;
    uint8_t block[8192];
    size_t got;
    while ((got = std::fread(block, 1, sizeof(block), f)) > 0) {
        *crc = Crc32Update(*crc, block, (uint32_t)got);
        *size += (uint32_t)got;
    }
    std::fclose(f);
    return true;
}

int Step(char** f, int n) {
    UninstallLog& u = g_Setup.Uninstall;
    const char* op = f[0];
    if (!std::strcmp(op, "product") && n == 2) {
        g_Setup.Toc.AppName.Assign(f[1]);
    } else if (!std::strcmp(op, "uninstaller") && n == 2) {
        g_Setup.UninstallerName.Assign(f[1]);
    } else if (!std::strcmp(op, "installdir") && n == 2) {
        SetVariableText("<InstallDir>", f[1]);
        g_Setup.InstallDir.Assign(f[1]);
    } else if (!std::strcmp(op, "extracted") && n == 2) {
        ByteString name;
        MakePrivateFileName(name, ".EXE");
        if (!name.Length || !CopyFileA(f[1], name.CStr(), FALSE)) return Fail("cannot copy the uninstaller", f[1]);
        uint32_t size = 0, crc = 0;
        if (!FileCrc(name.CStr(), &size, &crc) || !HoldVerifiedFile(name.CStr(), size, crc))
            return Fail("cannot hold the uninstaller", name.CStr());
        u.extractedUninstaller.Assign(name);
    } else if (!std::strcmp(op, "dir") && n == 2) {
        if (!CreateDirectoryA(f[1], nullptr)) return Fail("cannot create the folder", f[1]);
        AddLogEntry(u.directoryList, f[1]);
    } else if (!std::strcmp(op, "file") && (n == 3 || n == 4)) {
        HANDLE h = CreateFileA(f[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return Fail("cannot create the file", f[1]);
        DWORD written;
        WriteFile(h, f[2], lstrlenA(f[2]), &written, nullptr);
        CloseHandle(h);
        if (n == 4) SetFileAttributesA(f[1], FILE_ATTRIBUTE_READONLY);
        AddLogEntry(u.fileList, f[1]);
    } else if (!std::strcmp(op, "record") && n == 3) {
        StringList* list = !std::strcmp(f[1], "file")     ? &u.fileList
                           : !std::strcmp(f[1], "dir")    ? &u.directoryList
                           : !std::strcmp(f[1], "shared") ? &u.sharedList
                                                          : nullptr;
        if (!list || AddLogEntry(*list, f[2]) < 0) return Fail("cannot record", f[2]);
    } else if (!std::strcmp(op, "copy") && n == 3) {
        if (!CopyFileA(f[1], f[2], FALSE)) return Fail("cannot copy", f[1]);
        AddLogEntry(u.fileList, f[2]);
    } else if (!std::strcmp(op, "replace") && n == 3) {
        // The file installation's own backup step: the copy into
        // <InstallDir>Backup\ (the folder created and recorded) and its line.
        uint32_t ms, ls;
        FileVersion(f[1], ms, ls);
        WIN32_FILE_ATTRIBUTE_DATA data;
        GetFileAttributesExA(f[1], GetFileExInfoStandard, &data);
        uint64_t time = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
        if (!BackupReplacedFile(f[2], ms, ls, time)) return Fail("cannot back up", f[2]);
        if (!CopyFileA(f[1], f[2], FALSE)) return Fail("cannot replace", f[2]);
        AddLogEntry(u.fileList, f[2]);
    } else if (!std::strcmp(op, "shared") && (n == 2 || n == 3)) {
        // The file installation's SharedDLLs counting (it records the entry).
        if (n == 3 && !CallExport(f[1], "DllRegisterServer")) return Fail("DllRegisterServer failed", f[1]);
        if (!CountSharedFile(f[1], n == 3)) return Fail("cannot count", f[1]);
    } else if (!std::strcmp(op, "key") && n == 4) {
        int root = RootIndex(f[1]);
        HKEY key;
        if (root < 0 || !KeyPath(root, f[2], (uint32_t)std::atoi(f[3]), &key)) return Fail("cannot create the key", f[2]);
        RegCloseKey(key);
    } else if (!std::strcmp(op, "value") && n == 6) {
        int root = RootIndex(f[1]);
        HKEY key;
        RegistryKey* node = root < 0 ? nullptr : KeyPath(root, f[2], 0, &key);
        if (!node) return Fail("cannot create the key", f[2]);
        // An existing key keeps its own code: KeyPath gave the last key 0.
        LONG r = RegSetValueExA(key, f[3], 0, REG_SZ, (const BYTE*)f[4], lstrlenA(f[4]) + 1);
        RegCloseKey(key);
        RegistryValue* v = new RegistryValue;
        v->name.Assign(f[3]);
        v->data.Assign(f[4]);
        v->type = REG_SZ;
        v->removalCode = (uint32_t)std::atoi(f[5]);
        v->result = 0x2 | (r == ERROR_SUCCESS ? 0x1 : 0);
        node->values.Insert(v, -1);
    } else if (!std::strcmp(op, "registry") && n == 1) {
        u.registryRecorded = 1;
    } else if (!std::strcmp(op, "pagetexts") && n == 2) {
        g_PageTexts.Assign(f[1]);
    } else if (!std::strcmp(op, "finish") && n == 1) {
        if (!FinishUninstallLog(nullptr)) return Fail("FinishUninstallLog failed", "");
        char path[260];
        UninstallerPath(path);
        if (g_PageTexts.Length && !AddPageBlock(path, g_PageTexts)) return Fail("cannot add the page block", path);
        return 1;
    } else if (!std::strcmp(op, "finish-then-fail") && n == 1) {
        if (!FinishUninstallLog(nullptr)) return Fail("FinishUninstallLog failed", "");
        RollBack();
        return 2;
    } else if (!std::strcmp(op, "fail") && n == 1) {
        RollBack();
        return 2;
    } else {
        return Fail("unknown plan line", op);
    }
    return 0;
}

}  // namespace

void RecordFolder(const char* path) { AddLogEntry(g_Setup.Uninstall.directoryList, path); }

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage", "fake_install.exe PLAN");
    SetFolderRecorder(RecordFolder);  // as the install run does
    FILE* plan = std::fopen(argv[1], "rb");
    if (!plan) return Fail("cannot read the plan", argv[1]);
    char line[2048];
    while (std::fgets(line, sizeof(line), plan)) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (!line[0] || line[0] == '#') continue;
        char* fields[8];
        int n = 0;
        for (char* p = line; p && n < 8;) {
            fields[n++] = p;
            p = std::strchr(p, '\t');
            if (p) *p++ = 0;
        }
        int r = Step(fields, n);
        if (r == 3) RollBack();  // a failed step ends the way a failed installation does
        if (r) {
            std::fclose(plan);
            RemovePrivateFolder();
            return r;
        }
    }
    std::fclose(plan);
    RemovePrivateFolder();
    return 0;
}
