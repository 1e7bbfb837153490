#include "app/command_line.h"

namespace {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// The first position at or after `from` where `word` (upper case) starts
// a word of its own in the upper-cased `upper`, before `end`: right after a
// blank, or after a blank and a double quote (a program that quotes each
// argument holding blanks passes "/D=C:\Program Files\X" so). *quoted
// tells which. kNotFound when there is none.
uint32_t FindWord(const ByteString& upper, const char* word, uint32_t from, uint32_t end, bool* quoted) {
    for (uint32_t at = upper.Find(word, from, true); at != kNotFound && at < end;
         at = upper.Find(word, at + 1, true)) {
        if (at == 0) continue;
        *quoted = upper.Data[at - 1] == '"' && at >= 2 && IsBlank(upper.Data[at - 2]);
        if (*quoted || IsBlank(upper.Data[at - 1])) return at;
    }
    return kNotFound;
}

}  // namespace

CommandLineSwitches ParseSwitches(const char* commandLine) {
    ByteString line(commandLine ? commandLine : "");
    ByteString upper(line);
    upper.ToUpper();
    CommandLineSwitches s;
    s.Silent = upper.Find("/SILENT", 0, true) != kNotFound;
    s.Revert = upper.Find("/REVERT", 0, true) != kNotFound;

    // The program's own path comes first (quoted when it holds blanks): it
    // is not searched for the administrators' switches.
    uint32_t first = 0;
    if (line.Length && line.Data[0] == '"') {
        first = line.FindByte('"', 1);
        first = first == kNotFound ? line.Length : first + 1;
    } else {
        while (first < line.Length && !IsBlank(line.Data[first])) first++;
    }

    // /D=: the rest of the line.
    uint32_t end = upper.Length;
    bool quoted = false;
    uint32_t d = FindWord(upper, "/D=", first, upper.Length, &quoted);
    if (d != kNotFound) {
        s.HasDestination = true;
        uint32_t start = d + 3;
        uint32_t stop = line.Length;
        while (stop > start && IsBlank(line.Data[stop - 1])) stop--;
        bool inner = !quoted && stop - start >= 2 && line.Data[start] == '"';  // /D="C: b"
        if (inner) start++;
        if ((quoted || inner) && stop > start && line.Data[stop - 1] == '"') stop--;
        s.Destination.AssignBytes(line.Data + start, stop - start);
        end = quoted ? d - 1 : d;
    }

    // /LOG and /LOG=FILE before it; the first one counts.
    for (uint32_t at = FindWord(upper, "/LOG", first, end, &quoted); at != kNotFound;
         at = FindWord(upper, "/LOG", at + 1, end, &quoted)) {
        uint32_t after = at + 4;
        if (after == end || IsBlank(upper.Data[after]) || (quoted && upper.Data[after] == '"')) {
            s.Log = true;
            break;
        }
        if (upper.Data[after] != '=') continue;  // "/LOGS", "/LOGGING": not this switch
        uint32_t start = after + 1, stop;
        if (quoted || (start < end && line.Data[start] == '"')) {
            if (!quoted) start++;  // /LOG="C:\a b.log"; "/LOG=C:\a b.log" starts at once
            stop = start;
            while (stop < end && line.Data[stop] != '"') stop++;
        } else {
            stop = start;
            while (stop < end && !IsBlank(line.Data[stop])) stop++;
        }
        s.Log = true;
        s.LogPath.AssignBytes(line.Data + start, stop - start);
        break;
    }
    return s;
}

ByteString RunLogDefaultPath(const char* tempFolder, const char* exePath) {
    ByteString path(tempFolder ? tempFolder : "");
    if (path.Length && path.Data[path.Length - 1] != '\\') path.AppendByte('\\');
    ByteString exe(exePath ? exePath : "");
    uint32_t slash = exe.FindLast("\\", 0, true);
    uint32_t start = slash == kNotFound ? 0 : slash + 1;
    uint32_t dot = exe.FindLast(".", 0, true);
    uint32_t stop = (dot != kNotFound && dot > start) ? dot : exe.Length;
    if (stop > start) path.AppendBytes(exe.Data + start, stop - start);
    else path.Append("setup");
    path.Append(".log");
    return path;
}
