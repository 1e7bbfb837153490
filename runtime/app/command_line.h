// Reading the command line: "/SILENT" and "/REVERT", matched anywhere in the
// upper-cased command line (a longer word that begins with a switch matches).
#pragma once

struct CommandLineSwitches {
    bool Silent = false;
    bool Revert = false;
};

CommandLineSwitches ParseSwitches(const char* commandLine);
