// Which slide files the setup may delete: a slide is a file the setup owns
// only when its path lies in the setup's own temporary folder. Slides among
// the installed files (or anywhere else) are the product's and stay.
#pragma once

#include "foundation/byte_string.h"

// True when `path` (expanded, absolute) normalises to a path strictly below
// `tempFolder` (normalised too; letters compared without case). False for an
// empty folder, a relative or unnormalisable path, or a path that climbs out
// with "..".
bool IsSetupTemporaryFile(const ByteString& path, const ByteString& tempFolder);

// The shutdown's clean-up of slide `name` (as stored, with placeholders):
// expands it and deletes the file only when IsSetupTemporaryFile.
void DeleteOwnSlideFile(const ByteString& name);
