// The system information report on the system: measuring the facts of each
// step, the plug-in's rows, the report kept for the run, the page's list box
// and the saved file (docs/prerequisites.md, "The system information
// report"). The rows themselves are engine/phases/system_report.h.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

typedef void* WindowHandle;

// Collects the report into g_Setup.SystemReport unless it was collected
// already this run: every selected row, the plug-in's rows (the plug-in
// fills `listBox`, or a hidden list box when none is given, so its rows and
// counts are never lost), the counters and the results block.
// `progress` (may be null) gets the percentage after each step.
void CollectSystemReport(void (*progress)(int32_t percent, void* context), void* context, WindowHandle listBox);
// Collects unless done, then whether the check counted a failure or a
// warning (the system-information page has something to show).
bool SystemInfoToShow();
// Fills `listBox` with the report's rows (tab stops 64, 160, 256 dialog
// units), after emptying it.
void FillReportListBox(WindowHandle listBox);
// The summary line by the counters (message 56 to 59, the product name
// where the message takes it) and the colour it gets when coloured
// summaries are on (COLORREF), or -1 for the page's own colour.
void ReportSummaryText(ByteString& out, int32_t* colour);
// Saves the laid-out report as "sysinfo.txt" in the user's documents folder
// (the next of "sysinfo1.txt", "sysinfo2.txt", ... that does not exist) and
// tells the user, owned by `owner`: message 62 with the file name, or
// message 61 on failure. The name written goes to `savedPath` (may be null).
// True when written.
bool SaveSystemReport(WindowHandle owner, ByteString* savedPath);
