// Test fixture: runs a program and writes its full 32-bit exit code.
//
//   exit_code.exe OUTFILE PROGRAM [ARGS...]
//
// Starts everything after OUTFILE as one command line (the rest of its own
// command line as it stands, quotes included), waits for it and writes the
// exit code in decimal to OUTFILE. A Unix shell sees only the low 8 bits of
// a Wine program's exit code; deployment exit codes (1602, 1603, 3010) need
// all of them. Exit code 0 when the program ran, 2 when it could not start
// or OUTFILE could not be written.
#include <windows.h>

#include <cstdio>

// The command line after the first `skip` arguments (quoted or not).
static const char* After(const char* line, int skip) {
    for (int i = 0; i < skip; i++) {
        while (*line == ' ' || *line == '\t') line++;
        bool quoted = false;
        while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
            if (*line == '"') quoted = !quoted;
            line++;
        }
    }
    while (*line == ' ' || *line == '\t') line++;
    return line;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exit_code OUTFILE PROGRAM [ARGS...]\n");
        return 2;
    }
    char command[32768];
    lstrcpynA(command, After(GetCommandLineA(), 2), sizeof(command));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "exit_code: cannot start %s (error %lu)\n", command, GetLastError());
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(pi.hProcess, &code)) return 2;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    FILE* f = std::fopen(argv[1], "w");
    if (!f) return 2;
    std::fprintf(f, "%lu\n", code);
    return std::fclose(f) == 0 ? 0 : 2;
}
