// The prerequisite step on the system: detection, the questions, the
// carried installers and the checked downloads (docs/prerequisites.md).
#include <windows.h>

#include "codec/crc32.h"
#include "engine/phases/later_phases.h"
#include "engine/phases/prerequisites.h"
#include "engine/phases/programs.h"
#include "engine/shared/conditions.h"
#include "format/package_layout.h"
#include "format/prerequisite_layout.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "package/setup_libraries.h"
#include "private/private_files.h"
#include "sysinfo/admin_check.h"
#include "sysinfo/prerequisite_detect.h"
#include "sysinfo/sha256.h"
#include "sysinfo/system_values.h"
#include "sysinfo/versions.h"
#include "text/variables.h"

namespace {

// What the detection read, each reader run at most once per step.
struct Detected {
    ByteString DotNet, Java, DataAccess;
    uint64_t HtmlHelp = 0;
    uint32_t DirectX = 0;
    uint32_t Done = 0;  // bit per kind
};

void Detect(Detected& d, uint32_t kind) {
    if (kind > 5 || (d.Done & (1u << kind))) return;
    d.Done |= 1u << kind;
    switch (kind) {
        case kPrereqDotNet: DetectDotNetFramework(g_Setup.WindowsDir.CStr(), d.DotNet); break;
        case kPrereqJava: DetectJavaVersion(d.Java); break;
        case kPrereqHtmlHelp: d.HtmlHelp = DetectHtmlHelpVersion(); break;
        case kPrereqDataAccess: DetectDataAccessVersion(d.DataAccess); break;
        case kPrereqDirectX: d.DirectX = CachedDirectXVersion(); break;
    }
}

PrerequisiteFacts FactsOf(Detected& d) {
    PrerequisiteFacts f;
    f.DotNet = d.DotNet.CStr();
    f.Java = d.Java.CStr();
    f.HtmlHelp = d.HtmlHelp;
    f.DataAccess = d.DataAccess.CStr();
    f.DirectX = d.DirectX;
    return f;
}

// The carried-program table, read once; empty (no carried programs, no
// digests) when the package has none or it is damaged.
struct CarriedTable {
    ByteString Bytes;
    bool Sound = false;
    ByteString Downloader;  // the expanded, held downloader
    bool DownloaderTried = false;
};

void LoadTable(CarriedTable& t, uint32_t records) {
    const ByteString& h = g_Setup.PackageHeader;
    uint32_t count = h.ReadU32BE(layout::hdr::kPrereqItemCount);
    uint32_t offset = h.ReadU32BE(layout::hdr::kPrereqItemOffset);
    if (count == 0 || offset == 0 || count != records || count > layout::prereq::kMaxEntries) return;
    uint32_t size = layout::prereq::kHeadSize + count * layout::prereq::kEntrySize;
    if (t.Bytes.LoadFileRange(g_Setup.ExePath.CStr(), offset, size) < 0) return;
    t.Sound = PrereqTableSound(t.Bytes, count);
    if (!t.Sound) RunLogLine("prerequisite", "the table of carried programs is damaged; none is used");
}

// Asks `question` (formatted with T) and returns its answer.
int32_t Ask(int32_t question, ByteString& t) {
    const char* fallback[] = {"%s is needed. Install it now?", "%s is needed, which needs administrator rights. Install it anyway?",
                              "The component was not downloaded. Continue without it?"};
    ByteString text;
    text.Format(g_Setup.Message(question, fallback[question - kMsgPrereqInstall]), t.CStr());
    uint32_t style = (question == kMsgPrereqNoRights ? kMbYesNoCancel : kMbYesNo) | kMbIconQuestion;
    return ShowMessage(ActiveOwnerWindow(), text.CStr(), nullptr, style);
}

[[noreturn]] void Stop(const char* why, uint8_t endReason) {
    RunLogLine("prerequisite", why, "- the setup ends");
    g_Setup.EndReason = endReason;
    ExitSetup(1);
}

// Opens `path` so that nobody can change it, and gives its SHA-256, size and
// CRC-32. Null when it cannot be opened or read.
HANDLE OpenAndDigest(const char* path, uint8_t digest[32], uint32_t* size, uint32_t* crc) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    Sha256 h;
    uint32_t total = 0, c = 0;
    static uint8_t buffer[64 * 1024];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(f, buffer, sizeof buffer, &got, nullptr)) {
            CloseHandle(f);
            return nullptr;
        }
        if (got == 0) break;
        h.Update(buffer, got);
        c = Crc32Update(c, buffer, got);
        total += got;
    }
    h.Finish(digest);
    *size = total;
    *crc = c;
    return f;
}

// A downloaded file checked against the stored digest and held for the run.
// False (the file deleted) when it differs, cannot be read or no digest is
// stored.
bool CheckDownload(const char* local, const PrereqItem& item) {
    uint8_t digest[32];
    uint32_t size = 0, crc = 0;
    HANDLE f = OpenAndDigest(local, digest, &size, &crc);
    bool ok = f && item.HasDigest && SameDigest(digest, item.Digest);
    // The file is held (no one may write, delete or rename it) from before
    // the digest was taken until it has run.
    if (ok) ok = HoldVerifiedFile(local, size, crc);
    if (f) CloseHandle(f);
    if (!ok) {
        char hex[65];
        FormatSha256Hex(digest, hex);
        RunLogLine("prerequisite", local, item.HasDigest ? "- SHA-256 differs:" : "- no SHA-256 stored:", hex);
        DeletePrivateFile(local);
    }
    return ok;
}

