// The parts of MergeUninstallLog, for the uninstaller writer and the tests.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/file_io.h"

enum : int32_t {
    kMergeDamaged = -1,       // no readable log (size word, seals, body, page block, registry part)
    kMergeSectionOrder = -2,  // a section header is missing or out of order
    kMergeWriteFailed = -3,   // writing the merged log failed (the file may be changed)
};

// Merges the recorded entries into an unsealed log body (page block kept
// byte for byte) and empties what it merged. 1, or kMergeDamaged /
// kMergeSectionOrder with the body and the lists unchanged.
int32_t MergeIntoLogBody(ByteString& body);
// ReadSealedLog, MergeIntoLogBody, then the body sealed twice and the size
// word written at S and the file ended there. 1, or a kMerge code; on
// kMergeDamaged and kMergeSectionOrder nothing was written.
int32_t MergeLogInFile(FileHandle f);
