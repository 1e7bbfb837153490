// Host stand-ins for the message box and the exit path, so that the portable
// readers link into host tools and tests. A message goes to standard error;
// the answer is always the silent one.
#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "foundation/setup_state.h"

int32_t ShowMessage(WindowHandle, const char* text, const char* title, uint32_t style) {
    if (!g_Setup.Silent) std::fprintf(stderr, "[%s] %s\n", MessageTitle(title), text ? text : "");
    return SilentAnswer(style);
}

void FatalError(const char* text) {
    std::fprintf(stderr, "fatal: %s\n", FatalErrorText(text));
    ExitSetup(1);
}

void ExitSetup(int) {
    if (g_Setup.CodecOutput) {
        FileClose(g_Setup.CodecOutput);
        g_Setup.CodecOutput = nullptr;
    }
    std::exit((int)ExitCodeFor(false)); }
