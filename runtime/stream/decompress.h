// DecompressToFile: expands one stored stream of a package file into a
// destination file.
#pragma once

#include <cstdint>

#include "foundation/file_io.h"

// Results of DecompressToFile; the header results of member.h (-10, -9,
// -8, -7, -4) pass through.
enum : int32_t {
    kDecompressOk = 0,
    kDecompressNoSource = -32767,       // the source cannot be opened
    kDecompressNoDestination = -32766,  // the destination cannot be created
};

// Opens `source`, creates `destination` (replacing it), expands the stream
// at `offset` of the source, reading through ReadPackageChunk within the
// VolumeLimits the caller set. Problems after the header go to the codec's
// error prompt (Yes goes on, No ends the setup). `storedLength` is not used.
// Returns 0 or one of the results above.
int32_t DecompressToFile(const char* source, const char* destination, uint32_t offset,
                         uint32_t storedLength = 0);

// What DecompressToFileChecked wrote: the byte count and CRC-32 of the
// output, and whether a problem was reported on the way (an answer that went
// on after it leaves a file that must not be used).
struct ExpandedOutput {
    uint32_t size = 0;
    uint32_t crc = 0;
    bool problem = false;
};
// DecompressToFile that also fills `out` (when not null).
int32_t DecompressToFileChecked(const char* source, const char* destination, uint32_t offset,
                                ExpandedOutput* out);

// The same from `source`, the package file the caller holds open (the file
// phase passes the handle the file stream hands out for the current volume),
// into a destination the caller has created and still holds open (read and
// write). Nothing is opened or looked up here. The destination is written
// from its start and left open; the caller closes it, and keeps it published
// in CodecOutput while it is open. `source` is given back with
// ClosePackageFile at the end (after a volume change: the new volume's).
// kDecompressNoSource when `source` is null (nothing is written).
int32_t DecompressIntoFile(FileHandle source, FileHandle destination, uint32_t offset);

// The codec's error prompt answers through this function: it gets the
// formatted text and returns kIdYes or kIdNo. The default shows a Yes/No
// box (ShowMessage, the active window as owner); in silent mode it answers
// No without a box (the setup ends and is rolled back). Returns the one replaced.
typedef int32_t (*CodecPromptFn)(const char* text);
CodecPromptFn SetCodecPrompt(CodecPromptFn prompt);

// The English texts used when the package leaves messages 154-162 empty.
const char* CodecMessageFallback(int32_t message);
