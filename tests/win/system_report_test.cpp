// The system information report under Wine: a collection with every row
// selected measures this machine (the memory as GlobalMemoryStatus gives
// it, the products seeded under the vendor's key, the fixed drives), moves
// the progress to 100 once, is made only once a run, fills a list box row
// by row, and is saved laid out in columns in the documents folder with the
// next free number.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/phases/system_report.h"
#include "engine/phases/system_report_win.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"

namespace {

// Collects the system report into g_Setup and checks the text, the counters, the list box and the
// saved files that come from it. The report is one string with rows parted by CR LF and columns by
// tabs, which the helpers here turn into separate rows for comparison. SystemReportCollected
// guards the collection, so a test clears that flag and the report before it collects. Filling the
// list box and saving come afterwards, as they work from the report already collected. The second
// test runs the collection with a plug-in loaded, once without and once with a list box.
std::string Str(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

// The piece after the last CR LF counts as a row too: "a\r\nb" gives two rows, "a\r\n" gives "a"
// and an empty one, and an empty text gives a single empty row. The row counts checked below
// therefore also show that the report has no closing line break.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (;;) {
        size_t at = text.find("\r\n", start);
        rows.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    return rows;
}

std::vector<int32_t> g_progress;
void Progress(int32_t p, void*) { g_progress.push_back(p); }

// A file that cannot be opened gives a marker text instead of an empty string, so a failed
// comparison shows the cause.
std::string ReadAll(const std::string& path) {
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
    CloseHandle(f);
    return out;
}

}  // namespace

TEST(SystemReportWin, CollectedOnceListedAndSaved) {
    SetupState& s = g_Setup;
    s.Silent = true;  // the save's boxes answer without a window
    s.Toc.VendorKeyName = "Zelvan Report Test Vendor";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zelvan Report Test Vendor\\Tool", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The 4 bytes are "2.5" and its terminating zero; together with the key name Tool this makes
    // the row "Tool  2.5" looked for below.
    RegSetValueExA(key, "Version", 0, REG_SZ, (const BYTE*)"2.5", 4);
    RegCloseKey(key);
    // 0x3FFF sets bits 0 to 13 and bit 3 is taken out, which leaves 0x3FF7.
    s.Toc.SystemCheck.CheckSelection = 0x3FFF & ~0x8u;  // every row but the slow speed measurement
    s.Toc.SystemCheck.MinRamMB = 1;
    s.RequiredSpaceTotal = 1;
    s.SystemReportCollected = false;
    s.SystemReport.Clear();
    g_progress.clear();
    CollectSystemReport(Progress, nullptr, nullptr);
    std::vector<std::string> rows = Rows(Str(s.SystemReport));
    ASSERT_GT(rows.size(), 10u) << Str(s.SystemReport);
    EXPECT_EQ(rows[0].rfind("\tWindows", 0), 0u) << rows[0];
    MEMORYSTATUS m = {};
    m.dwLength = sizeof m;
    GlobalMemoryStatus(&m);
    uint32_t mb = (uint32_t)(m.dwTotalPhys >> 20);
    // An odd number of megabytes is raised to the next even one: 2047 becomes 2048, and 2048
    // stays.
    mb += mb & 1;
    EXPECT_EQ(rows[1], "RAM:\t" + std::to_string(mb) + " MB\t1 MB\t") << "the memory row (messages empty)";
    bool drive = false, product = false;
    for (const std::string& r : rows) {
        drive = drive || r.rfind("    C:\\\t", 0) == 0;
        product = product || r == "Tool  2.5";
    }
    EXPECT_TRUE(drive) << Str(s.SystemReport);
    EXPECT_TRUE(product) << "the seeded product row: " << Str(s.SystemReport);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back(), 100);
    for (size_t i = 1; i < g_progress.size(); i++) EXPECT_GE(g_progress[i], g_progress[i - 1]);

    // Once a run: a second collection changes nothing.
    std::string first = Str(s.SystemReport);
    // A different selection, so a collection that did run again would give another text and be
    // noticed.
    s.Toc.SystemCheck.CheckSelection = 0x1;
    CollectSystemReport(Progress, nullptr, nullptr);
    EXPECT_EQ(Str(s.SystemReport), first);

    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS | LBS_USETABSTOPS, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
    // The stale entry shows that filling empties the list first; otherwise the count would be one
    // more than the rows.
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "left over");
    FillReportListBox(list);
    ASSERT_EQ((size_t)SendMessageA(list, LB_GETCOUNT, 0, 0), rows.size());
    char item[512] = {};
    SendMessageA(list, LB_GETTEXT, 1, (LPARAM)item);
    EXPECT_EQ(std::string(item), rows[1]);
    DestroyWindow(list);

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The tick count keeps the folder name apart from earlier runs, since the first save must find
    // no sysinfo.txt to get the name without a number.
    std::string docs = std::string(temp) + "zreport" + std::to_string(GetTickCount());
    CreateDirectoryA(docs.c_str(), nullptr);
    s.MyDocumentsDir = docs.c_str();
    ByteString saved;
    ASSERT_TRUE(SaveSystemReport(nullptr, &saved));
    EXPECT_EQ(Str(saved), docs + "\\sysinfo.txt");
    ASSERT_TRUE(SaveSystemReport(nullptr, &saved));
    EXPECT_EQ(Str(saved), docs + "\\sysinfo1.txt") << "an existing report is kept";
    ByteString want;
    SavedReportText(s.SystemReport, want);
    EXPECT_EQ(ReadAll(docs + "\\sysinfo.txt"), Str(want));
    std::string text = ReadAll(docs + "\\sysinfo1.txt");
    // The label's 4 characters and 18 spaces put the second column at offset 22, where the report
    // itself has a tab.
    std::string ram = "RAM:" + std::string(18, ' ') + std::to_string(mb) + " MB";
    EXPECT_NE(text.find("\r\n" + ram), std::string::npos) << "the memory row in columns:\n" << text;

    s.MyDocumentsDir = (docs + "\\no such folder").c_str();
    EXPECT_FALSE(SaveSystemReport(nullptr, &saved)) << "a folder that cannot be written";
    // The subkey goes first, because RegDeleteKeyA refuses a key that still has subkeys.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Zelvan Report Test Vendor\\Tool");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Zelvan Report Test Vendor");
    s.SystemReportCollected = false;
    s.SystemReport.Clear();
    s.Silent = false;
}

