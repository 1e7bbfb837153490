// The UninstallerPageBlock: the uninstaller's own wizard page (the package's
// page record of type 14) with its texts and images, carried in front of the
// log text (format/uninstall_log.h).
#pragma once

#include <cstdint>

#include "format/uninstall_log.h"
#include "foundation/byte_string.h"
#include "foundation/ptr_array.h"

struct PageImage {
    uint32_t id = 0;
    ByteString data;
};

struct UninstallerPageParts {
    uint32_t languageId = 0;
    ByteString texts[ulog::kPageTextCount];  // by index: entries 164..174, 7, 5
    ByteString pageTemplate;                 // the dialog template as stored
    PtrArray images;                         // owned PageImage*, template order

    UninstallerPageParts() = default;
    ~UninstallerPageParts();
    UninstallerPageParts(const UninstallerPageParts&) = delete;
    UninstallerPageParts& operator=(const UninstallerPageParts&) = delete;
    // Appends an image unless one with that id is stored already. 1 added, 0 not.
    int32_t AddImage(uint32_t id, const ByteString& data);
};

// Appends the block for `parts`.
void AppendUninstallerPageBlock(ByteString& out, const UninstallerPageParts& parts);
// Parses a whole block (magic to its end). 1 on success; -1 when a field runs
// past the block or a size disagrees with its content (damaged log).
int32_t ParseUninstallerPageBlock(const ByteString& block, UninstallerPageParts& parts);
// The length of the page block at the start of a log body: 0 when the body
// does not start with '\'; kNotFound when it announces more bytes than the
// body has.
uint32_t PageBlockLength(const ByteString& body);

// Gathers the uninstaller's page from the package: the type-14 page record's
// template, the language-set texts and the images its controls show. False
// when the package has no such page or its template cannot be parsed. The
// page records and the template reader live with the wizard, above this
// floor: the gathering is the collector the setup installs at start-up
// (SetUninstallerPageCollector); without one there is no page.
bool CollectUninstallerPage(UninstallerPageParts& parts);
typedef bool (*UninstallerPageCollector)(UninstallerPageParts& parts);
// Installs the collector; returns the one it replaces (null: none).
UninstallerPageCollector SetUninstallerPageCollector(UninstallerPageCollector collector);
// Appends the block when CollectUninstallerPage succeeds, else nothing.
void BuildUninstallerPageBlock(ByteString& out);
