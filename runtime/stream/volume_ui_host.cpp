// Host side of volume changes: no dialog (a missing volume is cancelled).
#include "stream/volume_ui.h"

int32_t NextVolumeDialog(ByteString&) { return 0; }

WindowHandle VolumeOwnerWindow() { return nullptr; }
