// Assembling a setup executable: the runtime image, the package's stored
// parts, the PackageHeader and the tail.
//
// Parts are appended in order and addressed by their absolute offset in the
// finished file; header words are set as parts land. Finish() adds the
// header (with word 232 = its own offset) and the tail. The bytes go to a
// Sink: memory, or a file written as they come (a build never holds the
// whole package in memory).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "project/project.h"
#include "write/files_stream.h"
#include "write/output_files.h"
#include "write/package_image.h"

// Builds `project` onto `runtimePath` and writes `outPath` (with its volumes),
// as OutputSet describes, so a failed build leaves no partial file and an
// earlier OUT.exe as it was. Returns false with `error` set on failure.
bool BuildSetup(const Project& project, const std::string& runtimePath, const std::string& outPath,
                std::string& error, BuildSummary* summary = nullptr);

