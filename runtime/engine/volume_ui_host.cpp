// Host side of volume changes: no dialog (a missing volume is cancelled).
#include <sys/stat.h>

#include "engine/volume_ui.h"

bool PathExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

int32_t NextVolumeDialog(ByteString&) { return 0; }

WindowHandle VolumeOwnerWindow() { return nullptr; }
