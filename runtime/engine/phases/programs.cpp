// Portable rules of the finish programs and the pending replacements.
#include "engine/phases/programs.h"

#include "foundation/ptr_array.h"
#include "package/toc.h"

// Turns option bits and stored texts into what the end of a setup acts on, without calling the
// system. The option word becomes three yes/no choices, a program text becomes file, folder and
// command line, and a pending buffer becomes paths the caller owns.
const char* const kWaitExternalFallback = "Please wait while the program runs...";

SilentFinish SilentFinishChoices(uint32_t o) {
    auto both = [o](uint32_t a, uint32_t b) { return (o & a) != 0 && (o & b) != 0; };
    return SilentFinish{both(kOptLaunchProgram, kOptLaunchChecked), both(kOptOpenReadme, kOptReadmeChecked),
                        (o & kOptOfferSecondProgram) != 0};
}

void ParseLaunchCommand(const ByteString& text, LaunchCommand& out) {
    bool quoted = text.Length > 0 && text.At(0) == '"';
    if (quoted) {
        uint32_t close = text.FindByte('"', 1);
        // A missing closing quote makes the rest of the text the program file.
        uint32_t end = close == kNotFound ? text.Length : close;
        out.programFile.Assign(text.Mid(1, end - 1));
        out.commandLine.Assign(text);
    } else {
        out.programFile.Assign(text);
        out.commandLine.Format("\"%s\"", ByteString(text).CStr());
    }
    uint32_t slash = out.programFile.FindLast("\\", 0, true);
    // "C:\app.exe" has its last backslash at 2, which gives "C:" here and "C:\" below.
    if (slash != kNotFound && slash > 1)
        out.workingFolder.Assign(out.programFile.Mid(0, slash));
    else
        out.workingFolder.Clear();
    // "C:" alone would name the drive's current folder, not its root.
    if (out.workingFolder.Length == 2 && out.workingFolder.At(1) == ':') out.workingFolder.Append("\\");
}

void SplitPendingPairs(const ByteString& pending, PtrArray& paths) {
    uint32_t start = 0;
    while (start < pending.Length) {
        uint32_t end = pending.FindByte(0, start);
        if (end == kNotFound) end = pending.Length;
        paths.Insert(new ByteString(ByteString::FromBytes(pending.Data + start, end - start)), -1);
        // For A NUL B NUL, start goes 0, 2, 4, so the final NUL adds no empty path.
        start = end + 1;
    }
    if (paths.Count % 2) {
        ByteString* last = (ByteString*)paths.At(paths.Count - 1);
        paths.Remove(last);
        delete last;
    }
}
