/*
 * Finds the log stored behind an uninstaller's executable part and turns it into an
 * UninstallLogData. ReadUninstallLog opens the file, ReadSealedLog locates the body through the
 * size word at the end and takes off both seals, and ParseUninstallLogBody splits the body into
 * page block, head, four line sections and registry trees. Each part is found only from the end of
 * the one before it, so the order of the steps is fixed. The first failure ends the reading with
 * its own code, and the output may then be partly filled.
 */
#include "uninstall/log_reader.h"

#include <cstring>

#include "format/uninstall_log.h"

using namespace ulog;

// The file holds s bytes of executable, the sealed body, then s itself as a little-endian word.
// With a size of 1000 and s = 900 the word is at 996 and the body is the 96 bytes from 900.
int32_t ReadSealedLog(FileHandle f, ByteString& body, uint32_t* executableSize) {
    uint32_t size = FileSize(f);
    if (size < kSizeWordLength) return kLogNoSizeWord;
    uint8_t word[4];
    if (!FileSeek(f, size - kSizeWordLength) || FileRead(f, word, 4) != 4) return kLogCannotOpen;
    uint32_t s = LoadU32LE(word);
    // A larger s would make the unsigned subtraction below wrap to a huge body length.
    if (s > size - kSizeWordLength) return kLogNoSizeWord;
    uint32_t n = size - kSizeWordLength - s;
    body.Resize(0);
    body.Resize(n);
    if (n && (!FileSeek(f, s) || FileRead(f, body.Data, n) != (int32_t)n)) return kLogCannotOpen;
    // Set before the seals are checked, so the caller can have a size here even when the result is
    // a seal error.
    if (executableSize) *executableSize = s;
    if (!body.Unseal()) return kLogOuterSeal;
    if (!body.Unseal()) return kLogInnerSeal;
    if (body.Length < 2) return kLogTooShort;
    return kLogRead;
}

// A key owns its values and subkeys; deleting a subkey runs this destructor again, which frees the
// whole tree.
LoggedKey::~LoggedKey() {
    for (int32_t i = 0; i < values.Count; i++) delete (LoggedValue*)values.At(i);
    for (int32_t i = 0; i < subkeys.Count; i++) delete (LoggedKey*)subkeys.At(i);
    values.Clear();
    subkeys.Clear();
}

namespace {

// Failure is sticky: once ok is false, U32 gives 0 and Name leaves its output alone, so callers
// can read several fields and test ok afterwards. pos never passes b.Length, which keeps the
// subtraction in U32 from wrapping.
struct Reader {
    const ByteString& b;
    uint32_t pos;
    bool ok = true;

    uint32_t U32() {
        if (!ok || b.Length - pos < 4) return ok = false, 0;
        uint32_t v = b.ReadU32BE(pos);
        pos += 4;
        return v;
    }
    void Name(ByteString& out) {
        uint32_t end = ok ? b.FindByte(0, pos) : kNotFound;
        if (end == kNotFound) {
            ok = false;
            return;
        }
        out.AssignBytes(b.Data + pos, end - pos);
        pos = end + 1;
    }
};

// Bounds the recursion of ReadKey, so that a damaged log cannot exhaust the stack. A root is depth
// 0.
const uint32_t kMaxDepth = 512;

// A key is stored as a value count, each value's name and flags, a subkey count, then for each
// subkey its flags, name and own content. A key with neither is eight zero bytes. A count too
// large for the data ends at the first failed read, not after that many rounds.
bool ReadKey(Reader& r, LoggedKey& key, uint32_t depth) {
    if (depth > kMaxDepth) return false;
    uint32_t values = r.U32();
    for (uint32_t i = 0; r.ok && i < values; i++) {
        LoggedValue* v = new LoggedValue;
        r.Name(v->name);
        v->flags = r.U32();
        key.values.Insert(v, -1);
    }
    uint32_t subkeys = r.U32();
    for (uint32_t i = 0; r.ok && i < subkeys; i++) {
        LoggedKey* k = new LoggedKey;
        // Inserted before it is filled, so the parent already owns it if a later read fails.
        key.subkeys.Insert(k, -1);
        k->flags = r.U32();
        r.Name(k->name);
        if (r.ok && !ReadKey(r, *k, depth + 1)) r.ok = false;
    }
    return r.ok;
}

bool StartsWithAt(const ByteString& t, uint32_t pos, const char* s) {
    uint32_t n = (uint32_t)std::strlen(s);
    // The position is tested first because t.Length - pos would wrap for a pos beyond the end.
    return pos <= t.Length && t.Length - pos >= n && std::memcmp(t.Data + pos, s, n) == 0;
}

// The head: product NUL version NUL root NUL CR LF. A head without a root
// field (older logs) gives an empty root. Returns the position after CR LF.
uint32_t ParseHead(const ByteString& t, UninstallLogData& out) {
    uint32_t cr = t.FindByte('\r', 0);
    if (cr == kNotFound || !StartsWithAt(t, cr, kLineEnd)) return kNotFound;
    uint32_t nul1 = t.FindByte(0, 0);
    if (nul1 == kNotFound || nul1 > cr) return kNotFound;
    out.productName.AssignBytes(t.Data, nul1);
    uint32_t nul2 = t.FindByte(0, nul1 + 1);
    // A NUL after the CR belongs to later data, so the version then runs up to the CR and the root
    // stays empty.
    if (nul2 == kNotFound || nul2 > cr) nul2 = cr;
    out.version.AssignBytes(t.Data + nul1 + 1, nul2 - nul1 - 1);
    out.uninstallRoot.Clear();
    if (nul2 < cr) {
        uint32_t nul3 = t.FindByte(0, nul2 + 1);
        if (nul3 == kNotFound || nul3 > cr) nul3 = cr;
        out.uninstallRoot.AssignBytes(t.Data + nul2 + 1, nul3 - nul2 - 1);
    }
    return cr + 2;
}

}  // namespace

