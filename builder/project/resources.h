// The [resources] section of the project file: what the package carries for
// the setup's own use (format/resource_layout.h), and its writer.
//
//   [resources]
//   plugin = "plugin.dll"            # the plug-in DLL (compressed)
//   uninstaller = "uninstall.exe"    # the uninstaller program (compressed)
//   image_library = "jpeg.dll"       # JPGToBMP & co. (compressed)
//   music_library = "mp3.dll"        # MP3Init & co. (compressed)
//   music = "theme.mp3"              # background music (raw)
//   background = "back.jpg"          # a JPEG (raw) or a bitmap
//   background_storage = "compressed"  # bitmap only: "compressed" or "plain"
//   fonts = ["setup.ttf"]            # setup fonts (compressed)
//   slideshow = ["<SetupDir>\\1.bmp"]  # picture names (placeholders allowed)
//   substitutions = [[101, 201]]     # image id -> replacement id pairs
//   downloader = "fetch.exe"         # runs the downloads of [[prerequisite]] (compressed)
//   [[resources.bitmap]]             # id = 101, file = "logo.bmp" (compressed)
//
// Every bitmap is read with the setup's reader and stored in its plain form
// (project/bitmap_rewrite.h); the page templates are [[wizard.page]]
// (project/wizard.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/fields.h"
#include "project/toc_model.h"

typedef std::vector<uint8_t> Bytes;
struct Project;
struct PackageWriter;

struct BitmapModel {
    uint32_t id = 0;
    std::string file;
    Bytes data;  // the plain form (project/bitmap_rewrite.h)
};

// What a [[prerequisite]] brings beside its table-of-contents record: the
// installer file it carries (delivery "run" with `file`) or the SHA-256 a
// download must have. One per record, in the same order.
struct PrerequisiteCarry {
    std::string file;             // resolved path; empty when none
    std::vector<uint8_t> sha256;  // 32 bytes for a download, else empty
};

struct ResourcesModel {
    std::string plugin, uninstaller, imageLibrary, musicLibrary, music, background;
    std::string downloader;  // the program that fetches prerequisite downloads
    std::vector<PrerequisiteCarry> prerequisites;
    bool backgroundPlain = false;
    Bytes backgroundBitmap;  // a bitmap background in its plain form; empty for a JPEG
    // "FILE:LINE:COL: " of a JPEG background, which needs an image library
    // (the build's default one when the project names none).
    std::string jpegBackgroundWhere;
    std::vector<std::string> fonts;
    std::vector<std::string> slideshow;  // names as stored (ANSI)
    std::vector<uint32_t> substitutions;  // words, in pairs
    std::vector<BitmapModel> bitmaps;
};

// The [resources] key of the top level.
KeySpec ResourcesTopLevelKey();
// A file key of `f`: the path resolved against the project folder; it must
// name an existing, non-empty file ("" when the key is absent or refused).
std::string ProjectFileKey(Fields& f, const Project& project, const char* key);
// Reads [resources] of `root` into project.resources; file names are
// resolved against the project folder and must exist.
void ReadResourcesSection(const toml::table& root, Project& project, Problem& problem);
// A file key of `f`: the path resolved against the project folder; it must
// name an existing, non-empty file (else a problem). "" when absent.
std::string ProjectFileKey(Fields& f, const Project& p, const char* key);
// Appends the carried-program table of the prerequisites (the downloader,
// each record's installer and SHA-256) and sets header words 72 and 76.
// False with `error` when a file cannot be read.
bool AppendPrerequisitePrograms(PackageWriter& w, const Project& project, std::string& error);
// The stored table for the given item places (tests): the downloader's
// offset and size, then per record offset, size and digest.
struct CarriedPlace {
    uint32_t offset = 0, size = 0;
};
Bytes PrerequisiteTableBytes(CarriedPlace downloader, const std::vector<CarriedPlace>& installers,
                             const std::vector<PrerequisiteCarry>& carry);
// Appends every resource and sets its header words. False with `error` when
// a file cannot be read.
// imageLibrary and musicLibrary: the files to carry (empty: none), as
// ChooseMediaLibraries picked them.
bool AppendResources(PackageWriter& w, const Project& project, const std::string& imageLibrary,
                     const std::string& musicLibrary, std::string& error);
// The stored form of one page record (shared with the tests).
Bytes PageRecordBytes(const Bytes& templateBytes, uint32_t type, bool showOnce, const MaybeCondition& condition);
