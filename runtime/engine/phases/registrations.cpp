// Portable rules of the registrations and file operations.
#include "engine/phases/registrations.h"

#include "text/variables.h"

// Decides from a path's last four characters how a file is registered and whether it is a font,
// and builds the text that lists failed registrations.
const char* const kRegistrationFailedFallback = "The following files could not be registered:";

int32_t RegistrationKind(const ByteString& path) {
    if (path.Length < 4) return kRegisterInProcess;
    // "C:\a.tlb" becomes ".TLB" and matches the first row below.
    ByteString tail = path.Mid(path.Length - 4, 4);
    tail.ToUpper();
    static const struct {
        const char* extension;
        int32_t kind;
    } kKinds[] = {{".TLB", kRegisterTypeLibrary}, {".OLB", kRegisterTypeLibrary}, {".EXE", kRegisterLocalServer}};
    for (const auto& k : kKinds)
        if (tail.Equals(k.extension, true)) return k.kind;
    return kRegisterInProcess;
}

void ComposeRegistrationFailure(const char* base, const ByteString& failures, ByteString& out) {
    out.Assign(base ? base : "");
    ReplaceNewlineEscape(out);
    out.Append("\n");
    // Added after the replacement, so the paths themselves stay as they are.
    out.Append(failures);
}

bool IsFontDestination(const ByteString& destination) {
    // Shorter text would take Length - 4 below zero.
    if (destination.Length < 4) return false;
    ByteString tail = destination.Mid(destination.Length - 4, 4);
    tail.ToUpper();
    return tail.Equals(".TTF", true);
}
