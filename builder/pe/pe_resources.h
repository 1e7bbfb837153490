// The resource section of a PE32 image: read into a tree, changed, and
// written back as a new .rsrc (the builder's copy of the runtime gets the
// product's icon, version resource and manifest this way).
//
// The tree has the system's three levels: type, name, language. Keys are
// numbers or UTF-16 names; each level is kept in the order the loader
// searches (names first, sorted without case; then numbers ascending).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> ResBytes;

struct ResKey {
    bool named = false;
    uint32_t id = 0;
    std::u16string name;
};

struct ResLeaf {      // one language of one resource
    uint32_t language = 0;
    uint32_t codePage = 0;
    ResBytes data;
};
struct ResName {
    ResKey key;
    std::vector<ResLeaf> languages;
};
struct ResType {
    ResKey key;
    std::vector<ResName> names;
};
struct ResTree {
    std::vector<ResType> types;
    // The resource with numeric type and name (first language), or null.
    ResLeaf* Find(uint32_t type, uint32_t name);
    // Replaces every language of type/name by one leaf (adds it when absent).
    void Put(uint32_t type, uint32_t name, uint32_t language, ResBytes data);
    // Removes type/name; false when it was not there.
    bool Remove(uint32_t type, uint32_t name);
    // The numeric names of a type.
    std::vector<uint32_t> Ids(uint32_t type) const;
};

enum : uint32_t { kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16, kRtManifest = 24 };

// Reads the resource section of `image` (data directory 2). False with
// `error` set when the image is no PE32 file or the directory is damaged
// (every offset is checked). An image without resources gives an empty tree.
bool ReadResources(const ResBytes& image, ResTree& tree, std::string& error);

// The bytes of a resource section for `tree`, placed at `rva`.
ResBytes WriteResourceSection(const ResTree& tree, uint32_t rva);

// Replaces the image's resources with `tree`: the .rsrc section gets the
// new bytes at its own address; sections after it (only .reloc is allowed
// there) move up behind it; section sizes, data directories 2 and 5,
// SizeOfImage, SizeOfInitializedData and a checksum that is set are fixed.
// The image must end with its last section (nothing appended yet).
bool ReplaceResources(ResBytes& image, const ResTree& tree, std::string& error);

// ---------------------------------------------------------------- contents
// An .ico file turned into RT_ICON images and the group directory that
// names them (ids from `firstId`). False with `error` (the reason) when the
// bytes are no valid icon file.
bool IconGroupFromIco(const ResBytes& ico, uint32_t firstId, std::vector<ResBytes>& images, ResBytes& group,
                      std::string& error);
// Sets icon group `groupId`: removes the icons the old group named, adds the
// new images and the group (language of the old group, else 0).
bool SetIcon(ResTree& tree, uint32_t groupId, const ResBytes& ico, std::string& error);

struct VersionStrings {
    std::string productName, version, company, description, copyright;  // UTF-8
};
// "1.2.3.4" (missing parts 0, non-digits end a part) as the two words of
// VS_FIXEDFILEINFO.
void ParseVersionNumber(const std::string& text, uint32_t& ms, uint32_t& ls);
// A VS_VERSIONINFO block: fixed info from the version, a StringFileInfo
// table 040904B0 (CompanyName, FileDescription, FileVersion, LegalCopyright,
// ProductName, ProductVersion; empty ones left out) and the translation
// 0x0409/1200.
ResBytes BuildVersionInfo(const VersionStrings& s);

// "admin", "highest", "user" to the manifest's level; null for another text.
const char* ExecutionLevelName(const std::string& option);
// The manifest text with requestedExecutionLevel `level` (an existing one
// replaced, else a trustInfo block added before "</assembly>"). False when
// the text has no "</assembly>".
bool SetExecutionLevel(std::string& manifest, const char* level);

// The strings of a VS_VERSIONINFO block's first StringFileInfo table, as
// (key, value) in UTF-8 (ASCII keys); false when the block is damaged.
bool ReadVersionStrings(const ResBytes& block, std::vector<std::pair<std::string, std::string>>& out);
// The level attribute of requestedExecutionLevel, or "" when none.
std::string ExecutionLevelOf(const std::string& manifest);
