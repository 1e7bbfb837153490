// DecompressToFile: files, output windows, progress and the error prompt
// around ExpandMember.
#include "stream/decompress.h"

#include "codec/crc32.h"
#include "codec/member.h"
#include "foundation/system_text.h"
#include "stream/file_progress.h"
#include "stream/file_stream.h"
#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"

namespace {

const uint32_t kProgressStep = 33792;

struct Fallback {
    int32_t message;
    const char* text;
};
const Fallback kFallbacks[] = {
    {154, "An error occurred while expanding a file: %s.\nDo you want to continue?"},
    {155, "CRC mismatch"},
    {156, "invalid compression method"},
    {158, "invalid data"},
    {160, "out of memory"},
    {161, "read error"},
    {162, "write error"},
};

// In silent mode nobody can answer: a damaged stream, a read error of the
// package or a failed write ends the setup (No), so that the run is rolled
// back and ends with the failure code instead of reporting a truncated or
// wrong file as installed.
int32_t DefaultPrompt(const char* text) {
    if (g_Setup.Silent) {
        LogMessageBox(text, kIdNo, true);
        return kIdNo;
    }
    return ShowMessage(ActivePromptOwner(), text, nullptr, kMbYesNo);
}
CodecPromptFn g_Prompt = DefaultPrompt;

// Message 154 with its first "%s" replaced by the specific text. The
// package's text is never used as a printf format.
ByteString PromptText(int32_t message, uint32_t systemCode) {
    ByteString text(g_Setup.Message(154, CodecMessageFallback(154)));
    const char* specific = g_Setup.Message(message, CodecMessageFallback(message));
    uint32_t at = text.Find("%s", 0, true);
    if (at != kNotFound) {
        text.Erase(at, 2);
        text.Insert(specific, at);
    }
    ByteString system;
    if ((message == kProblemRead || message == kProblemWrite) && systemCode && SystemErrorText(systemCode, system)) {
        text.Append(" (");
        text.Append(system);
        text.Append(")");
    }
    return text;
}

void Prompt(int32_t message, uint32_t systemCode) {
    ByteString text = PromptText(message, systemCode);
    if (g_Prompt(text.CStr()) == kIdNo) {
        g_Setup.EndReason = kEndCancelled;
        ExitSetup(1);
    }
}

struct Call {
    FileHandle source;
    FileHandle destination;
    ExpandedOutput* out;  // null: not wanted
};

uint32_t Refill(void* context, uint8_t* buffer, uint32_t capacity) {
    Call* c = (Call*)context;
    uint32_t n = 0;
    ReadPackageChunk(&c->source, buffer, capacity, &n);
    return n;
}

void Write(void* context, const uint8_t* data, uint32_t count) {
    Call* c = (Call*)context;
    int32_t n = FileWrite(c->destination, data, count);
    if (c->out) {
        if (n > 0) c->out->crc = Crc32Update(c->out->crc, data, (uint32_t)n);
        if (n > 0) c->out->size += (uint32_t)n;
        if (n != (int32_t)count) c->out->problem = true;
    }
    if (n != (int32_t)count) Prompt(kProblemWrite, n < 0 ? FileLastError() : 0);
    if (n > 0) g_Setup.FileBytesWritten += (uint32_t)n;
    SetupState& s = g_Setup;
    if (s.InstallingFiles && (int32_t)(s.FileBytesWritten - kProgressStep) > (int32_t)s.FileBytesReported) {
        ReportFileProgress(s.FileBytesWritten - s.FileBytesReported);
        s.FileBytesReported = s.FileBytesWritten;
    }
}

void Problem(void* context, int32_t message) {
    Call* c = (Call*)context;
    if (c->out) c->out->problem = true;
    Prompt(message, message == kProblemRead ? LastChunkError() : 0);
}

}  // namespace

const char* CodecMessageFallback(int32_t message) {
    for (const Fallback& f : kFallbacks)
        if (f.message == message) return f.text;
    return "";
}

CodecPromptFn SetCodecPrompt(CodecPromptFn prompt) {
    CodecPromptFn old = g_Prompt;
    g_Prompt = prompt ? prompt : DefaultPrompt;
    return old;
}

namespace {

// Expands the member at `offset` of the opened source into the opened
// destination; the source variable follows the volume changes. Returns the
// codec's result.
int32_t Expand(Call& c, uint32_t offset) {
    StartChunkReads(c.source, offset);
    void* published = g_Setup.CodecOutput;
    g_Setup.CodecOutput = c.destination;

    MemberIo io;
    io.context = &c;
    io.refill = Refill;
    io.write = Write;
    io.problem = Problem;
    int32_t result = ExpandMember(CodecState(), io);
    EndChunkReads();

    g_Setup.CodecOutput = published;
    ClosePackageFile(c.source);
    return result;
}

}  // namespace

int32_t DecompressToFile(const char* source, const char* destination, uint32_t offset, uint32_t) {
    return DecompressToFileChecked(source, destination, offset, nullptr);
}

int32_t DecompressToFileChecked(const char* source, const char* destination, uint32_t offset,
                                ExpandedOutput* out) {
    if (out) *out = ExpandedOutput();
    Call c;
    c.out = out;
    c.source = OpenPackageFile(source);
    if (!c.source) return kDecompressNoSource;
    c.destination = FileCreate(destination, true);
    if (!c.destination) {
        ClosePackageFile(c.source);
        return kDecompressNoDestination;
    }
    int32_t result = Expand(c, offset);  // publishes the destination while it writes
    FileClose(c.destination);
    return result;
}

int32_t DecompressIntoFile(FileHandle source, FileHandle destination, uint32_t offset) {
    Call c;
    c.out = nullptr;
    c.source = source;
    if (!c.source) return kDecompressNoSource;
    c.destination = destination;
    return Expand(c, offset);
}
