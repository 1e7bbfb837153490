// The build-options slot of the runtime and the uninstaller images
// (format/package_layout.h, buildopts), and the executable settings of the
// project that fill it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// [options] deployment_exit_codes (project_toc.cpp).
// [product] icon, description, copyright and [options] execution_level:
// the setup executable's resources (executable_resources.cpp).
struct ExecutableSettings {
    bool deploymentExitCodes = false;
    std::string icon;            // .ico path as written, relative to the project folder
    std::string description;     // FileDescription; "<name> Setup" when empty
    std::string copyright;       // LegalCopyright
    std::string executionLevel;  // "admin" (default), "highest", "user"
    bool levelGiven = false;
    uint32_t BuildFlags() const;
};

// The offset of the slot's marker in `image`: -1 when it is missing, -2 when
// it occurs more than once (the slot cannot be told apart).
int64_t FindBuildOptionSlot(const std::vector<uint8_t>& image);
// Sets the slot's flags word in `image` (named `what` in errors). Flags 0 on
// an image without the slot change nothing; otherwise a missing or doubled
// slot is an error. A PE checksum that is set is computed again.
bool SetBuildOptions(std::vector<uint8_t>& image, uint32_t flags, const std::string& what, std::string& error);
// The flags of the slot, or -1 without one (for inspect).
int64_t ReadBuildOptions(const std::vector<uint8_t>& image);

// The PE checksum of `image` with its own checksum field taken as 0 (the
// image's "CheckSum" of the optional header); false when it is no PE file.
bool PeChecksum(const std::vector<uint8_t>& image, uint32_t& fieldOffset, uint32_t& sum);