// The carried downloader, expanded and held at its first use.
const char* Downloader(CarriedTable& t) {
    if (!t.DownloaderTried && t.Sound) {
        t.DownloaderTried = true;
        uint32_t offset = 0, size = 0;
        PrereqDownloader(t.Bytes, &offset, &size);
        if (size && !ExpandItemToTemp(t.Downloader, offset, size, ".EXE"))
            RunLogLine("prerequisite", "the carried downloader cannot be unpacked");
    }
    return t.Downloader.Length ? t.Downloader.CStr() : nullptr;
}

// Delivery 1: the downloader fetches the installer into a fresh file of the
// private folder; it runs only when its SHA-256 is the stored one. False
// when the record is to be skipped.
bool DownloadAndRun(CarriedTable& table, const Prerequisite& p, const PrereqItem& item, ByteString& t,
                    const ByteString& source) {
    ByteString local, command, program;
    // The downloader first: a private name is one no file has yet, and the
    // downloader's own file would otherwise be free to take the same name.
    const char* downloader = Downloader(table);
    MakePrivateFileName(local, ".exe");
    if (downloader && local.Length) {
        program.Assign(PrerequisiteDisplayName(p.componentKind));
        program.Append(p.titleSuffix);
        ByteString url(source);
        DownloaderCommandLine(downloader, local.CStr(), url.CStr(), program.CStr(), command);
        RunAndWait(command.CStr(), nullptr);
    } else {
        RunLogLine("prerequisite", t.CStr(), "- no downloader carried");
    }
    bool present = local.Length && GetFileAttributesA(local.CStr()) != INVALID_FILE_ATTRIBUTES;
    bool checked = present && CheckDownload(local.CStr(), item);
    if (!checked) {
        if (local.Length) DeleteFileA(local.CStr());
        RunLogLine("prerequisite", t.CStr(), present ? "- download refused" : "- not downloaded");
        // A silent setup does not install the product without a component
        // whose download was refused: nobody is there to decide.
        if (present && g_Setup.Silent) Stop("a downloaded installer does not match its SHA-256", kEndFailed);
        if (PrerequisiteChoice(kMsgPrereqNotDownloaded, Ask(kMsgPrereqNotDownloaded, t)) != kPrereqSkip)
            Stop("the component was not downloaded", kEndCancelled);
        return false;
    }
    PrerequisiteCommandLine(local.CStr(), p.componentKind, command);
    RunAndWait(command.CStr(), nullptr);
    DeletePrivateFile(local.CStr());
    return true;
}

// Delivery 0: the carried installer (expanded and checked) or the file that
// `source` names.
void RunInstaller(const Prerequisite& p, const PrereqItem& item, ByteString& t, const ByteString& source) {
    ByteString path, command;
    if (item.Size) {
        if (!ExpandItemToTemp(path, item.Offset, item.Size, ".EXE")) {
            RunLogLine("prerequisite", t.CStr(), "- the carried installer cannot be unpacked");
            return;
        }
    } else {
        path.Assign(source);
    }
    PrerequisiteCommandLine(path.CStr(), p.componentKind, command);
    RunAndWait(command.CStr(), nullptr);
    if (item.Size) DeletePrivateFile(path.CStr());
}

}  // namespace

void RunPrerequisiteStep() {
    SetupState& s = g_Setup;
    PtrArray& list = s.Toc.Prerequisites;
    if (list.Count == 0) return;
    CarriedTable table;
    LoadTable(table, (uint32_t)list.Count);
    Detected found;
    for (int32_t i = 0; i < list.Count; i++) {
        const Prerequisite& p = *(const Prerequisite*)list.At(i);
        if (!EvaluateConditions(p.condition)) continue;
        ByteString t;
        PrerequisiteComponentText(p.componentKind, ByteString(p.requiredVersion).CStr(), t);
        Detect(found, p.componentKind);
        if (!PrerequisiteMissing(p.componentKind, ByteString(p.requiredVersion).CStr(), FactsOf(found))) {
            RunLogLine("prerequisite", t.CStr(), "- present");
            continue;
        }
        RunLogLine("prerequisite", t.CStr(), "- missing");
        int32_t question = PrerequisiteQuestion(s.OsVersion.PlatformId == VER_PLATFORM_WIN32_NT, IsAdministrator());
        PrereqChoice choice = PrerequisiteChoice(question, Ask(question, t));
        if (choice == kPrereqStop) Stop("the user declined a component", kEndCancelled);
        if (choice == kPrereqSkip) continue;
        ByteString source(p.source);
        ExpandStandard(source);
        PrereqItem item;
        if (table.Sound) PrereqEntry(table.Bytes, (uint32_t)i, item);
        bool skipped = false;
        if (p.delivery == 0) RunInstaller(p, item, t, source);
        else if (p.delivery == 1) skipped = !DownloadAndRun(table, p, item, t, source);
        if (p.componentKind == kPrereqDataAccess && !skipped) {
            s.Options = OptionsAfterDataAccess(s.Options);
            RunLogLine("prerequisite", "the computer restarts at the end of the setup");
        }
    }
}
