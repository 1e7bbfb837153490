// Test program: collects the system information report with the runtime's
// own code and saves it, as the system-information page would.
//
//   report_probe.exe SELECTION ALLOWED MIN9X NTMAJOR NTMINOR SP FOLDER
//
// The numbers are the check selection and the operating-system settings
// (decimal or 0x hex); FOLDER stands for the user's documents folder, where
// the report is saved ("sysinfo.txt", then "sysinfo1.txt", ...). The
// package's messages are not loaded, so labels and verdicts are empty
// texts. Prints the saved file's path, "failures=N warnings=M"
// and the report's rows, a line each; exit code 0 when saved, 1 when not, 2 on
// wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "engine/phases/system_report.h"
#include "engine/phases/system_report_win.h"
#include "foundation/state/setup_state.h"

int main(int argc, char** argv) {
    if (argc != 8) return 2;
    SetupState& s = g_Setup;
    SystemCheckSettings& c = s.Toc.SystemCheck;
    uint32_t* fields[] = {&c.CheckSelection, &c.AllowedSystems, &c.Min9xBuild, &c.MinNtMajor, &c.MinNtMinor,
                          &c.MinServicePack};
    for (int i = 0; i < 6; i++) *fields[i] = (uint32_t)strtoul(argv[i + 1], nullptr, 0);
    s.Silent = true;  // the save's message boxes answer without a window
    s.MyDocumentsDir = argv[7];
    s.Toc.VendorKeyName = "Zelvan Probe Vendor";
    CollectSystemReport(nullptr, nullptr, nullptr);
    ByteString saved;
    bool ok = SaveSystemReport(nullptr, &saved);
    ReportTarget t{&s.SystemReport, s.SystemCheckResults, nullptr, nullptr, nullptr};
    std::printf("%s\nfailures=%u warnings=%u\n%s\n", saved.CStr(), ReportCounter(t, kResFailures),
                ReportCounter(t, kResWarnings), s.SystemReport.CStr());
    return ok ? 0 : 1;
}