#include "package/plugin.h"
#include "win_test_util.h"

// The plug-in's rows and counts reach the report when the collection has no
// list box of the page (the wizard's navigation deciding whether to show
// it), and leave the page's list box when it has one.
TEST(SystemReportWin, PluginRowsAndCountsAreKeptWithoutAListBox) {
    SetupState& s = g_Setup;
    ASSERT_EQ(LoadPlugin((wintest::ToolsFolder() + "report_rows.dll").c_str()), kPluginLoaded);
    // Both passes must end with the same rows and counts; the list box may change nothing but
    // where the plug-in's lines pass through.
    for (int withList = 0; withList < 2; withList++) {
        s.Toc.SystemCheck.CheckSelection = 0x2;  // the memory row, then the plug-in's
        s.Toc.SystemCheck.MinRamMB = 0;
        s.SystemReportCollected = false;
        s.SystemReport.Clear();
        // The counters are cleared along with the report, or the second pass would add to the
        // first and the expected 1 and 2 would not hold.
        memset(s.SystemCheckResults, 0, sizeof s.SystemCheckResults);
        HWND list = withList ? CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                               nullptr, GetModuleHandleA(nullptr), nullptr)
                             : nullptr;
        if (withList) {
            CollectSystemReport(nullptr, nullptr, list);
            EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0) << "the plug-in's lines leave the list box";
            DestroyWindow(list);
        } else {
            // This pass makes no collecting call of its own: SystemInfoToShow runs the collection
            // to decide, and the rows read below come from it.
            EXPECT_TRUE(SystemInfoToShow()) << "the plug-in's failure and warnings count";
        }
        std::vector<std::string> rows = Rows(Str(s.SystemReport));
        ASSERT_EQ(rows.size(), 3u) << Str(s.SystemReport);
        EXPECT_EQ(rows[0].rfind("RAM:\t", 0), 0u);
        EXPECT_EQ(rows[1], "Plug-in check\tfound\trequired\tNo");
        EXPECT_EQ(rows[2], "Second plug-in row");
        // Made just to read the counters, so it needs the report and the results, and the other
        // members stay null.
        ReportTarget t{&s.SystemReport, s.SystemCheckResults, nullptr, nullptr, nullptr};
        EXPECT_EQ(ReportCounter(t, kResFailures), 1u);
        EXPECT_EQ(ReportCounter(t, kResWarnings), 2u);
    }
    UnloadPlugin();
    s.SystemReportCollected = false;
    s.SystemReport.Clear();
    memset(s.SystemCheckResults, 0, sizeof s.SystemCheckResults);
}
