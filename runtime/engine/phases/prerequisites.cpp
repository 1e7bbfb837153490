// The portable part of the prerequisite step: names, command lines, the
// meaning of the answers and the carried-program table.
#include "engine/phases/prerequisites.h"

#include "foundation/errors.h"
#include "format/prerequisite_layout.h"

namespace {

// Indexed by kind, 1 to 5. The first three names end in a space because PrerequisiteComponentText
// appends the required version directly.
const char* const kDisplayNames[] = {"", ".NET Framework ", "Java ", "HTML Help Viewer ",
                                     "Microsoft Data Access Components", "DirectX"};

// The meaning of each answer, by question.
struct ChoiceRow {
    int32_t question, answer;
    PrereqChoice choice;
};
// A "no" depends on the question: it stops the setup when asked to install, but only skips the
// prerequisite when rights are missing.
const ChoiceRow kChoices[] = {
    {kMsgPrereqInstall, kIdYes, kPrereqGoOn},       {kMsgPrereqInstall, kIdNo, kPrereqStop},
    {kMsgPrereqNoRights, kIdYes, kPrereqGoOn},      {kMsgPrereqNoRights, kIdNo, kPrereqSkip},
    {kMsgPrereqNoRights, kIdCancel, kPrereqStop},   {kMsgPrereqNotDownloaded, kIdYes, kPrereqSkip},
    {kMsgPrereqNotDownloaded, kIdNo, kPrereqStop},
};

}  // namespace

const char* PrerequisiteDisplayName(uint32_t kind) { return kind < 6 ? kDisplayNames[kind] : ""; }

// Kind 2 with "1.4" gives "Java 1.4"; a null `required` leaves the bare name.
void PrerequisiteComponentText(uint32_t kind, const char* required, ByteString& out) {
    out.Assign(PrerequisiteDisplayName(kind));
    if (required) out.Append(required);
}

const char* PrerequisiteSwitches(uint32_t kind) {
    if (kind == 3) return " /r:n /q:a";
    if (kind == 4) return " /q:a /c:\"dasetup.exe /q /n\"";
    return "";
}

// The quotes keep a path with spaces in one piece; the switches bring their own leading space.
// Kind 3 with "C:\my files\a.exe" gives "C:\my files\a.exe" /r:n /q:a, the path still quoted.
void PrerequisiteCommandLine(const char* installer, uint32_t kind, ByteString& out) {
    out.Assign("\"");
    out.Append(installer ? installer : "");
    out.Append("\"");
    out.Append(PrerequisiteSwitches(kind));
}

void DownloaderCommandLine(const char* downloader, const char* local, const char* url, const char* program,
                           ByteString& out) {
    const char* parts[] = {"\"", downloader, "\" /download /local \"", local, "\" /url \"", url,
                           "\" /program \"", program, "\""};
    out.Clear();
    // A null part adds nothing but its quotes stay, so a null `url` yields /url "" and the later
    // arguments keep their places.
    for (const char* p : parts) out.Append(p ? p : "");
}

// The administrator flag counts only on the NT family; elsewhere the plain install question is
// asked.
int32_t PrerequisiteQuestion(bool ntFamily, bool administrator) {
    return ntFamily && !administrator ? kMsgPrereqNoRights : kMsgPrereqInstall;
}

PrereqChoice PrerequisiteChoice(int32_t question, int32_t answer) {
    for (const ChoiceRow& r : kChoices)
        if (r.question == question && r.answer == answer) return r.choice;
    return kPrereqStop;  // a closed box or an answer the question does not offer
}

// Sets bit 1 and clears bits 2 and 3, leaving the others alone: 0xD becomes 0x3.
uint32_t OptionsAfterDataAccess(uint32_t options) { return (options | 0x2u) & ~0xCu; }

// The length must match exactly, so a table with trailing bytes is refused as well as a short one.
// The count is bounded before it is multiplied.
bool PrereqTableSound(const ByteString& table, uint32_t count) {
    return count <= layout::prereq::kMaxEntries &&
           table.Length == layout::prereq::kHeadSize + count * layout::prereq::kEntrySize;
}

void PrereqDownloader(const ByteString& table, uint32_t* offset, uint32_t* size) {
    *offset = table.ReadU32BE(0);
    *size = table.ReadU32BE(4);
}

bool PrereqEntry(const ByteString& table, uint32_t index, PrereqItem& out) {
    uint32_t at = layout::prereq::kHeadSize + index * layout::prereq::kEntrySize;
    // The index test comes first, so an `at` that wrapped for a huge index is never used. On
    // false, `out` is untouched.
    if (index >= layout::prereq::kMaxEntries || at + layout::prereq::kEntrySize > table.Length) return false;
    out.Offset = table.ReadU32BE(at);
    out.Size = table.ReadU32BE(at + 4);
    out.HasDigest = false;
    for (uint32_t i = 0; i < 32; i++) {
        out.Digest[i] = table.Data[at + layout::prereq::kDigestAt + i];
        // A digest of 32 zero bytes means none is recorded; one non-zero byte is enough to set
        // HasDigest.
        out.HasDigest = out.HasDigest || out.Digest[i] != 0;
    }
    return true;
}

bool SameDigest(const uint8_t a[32], const uint8_t b[32]) {
    uint8_t diff = 0;
    // Differences are gathered over all 32 bytes with no early exit, so the loop's length does not
    // depend on where the digests differ.
    for (int i = 0; i < 32; i++) diff |= (uint8_t)(a[i] ^ b[i]);
    return diff == 0;
}
