#include "app/command_line.h"

#include "foundation/byte_string.h"

CommandLineSwitches ParseSwitches(const char* commandLine) {
    ByteString upper(commandLine ? commandLine : "");
    upper.ToUpper();
    CommandLineSwitches s;
    s.Silent = upper.Find("/SILENT", 0, true) != kNotFound;
    s.Revert = upper.Find("/REVERT", 0, true) != kNotFound;
    return s;
}