int32_t ParseUninstallLogBody(const ByteString& body, UninstallLogData& out) {
    out.body = body;
    if (body.Length < 2) return kLogTooShort;
    uint32_t pageLength = PageBlockLength(body);
    if (pageLength == kNotFound) return kLogDamagedPage;
    out.pageBlock.AssignBytes(body.Data, pageLength);
    if (pageLength && ParseUninstallerPageBlock(out.pageBlock, out.page) != 1) return kLogDamagedPage;
    ByteString t = ByteString::FromBytes(body.Data + pageLength, body.Length - pageLength);

    uint32_t pos = ParseHead(t, out);
    if (pos == kNotFound) return kLogDamagedText;
    for (int s = 0; s < 4; s++) {
        if (!StartsWithAt(t, pos, kSectionHeaders[s])) return kLogDamagedText;
        pos += (uint32_t)std::strlen(kSectionHeaders[s]);
        out.sections[s].Clear();
        // The next section's header ends this one, so an empty section adds no lines. The fourth
        // section stops at the registry header, which is why it can be skipped below without
        // another test.
        while (!StartsWithAt(t, pos, kSectionHeaders[s + 1])) {
            uint32_t end = t.Find(kLineEnd, pos, true);
            if (end == kNotFound) return kLogDamagedText;
            ByteString line = ByteString::FromBytes(t.Data + pos, end - pos);
            // The line is passed on as a C string, which a NUL inside it would cut short.
            if (line.FindByte(0, 0) != kNotFound) return kLogDamagedText;
            AddLogEntry(out.sections[s], line.CStr());
            pos = end + 2;
        }
    }
    pos += (uint32_t)std::strlen(kRegistryHeader);
    out.registryPart.AssignBytes(t.Data + pos, t.Length - pos);
    if (out.registryPart.Length) {
        Reader r{out.registryPart, 0};
        for (uint32_t i = 0; i < kRootCount; i++)
            if (!ReadKey(r, out.roots[i], 0)) return kLogDamagedRegistry;
        // The trees must use up the registry part exactly; bytes left over count as damage. An
        // empty part is accepted and reads no trees.
        if (r.pos != out.registryPart.Length) return kLogDamagedRegistry;
    }
    return kLogRead;
}

int32_t ReadUninstallLog(const char* path, UninstallLogData& out) {
    FileHandle f = FileOpenRead(path);
    if (!f) return kLogCannotOpen;
    ByteString body;
    int32_t r = ReadSealedLog(f, body, &out.executableSize);
    FileClose(f);
    if (r != kLogRead) return r;
    return ParseUninstallLogBody(body, out);
}

const char* LogReadResultText(int32_t result) {
    switch (result) {
        case kLogRead: return "read";
        case kLogCannotOpen: return "the file cannot be read";
        case kLogNoSizeWord: return "no log: the trailing size word does not fit the file";
        case kLogOuterSeal: return "the outer sealed-block check failed";
        case kLogInnerSeal: return "the inner sealed-block check failed";
        case kLogTooShort: return "the log body is shorter than 2 bytes";
        case kLogDamagedPage: return "the page block is damaged";
        case kLogDamagedText: return "the log text is damaged";
        case kLogDamagedRegistry: return "the registry part is damaged";
        default: return "unknown result";
    }
}
