// ReportFileProgress: how the file readers tell the install run that bytes
// of the file phase are done.
//
// The codec, CopyStoredData and CopyExternalFile call it; the install run's
// progress page installs the sink that adds the bytes to its bar. Without a
// sink the reports are dropped (host tools, resource extraction).
#pragma once

#include <cstdint>

typedef void (*FileProgressSink)(uint32_t count);

void ReportFileProgress(uint32_t count);
// Installs `sink` (null: none) and returns the one it replaces.
FileProgressSink SetFileProgressSink(FileProgressSink sink);
