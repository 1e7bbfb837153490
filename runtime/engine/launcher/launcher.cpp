// Launcher mode: the portable pieces (command line, exit code, trailer).
#include "engine/launcher/launcher.h"

// `command` in quotes and the two switches the launcher passes on.
void LauncherCommandLine(const ByteString& command, bool silent, bool revert, ByteString& out) {
    out.Clear();
    out.AppendByte('"');
    out.Append(command);
    out.AppendByte('"');
    if (silent) out.Append(" /silent");
    if (revert) out.Append(" /revert");
}

// Non-zero is success in the usual convention of this setup, zero with
// "/revert".
bool LauncherChildSucceeded(uint32_t exitCode, bool revert) { return revert ? exitCode == 0 : exitCode != 0; }

bool ReadMemberTrailer(const uint8_t tail[8], uint32_t memberLength, uint32_t* size, uint32_t* crc) {
    if (memberLength < 18) return false;  // 10 header bytes, the data, 8 trailer bytes
    const uint8_t* t = tail;
    *crc = (uint32_t)t[0] | (uint32_t)t[1] << 8 | (uint32_t)t[2] << 16 | (uint32_t)t[3] << 24;
    *size = (uint32_t)t[4] | (uint32_t)t[5] << 8 | (uint32_t)t[6] << 16 | (uint32_t)t[7] << 24;
    return true;
}
