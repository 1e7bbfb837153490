// [license] and [readme] of the project file: the texts the license and
// readme pages show, one file per language (RTF or plain text).
//
//   [license]
//   file = "license.rtf"      # the text for every language without its own (language id 0)
//   plain_text = false        # default: plain when no file starts with "{\rtf"
//   [[license.text]]
//   language = 0x0407         # a language id of one of the project's [[languages]]
//   file = "lizenz.rtf"
//
// Plain texts are stored in Windows-1252 with CR LF line ends (a UTF-8
// file is converted); RTF files are stored as they are. The plain-text
// setting is the option bit the pages read (kOptLicensePlainText,
// kOptReadmePlainText), so [options] license_plain_text / readme_plain_text
// set the same bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/fields.h"

typedef std::vector<uint8_t> Bytes;
struct Project;

struct PageTextEntry {
    uint32_t language = 0;  // 0: any language
    Bytes bytes;            // as stored
    std::string file;       // the file it came from
};

struct PageTextModel {
    bool given = false;      // the section is in the project
    bool plainText = false;  // the texts are plain text (the option bit)
    std::vector<PageTextEntry> entries;  // in stored order: the language texts first, then the one for any language
};

// The [license] and [readme] keys of the top level.
std::vector<KeySpec> PageTextTopLevelKeys();
// Reads [license] and [readme] of `root` into project.license and
// project.readme and sets or clears their plain-text option bits; needs the
// language sets read. False with the problem set.
bool ReadPageTextSections(const toml::table& root, Project& project, Problem& problem);
// A text file's bytes as stored: plain text converted (a UTF-8 byte-order
// mark dropped, valid UTF-8 to Windows-1252, lone LF to CR LF), RTF as it
// is. False with `reason` when a plain UTF-8 text holds a character
// Windows-1252 lacks.
bool StoredPageText(const Bytes& file, bool plainText, Bytes& out, std::string& reason);
// True when `file` starts with "{\rtf".
bool LooksLikeRtf(const Bytes& file);
