// The setup executable's own resources, set in the builder's copy of the
// runtime: the icon ([product] icon), the version resource (name, version,
// publisher, description, copyright of [product]) and the manifest's
// requested execution level ([options] execution_level).
#pragma once

#include <string>

#include "project/project.h"

// Rewrites the resource section of `image` (the runtime, nothing appended).
// A runtime that is no PE image with resources (a test's stand-in) is left
// as it is unless the project names an icon or an execution level. False
// with `error` ("FILE: reason") on a bad icon file or a damaged image.
bool SetExecutableResources(const Project& project, std::vector<uint8_t>& image, const std::string& runtimePath,
                            std::string& error);

// The resource group id of the program icon and the ids of the version and
// manifest resources in the runtime.
static const uint32_t kProgramIconGroup = 101;
static const uint32_t kVersionId = 1;
static const uint32_t kManifestId = 1;
