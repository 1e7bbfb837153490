// The platform half of volume changes: existence tests and the next-volume
// dialog (Windows), no dialog on the host.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/errors.h"
#include "text/text_platform.h"  // PathExists

// Shows the next-volume dialog for `candidate` (which Browse may change).
// 1 for OK, 0 for Cancel.
int32_t NextVolumeDialog(ByteString& candidate);
// The owner of the volume boxes: the progress page when there is one.
WindowHandle VolumeOwnerWindow();
