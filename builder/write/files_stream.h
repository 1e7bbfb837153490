// The file stream of a build (files_stream.cpp): the project's files
// resolved, compressed and appended.
#pragma once

#include <string>
#include <vector>

#include "project/project.h"
#include "write/output_files.h"
#include "write/package_image.h"

struct ResolvedFile;
// Resolves the project's file stream (files_stream.cpp) without the build's
// own outputs (the OUT.exe, its volumes and temporary files of `outPath`).
bool ResolveProjectFiles(const Project& project, const std::string& outPath, std::vector<ResolvedFile>& files,
                         std::string& error);
// Compresses and appends the resolved file stream to `w` (volume 1) and
// `outputs` (volumes 2, 3, ...), setting header words 188 and 192.
bool AppendFileStream(PackageWriter& w, const Project& project, const std::vector<ResolvedFile>& files,
                      OutputSet& outputs, BuildSummary& summary, std::string& error);
