/*
 * Picks the wording for a message: the log's text when it has one, else the built-in English, then
 * fills in the product name. One index selects from both sources, so they must share the same
 * order. The tables are constant and no state is kept between calls.
 */
#include "uninstaller/uninstall_texts.h"

#include "format/uninstall_log.h"

namespace {

// Positions follow the UninstallText values; inserting a line mid-table would shift every later
// message.
const char* const kBuiltIn[ulog::kPageTextCount] = {
    "Do you want to remove %s and all of its components from your computer?",
    "%s Uninstall",
    "Removing %s from your computer...",
    "%s was removed from your computer.",
    "These items could not be removed:",
    "The uninstall information is missing or damaged. Nothing was removed.",
    "Some files are in use. They will be removed when the computer restarts.",
    "Removing files...",
    "Removing registry entries...",
    "Removing folders...",
    "Updating shared files and restoring backups...",
    "Yes",
    "Cancel",
};

}  // namespace

const char kUntitled[] = "Uninstall";

const char* BuiltInUninstallText(int32_t index) {
    if (index < 0 || index >= (int32_t)ulog::kPageTextCount) return "";
    return kBuiltIn[index];
}

ByteString UninstallTextFor(const UninstallerPageParts* parts, int32_t index, const char* product) {
    ByteString text;
    // Without a log there is no product name for the title.
    if (index == kTextTitle && !parts && (!product || !*product)) return ByteString(kUntitled);
    // The range test comes before the array access; an index outside it ends up as "".
    if (parts && index >= 0 && index < (int32_t)ulog::kPageTextCount && parts->texts[index].Length)
        text = parts->texts[index];
    else
        text.Assign(BuiltInUninstallText(index));
    // A text from the log is the package's: its NUL bytes would cut it short.
    uint32_t nul = text.FindByte(0, 0);
    if (nul != kNotFound) text.Resize(nul);
    // An empty product turns "%s Uninstall" into " Uninstall", hence the early return above.
    text.Replace("%s", product ? product : "", 0, text.Length, true);
    return text;
}
