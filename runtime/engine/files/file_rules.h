// The small portable rules of the file phase: which entries are wanted, how
// target paths are cleaned, the name a locked file is moved aside to, the
// self-registration queue and the media lists.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"
#include "format/file_stream_layout.h"  // fileFlags and attributeFlags bits
#include "format/toc_bits.h"             // option and package kind bits

// The selection test. `selected` holds one byte per component of the
// component selection (non-zero: selected). Custom (4) asks the component;
// Typical (2) wants installTypes bit 0 or 1; any other type wants bit 0.
bool IsEntryWanted(uint32_t installType, uint32_t componentIndex, uint32_t installTypes,
                   const ByteString& selected);
// Whether the selection test applies: with the wizard, when it has the
// installation-type or components page; in a silent setup, when the package
// carries a component tree (`topComponents`, header word 176), so that a
// silent run installs the default installation type's files and a package
// without a tree keeps installing every entry.
bool SelectionApplies(bool silent, bool wizardHasSelectionPages, uint32_t topComponents);
// The installation type the selection test uses: `installType`, except that
// a silent setup preset to Custom (4) without a component selection (no
// components page ran) takes Typical (2) rather than install no
// component's files.
uint32_t SelectionInstallType(bool silent, uint32_t installType, const ByteString& selected);

// Replaces every doubled backslash by a single one, searching from the third
// character, so that the leading pair of a network path stays.
void CollapseDoubledBackslashes(ByteString& path);

// The folder of a target path: the text before its last backslash (the
// whole path when it has none).
ByteString FolderOfPath(const ByteString& path);
// The file name: the text after the last backslash.
ByteString FileNameOfPath(const ByteString& path);

// The name a locked file is moved aside to: target + ".delete_on_reboot0";
// while that exists, its last character is replaced by the counter 1, 2, ...
// in decimal (the counter's digits replace only the last character).
typedef bool (*PathExistsFn)(const char* path);
ByteString AsideName(const char* target, PathExistsFn exists);

// One queued self-registration.
struct SelfRegistrationItem {
    int32_t registerOrder = 0;
    ByteString path;
};
// Inserts before the first item of lower order (descending order; equal
// orders keep their insertion order). The list owns its items.
void QueueSelfRegistration(PtrArray& list, const char* path, int32_t registerOrder);

// Step 17 of the loop, for files with the Convert flag only: .jpg paths join
// the slideshow list (slideshow flag, unless NotInSlideshow), .mp3 paths the
// music list (music flag); each line
// is the path and "\r\n". The last three characters are compared upper-cased.
void AddToMediaLists(const ByteString& path, uint32_t packageKind, uint32_t fileFlags, ByteString& slideshow,
                     ByteString& music);

