// The system information report: rows of what the machine has against what
// the package requires, the failure and warning counters, the summary line
// and the saved text (docs/prerequisites.md, "The system information
// report").
//
// The rows are built here from facts that the caller measured (SystemFacts),
// so every row is the same on the host as on the target; system_report_win.cpp
// measures the facts, runs the plug-in's rows and fills a list box.
//
// Rows are separated by CR LF in the report. A requirement row has four
// TAB-separated columns: label, found, required ("-": none), verdict
// (message 7 met, message 5 not met).
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/state/toc_state.h"

// Offsets in the 56-byte block of results handed to the plug-in.
enum : uint32_t {
    kResJoystickDone = 0, kResModeMet = 2, kResCpuFeatures = 8, kResCpuVendor = 12, kResCpuType = 16,
    kResCpuSpeed = 20, kResAdapters = 24, kResBestDepth = 28, kResBestWidth = 32, kResBestHeight = 36,
    kResFailures = 40, kResMemory = 44, kResWarnings = 48, kResDirectXMajor = 52, kResDirectXMinor = 54,
};

// The steps, in the order they run; the bit of CheckSelection that selects
// each (the plug-in's rows have none).
enum ReportStep : int32_t {
    kStepOs, kStepMemory, kStepCpu, kStepDisk, kStepDirectX, kStepJava, kStepDotNet, kStepModes,
    kStepWave, kStepMidi, kStepJoystick, kStepPlugin, kStepMachine, kStepProducts, kStepCount
};

struct DisplayMode {
    uint32_t Width, Height, Depth;
};
struct AdapterFacts {
    ByteString Description, Driver;
    bool HasDriver = false;     // the device identifier was read
    uint64_t VideoMemory = 0;   // bytes
};
struct ProductFacts {
    ByteString Name, Version, Installed;  // empty: no such string value
};

// What the steps measured. Each step reads only its own part.
struct SystemFacts {
    // operating system
    bool VersionKnown = false;
    uint32_t Platform = 0, Major = 0, Minor = 0, Build = 0;
    bool CsdKnown = false;
    uint32_t CsdVersion = 0;  // "CSDVersion" of the Windows key
    // memory
    uint64_t RamBytes = 0;
    // processor
    uint32_t CpuVendor = 0, CpuType = 0, CpuFeatures = 0, CpuExtFeatures = 0;
    uint32_t CpuSpeed = 0;  // MHz, 0 when not measured
    // disks: the fixed drives in order
    bool DrivesKnown = false;
    ByteString DriveRoots[26];
    uint64_t DriveFree[26] = {};
    uint32_t DriveCount = 0;
    uint64_t RequiredSpace = 0;
    const char* DecimalSeparator = ",";
    // software
    uint32_t DirectX = 0;         // major in the low half, minor in the high half; 0 none
    ByteString Java;              // "" when none
    ByteString DotNet;            // the highest framework folder ("v1.1.4322"), "" when none
    // display modes 1, 2, 3, ...
    DisplayMode Modes[256];
    uint32_t ModeCount = 0;
    // devices
    uint32_t WaveDevices = 0, MidiDevices = 0;
    bool Joystick = false;
    // machine
    ByteString ComputerName, UserName;
    uint32_t CurrentWidth = 0, CurrentHeight = 0, CurrentDepth = 0, Processors = 0;
    AdapterFacts Adapters[8];
    uint32_t AdapterCount = 0;
    // installed products under HKLM "Software\<vendor>"
    ProductFacts Products[64];
    uint32_t ProductCount = 0;
};

// Where a collection writes: the report, the results block (with the
// counters at offsets 40 and 48), the settings and the message texts.
struct ReportTarget {
    ByteString* Report;
    uint8_t* Results;  // 56 bytes
    const SystemCheckSettings* Settings;
    const char* VendorKeyName;
    const char* (*Text)(int n);  // message n of the language set ("" when none)
};

uint32_t ReportCounter(const ReportTarget& t, uint32_t offset);

// AddReportRow: CR LF before the row unless the report is empty.
void AddReportRow(ByteString& report, const char* row);
// The bit of CheckSelection that selects `step` (0 for the plug-in's rows).
uint32_t StepBit(ReportStep step);
// The rows of one step (not the plug-in's) from `facts`; counters and the
// results block are updated, and the system values the step measured are
// stored in the conditions' cache.
void AddStepRows(ReportTarget& t, ReportStep step, const SystemFacts& facts);

// The whole collection, in step order. `measure` fills the facts of a step
// just before its rows are made; `pluginRows` makes the plug-in's rows
// (null: none); `progress` (may be null) gets done x 100 / n after each
// step up to the joystick and after the last two. With no step selected
// only the plug-in's rows are made and progress is not moved.
struct ReportSources {
    void (*measure)(ReportStep step, SystemFacts& facts, void* context);
    void (*pluginRows)(ReportTarget& t, void* context);
    void (*progress)(int32_t percent, void* context);
    void* context;
};
void CollectReportRows(ReportTarget& t, const ReportSources& sources, SystemFacts& facts);

// The summary line by the counters: the message and whether it is formatted
// with the product name; the colour (COLORREF, red in the low byte) it gets
// when coloured summaries are on, or -1 to leave the colour unchanged.
struct ReportSummary {
    int32_t Message;
    bool Formatted;
    int32_t Colour;
};
ReportSummary SummaryFor(uint32_t failures, uint32_t warnings);

// One item of the report laid out in columns for the saved file: the text up
// to the first TAB, then each further column starting at character 22, 54
// and 86 at least (spaces pad; a longer column pushes the next one right);
// the fourth column takes the whole rest. An empty item stays empty.
void LayoutSavedLine(const char* item, uint32_t length, ByteString& out);
// The saved text of a whole report: each row laid out, each followed by
// CR LF.
void SavedReportText(const ByteString& report, ByteString& out);
// The file name to try: "FOLDER\sysinfo.txt" for 0, "FOLDER\sysinfoN.txt"
// for N (a backslash put between when FOLDER lacks one).
void ReportFileName(const char* folder, uint32_t n, ByteString& out);
