// Texts of the file phase, composed in the order the questions are built.
#include "engine/files/file_messages.h"

#include "foundation/state/setup_state.h"

const char* const kMsgInstallFailure = "Failure while trying to install file ";
const char* const kMsgDamagedEntry = "The installation package is damaged: file entry %d of %d cannot be read.";
const char* const kMsgNoWritePrivilege =
    "You don't have write privilege to directory '%s'. Please have your system administrator (or "
    "other user with higher privileges) install this software.";

namespace {

// One message number with its English text; FileMessage searches the table by number, so the order
// of rows doesn't matter.
struct Fallback {
    int n;
    const char* text;
};

// The runtime's own wording, used when the language set leaves an entry empty.
const Fallback kFallbacks[] = {
    {kMsgDescriptionLabel, "Description:"},
    {kMsgVersionLabel, "version"},
    {kMsgInstallingStatus, "Installing"},
    {kMsgFileExists, "The file %s already exists."},
    {kMsgKeepQuestion, "Do you want to keep the existing file?"},
    {kMsgLanguageTitle, "Language conflict"},
    {kMsgLanguages, "The existing file is in %s, the new file is in %s."},
    {kMsgExistingOlder, "The existing file is older than the file being installed."},
    {kMsgExistingSame, "The existing file has the same version as the file being installed."},
    {kMsgExistingNewer, "The existing file is newer than the file being installed."},
    {kMsgFileInUse,
     "The file %s is in use by another program. Close that program and choose Retry, or choose "
     "Cancel to skip this file."},
};

}  // namespace

// A number without a row falls back to an empty string rather than null, so callers can append or
// fill the fallback directly.
const char* FileMessage(int n) {
    const char* fallback = "";
    for (const Fallback& f : kFallbacks)
        if (f.n == n) fallback = f.text;
    return g_Setup.Message(n, fallback);
}

// Only `format` is scanned, so a "%s" inside an argument, such as a path, is copied literally.
// There is no escape: "%%s" gives a percent sign followed by the argument.
void FillTexts(ByteString& out, const char* format, const char* const* args, int count) {
    if (!format) return;
    int next = 0;
    for (const char* p = format; *p; p++) {
        if (p[0] == '%' && p[1] == 's') {
            // A null or absent argument adds nothing, but the index still advances so later
            // arguments keep their places: "%s, %s" with {null, "B"} gives ", B".
            if (next < count && args[next]) out.Append(args[next]);
            next++;
            // Steps over the 's'; the loop's own increment steps over the '%'.
            p++;
        } else {
            out.AppendByte((uint8_t)*p);
        }
    }
}

static void FillOne(ByteString& out, const char* format, const char* arg) { FillTexts(out, format, &arg, 1); }

ByteString FormatEntryVersion(uint32_t ms, uint32_t ls) {
    int32_t major = (int32_t)(ms >> 16), minor = (int32_t)(ms & 0xFFFF);
    int32_t build = (int32_t)(ls >> 16), revision = (int32_t)(ls & 0xFFFF);
    ByteString s;
    if (major) s.Format("%d.%d.%d.%d", major, minor, build, revision);
    else if (minor) s.Format("%d.%d.%d", minor, build, revision);
    else if (build) s.Format("%d.%d", build, revision);
    else s.Format("%d", revision);
    return s;
}

// Only the sign of cmp matters.
const char* ComparisonText(int32_t cmp) {
    if (cmp < 0) return FileMessage(kMsgExistingOlder);
    if (cmp == 0) return FileMessage(kMsgExistingSame);
    return FileMessage(kMsgExistingNewer);
}

// The newer-file text is fixed here, with no cmp to choose it, so the caller must pass
// withNewerText only when that statement holds.
ByteString BuildShortQuestion(const char* path, bool withNewerText) {
    ByteString s;
    FillOne(s, FileMessage(kMsgFileExists), path);
    s.Append("\r\n");
    if (withNewerText) {
        s.Append(FileMessage(kMsgExistingNewer));
        s.Append("\r\n");
    }
    s.Append(FileMessage(kMsgKeepQuestion));
    return s;
}

ByteString BuildVersionQuestion(const char* path, int32_t cmp, const char* description, uint32_t entryMS,
                                uint32_t entryLS) {
    ByteString s;
    FillOne(s, FileMessage(kMsgFileExists), path);
    // Language-set texts go in as arguments and never as the format, so a stray '%' in a package's
    // text is not taken as a directive.
    s.Format("\r\n%s\r\n%s", ComparisonText(cmp), FileMessage(kMsgKeepQuestion));
    bool hasVersion = entryMS != 0 || entryLS != 0;
    bool hasDescription = description && description[0];
    // Together with the line break that opens each detail line, this makes one blank line between
    // the question and the details.
    if (hasDescription || hasVersion) s.Append("\r\n");
    if (hasDescription) s.Format("\r\n%s %s", FileMessage(kMsgDescriptionLabel), description);
    if (hasVersion) {
        ByteString label(FileMessage(kMsgVersionLabel));
        // Message 53 may be lower case, but here it starts a line: "version" becomes "Version".
        // Only a to z are changed, so other bytes, including the lead bytes of multibyte
        // characters, stay intact; the length test covers an empty label.
        if (label.Length && label.Data[0] >= 'a' && label.Data[0] <= 'z') label.Data[0] -= 'a' - 'A';
        s.Format("\r\n%s", label.CStr());
        s.Append(": ");
        s.Append(FormatEntryVersion(entryMS, entryLS));
    }
    return s;
}

ByteString BuildLanguageQuestion(const char* path, int32_t cmp, const char* existingLanguage,
                                 const char* entryLanguage, const char* description) {
    ByteString s(FileMessage(kMsgLanguageTitle));
    s.Append(":\r\n");
    FillOne(s, FileMessage(kMsgFileExists), path);
    s.Append("\r\n");
    s.Append(ComparisonText(cmp));
    s.Append("\r\n");
    // The order must match message 116: the existing file's language fills the first "%s", the
    // entry's the second.
    const char* names[2] = {existingLanguage, entryLanguage};
    FillTexts(s, FileMessage(kMsgLanguages), names, 2);
    s.Append("\r\n");
    s.Append(FileMessage(kMsgKeepQuestion));
    // The description comes last, after a blank line, and is left out when null or empty.
    if (description && description[0]) s.Format("\r\n\r\n%s %s", FileMessage(kMsgDescriptionLabel), description);
    return s;
}

ByteString BuildFileInUseQuestion(const char* path) {
    ByteString s;
    FillOne(s, FileMessage(kMsgFileInUse), path);
    return s;
}

// The path is appended rather than formatted, so percent signs in it show unchanged.
ByteString BuildInstallingStatus(const char* path) {
    ByteString s(FileMessage(kMsgInstallingStatus));
    s.AppendByte(' ');
    s.Append(path);
    return s;
}
