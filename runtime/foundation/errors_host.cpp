// Host stand-ins for the message box and the exit path, so that the portable
// readers link into host tools and tests. A box goes to the message hook, or
// to standard error when none is set; the answer is always the silent one,
// as nobody can press a button on the host.
#include <cstdio>
#include <cstdlib>

#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/file_io.h"
#include "foundation/state/setup_state.h"

static MessageHook g_MessageHook = nullptr;
static int32_t g_MessageAnswer = 0;

int32_t SetMessageAnswer(int32_t answer) {
    int32_t old = g_MessageAnswer;
    g_MessageAnswer = answer;
    return old;
}

MessageHook SetMessageHook(MessageHook hook) {
    MessageHook old = g_MessageHook;
    g_MessageHook = hook;
    return old;
}

int32_t ShowMessage(WindowHandle, const char* text, const char* title, uint32_t style) {
    const char* caption = MessageTitle(title);
    if (!g_Setup.Silent) {
        if (g_MessageHook) g_MessageHook(text ? text : "", caption, style);
        else std::fprintf(stderr, "[%s] %s\n", caption, text ? text : "");
        if (g_MessageAnswer) return g_MessageAnswer;
        return SilentAnswer(style);
    }
    int32_t answer = SilentAnswer(style);
    LogMessageBox(text, answer, true);
    return answer;
}

void FatalError(const char* text) {
    std::fprintf(stderr, "fatal: %s\n", FatalErrorText(text));
    ExitSetup(1);
}

void ExitSetup(int) {
    RunExitHook(ExitCodeFor(false));
    if (g_Setup.CodecOutput) {
        FileClose(g_Setup.CodecOutput);
        g_Setup.CodecOutput = nullptr;
    }
    std::exit((int)ExitCodeFor(false));
}
