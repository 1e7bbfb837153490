/*
 * Holds one process-wide sink; returning the old one lets a caller restore it.
 */
#include "stream/file_progress.h"

static FileProgressSink g_Sink = nullptr;

void ReportFileProgress(uint32_t count) {
    if (g_Sink) g_Sink(count);
}

FileProgressSink SetFileProgressSink(FileProgressSink sink) {
    FileProgressSink old = g_Sink;
    g_Sink = sink;
    return old;
}
