// wintree: reads and drives the windows of another program in the same
// Wine prefix and display, for the GUI tests of the wizard.
//
//   wintree dump     [SELECT]
//   wintree wait     SELECT [--timeout MS]          (default 10000)
//   wintree get      SELECT CONTROL [--field NAME] [--timeout MS]
//   wintree click    SELECT CONTROL [--timeout MS]
//   wintree settext  SELECT CONTROL [--timeout MS] TEXT
//   wintree send     SELECT CONTROL [--post] [--timeout MS] MSG WPARAM LPARAM
//   wintree close    SELECT [--timeout MS]
//   wintree items    SELECT CONTROL [--timeout MS]
//
// SELECT picks top-level windows: --class NAME and --title TEXT (exact;
// only visible windows count; without either, every visible top-level
// window). CONTROL picks one control among their descendants: --control ID
// and/or --text TEXT (exact window text); a control found twice is an error
// (narrow SELECT). IDs and message numbers are decimal or 0x hex. wait
// needs SELECT or CONTROL, close needs SELECT.
//
// dump prints one tab-separated line per visible top-level window (matching
// SELECT) and per descendant control, in z-order, children depth first:
//   kind  hwnd  parent  id  class  text  visible  enabled  checked  screen  relative
// kind is "window" or "control"; parent is the parent window of a control
// and the owner of a top-level window (0x0 for none); id is "-" for a
// top-level window; text is the WM_GETTEXT text in UTF-8 with \\ \t \n \r
// and other control characters as \xNN escaped; visible and enabled are 0/1
// (visible: IsWindowVisible, so a hidden parent hides its children);
// checked is BM_GETCHECK (0, 1, 2) for class Button and "-" otherwise;
// screen is the window rectangle "left,top,right,bottom" in screen
// coordinates; relative is the same rectangle in the parent's client
// coordinates (a top-level window: the owner's client coordinates, or the
// screen without an owner). get prints the control's line, or with --field
// one column by its name (text, checked, visible, enabled, class, id, hwnd,
// screen, relative).
//
// wait succeeds once a visible window matching SELECT exists and, with
// CONTROL, holds a visible control matching it. The other commands retry
// finding their target until --timeout (default 0: one attempt).
//
// click needs a visible, enabled control (what a user could click; hidden
// controls do not count, a disabled one is refused):
// a control of class Button gets BM_CLICK, so it behaves as under the mouse
// (an auto check box toggles, the parent gets BN_CLICKED, the button takes
// the focus); any other control makes its parent receive WM_COMMAND with
// BN_CLICKED from it. Both are sent without waiting for the handler (which
// may open a modal box); the tool then waits up to 5 s until the target's
// thread has handled it or entered a modal loop. settext sends WM_SETTEXT
// (the edit's parent sees EN_CHANGE). send sends MSG with the two numbers
// and prints the result (--post: posts it and prints nothing). close posts
// WM_CLOSE to the first matching top-level window. items prints the items of
// a list box (class ListBox), one line each, escaped as dump's text.
//
// "--" ends the options (a TEXT that starts with "--").
//
// Exit codes: 0 done, 1 no such window or control (or disabled, hidden,
// ambiguous, timed out: a line on stderr says which), 2 bad command line.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const UINT kMessageTimeout = 5000;

struct Options {
    std::wstring command;
    const wchar_t* windowClass = nullptr;
    const wchar_t* title = nullptr;
    bool hasControl = false;
    int controlId = 0;
    const wchar_t* controlText = nullptr;
    const wchar_t* field = nullptr;
    long timeout = -1;
    bool post = false;
    std::vector<const wchar_t*> rest;  // positional arguments after the command
};

// Prints a usage error and returns 2.
int Usage(const char* why) {
    std::fprintf(stderr, "wintree: %s\nusage: wintree dump|wait|get|click|settext|send|close "
                         "[--class NAME] [--title TEXT] [--control ID] [--text TEXT] [--field NAME] "
                         "[--timeout MS] [--post] [ARGS]\n", why);
    return 2;
}

// Parses a decimal or 0x number, the whole argument; false when it is not one.
bool ParseNumber(const wchar_t* s, long long* out) {
    wchar_t* end = nullptr;
    if (!s || !*s) return false;
    *out = std::wcstoll(s, &end, 0);
    return *end == 0;
}

// UTF-16 to UTF-8.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
    return s;
}

// The text as one field of a tab-separated line.
std::string Escape(const std::wstring& w) {
    std::string in = Utf8(w), out;
    for (unsigned char c : in) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof(buf), "\\x%02x", c);
                out += buf;
            } else {
                out += (char)c;
            }
        }
    }
    return out;
}

std::wstring ClassOf(HWND w) {
    wchar_t buf[256] = L"";
    GetClassNameW(w, buf, 256);
    return buf;
}

// The window's text through WM_GETTEXT (an edit's typed text, not only the
// caption the system keeps); the kept caption when the owner does not answer.
std::wstring TextOf(HWND w) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeout, &len)) {
        wchar_t buf[1024] = L"";
        GetWindowTextW(w, buf, 1024);
        return buf;
    }
    std::vector<wchar_t> buf(len + 2, 0);
    DWORD_PTR got = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, (WPARAM)(len + 1), (LPARAM)buf.data(), SMTO_ABORTIFHUNG, kMessageTimeout,
                        &got);
    return std::wstring(buf.data());
}

std::string Handle(HWND w) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "0x%lx", (unsigned long)(ULONG_PTR)w);
    return buf;
}

std::string Rect(const RECT& r) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    return buf;
}

// The columns of one dump line, by name (the order of kColumns).
struct Line {
    std::string kind, hwnd, parent, id, cls, text, visible, enabled, checked, screen, relative;
};
struct Column {
    const char* name;
    std::string Line::*field;
};
const Column kColumns[] = {
    {"kind", &Line::kind},       {"hwnd", &Line::hwnd},     {"parent", &Line::parent},
    {"id", &Line::id},           {"class", &Line::cls},     {"text", &Line::text},
    {"visible", &Line::visible}, {"enabled", &Line::enabled}, {"checked", &Line::checked},
    {"screen", &Line::screen},   {"relative", &Line::relative},
};

// Describes window w (a top-level window when topLevel).
Line Describe(HWND w, bool topLevel) {
    Line l;
    HWND parent = topLevel ? GetWindow(w, GW_OWNER) : GetAncestor(w, GA_PARENT);
    std::wstring cls = ClassOf(w);
    l.kind = topLevel ? "window" : "control";
    l.hwnd = Handle(w);
    l.parent = Handle(parent);
    l.id = topLevel ? "-" : std::to_string(GetDlgCtrlID(w));
    l.cls = Escape(cls);
    l.text = Escape(TextOf(w));
    l.visible = IsWindowVisible(w) ? "1" : "0";
    l.enabled = IsWindowEnabled(w) ? "1" : "0";
    l.checked = "-";
    if (!topLevel && _wcsicmp(cls.c_str(), L"Button") == 0) {
        DWORD_PTR state = 0;
        if (SendMessageTimeoutW(w, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeout, &state))
            l.checked = std::to_string((unsigned)state);
    }
    RECT r = {0, 0, 0, 0};
    GetWindowRect(w, &r);
    l.screen = Rect(r);
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, (POINT*)&r, 2);
    l.relative = Rect(r);
    return l;
}

void Print(const Line& l) {
    std::string out;
    for (const Column& c : kColumns) {
        if (!out.empty()) out += '\t';
        out += l.*c.field;
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The visible top-level windows matching the class and title, in z-order.
struct TopSearch {
    const Options* o;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitTop(HWND w, LPARAM p) {
    TopSearch* s = (TopSearch*)p;
    if (!IsWindowVisible(w)) return TRUE;
    if (s->o->windowClass && ClassOf(w) != s->o->windowClass) return TRUE;
    if (s->o->title && TextOf(w) != s->o->title) return TRUE;
    s->found.push_back(w);
    return TRUE;
}

std::vector<HWND> TopWindows(const Options& o) {
    TopSearch s = {&o, {}};
    EnumWindows(VisitTop, (LPARAM)&s);
    return s.found;
}

BOOL CALLBACK VisitChild(HWND w, LPARAM p) {
    ((std::vector<HWND>*)p)->push_back(w);
    return TRUE;
}

std::vector<HWND> Descendants(HWND top) {
    std::vector<HWND> all;
    EnumChildWindows(top, VisitChild, (LPARAM)&all);
    return all;
}

bool ControlMatches(const Options& o, HWND c) {
    if (o.hasControl && GetDlgCtrlID(c) != o.controlId) return false;
    if (o.controlText && TextOf(c) != o.controlText) return false;
    return true;
}

// What a search found: the windows, the controls, and why it failed.
struct Target {
    HWND window = nullptr;
    HWND control = nullptr;
    std::string why;
};

std::string Wanted(const Options& o) {
    std::string s = "window";
    if (o.windowClass) s += " of class \"" + Utf8(o.windowClass) + "\"";
    if (o.title) s += " titled \"" + Utf8(o.title) + "\"";
    return s;
}

std::string WantedControl(const Options& o) {
    std::string s = "control";
    if (o.hasControl) s += " " + std::to_string(o.controlId);
    if (o.controlText) s += " with text \"" + Utf8(o.controlText) + "\"";
    return s;
}

// One attempt: the first matching window, and with a control selector the
// one matching control among all matching windows (two are ambiguous).
// needVisible: only visible controls count; needUsable: the control must be enabled.
bool FindOnce(const Options& o, bool wantControl, bool needVisible, bool needUsable, Target* t) {
    std::vector<HWND> tops = TopWindows(o);
    if (tops.empty()) {
        t->why = "no visible " + Wanted(o);
        return false;
    }
    t->window = tops[0];
    if (!wantControl) return true;
    std::vector<HWND> matches;
    std::vector<HWND> owners;
    for (HWND top : tops)
        for (HWND c : Descendants(top))
            if (ControlMatches(o, c) && (!needVisible || IsWindowVisible(c))) {
                matches.push_back(c);
                owners.push_back(top);
            }
    if (matches.empty()) {
        t->why = "no " + std::string(needVisible ? "visible " : "") + WantedControl(o) + " in any visible " +
                 Wanted(o);
        return false;
    }
    if (matches.size() > 1) {
        t->why = std::to_string(matches.size()) + " controls match " + WantedControl(o) + " (first " +
                 Handle(matches[0]) + ", second " + Handle(matches[1]) + "); narrow --class/--title/--text";
        return false;
    }
    t->control = matches[0];
    t->window = owners[0];
    if (needUsable && !IsWindowEnabled(t->control)) {
        t->why = WantedControl(o) + " is disabled";
        return false;
    }
    return true;
}

// Retries FindOnce until the options' time limit (default defaultMs).
bool Find(const Options& o, long defaultMs, bool wantControl, bool needVisible, bool needUsable, Target* t) {
    long limit = o.timeout >= 0 ? o.timeout : defaultMs;
    DWORD start = GetTickCount();
    for (;;) {
        *t = Target();
        if (FindOnce(o, wantControl, needVisible, needUsable, t)) return true;
        if ((long)(GetTickCount() - start) >= limit) break;
        Sleep(50);
    }
    if (limit > 0) t->why += " (after " + std::to_string(limit) + " ms)";
    return false;
}

int Failed(const Options& o, const Target& t) {
    std::fprintf(stderr, "wintree %s: %s\n", Utf8(o.command).c_str(), t.why.c_str());
    return 1;
}

// Waits until the thread of w has handled what was sent to it before (or
// entered a modal loop, which handles sent messages too).
bool Settle(HWND w) {
    DWORD_PTR ignored;
    return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeout, &ignored) != 0;
}

int Dump(const Options& o) {
    for (HWND top : TopWindows(o)) {
        Print(Describe(top, true));
        for (HWND c : Descendants(top)) Print(Describe(c, false));
    }
    return 0;
}

int Wait(const Options& o) {
    Target t;
    bool wantControl = o.hasControl || o.controlText;
    if (!Find(o, 10000, wantControl, true, false, &t)) return Failed(o, t);
    return 0;
}

int Get(const Options& o) {
    Target t;
    if (!Find(o, 0, true, false, false, &t)) return Failed(o, t);
    Line l = Describe(t.control, false);
    if (!o.field) {
        Print(l);
        return 0;
    }
    for (const Column& c : kColumns)
        if (Utf8(o.field) == c.name) {
            std::string v = l.*c.field + "\n";
            std::fwrite(v.data(), 1, v.size(), stdout);
            return 0;
        }
    return Usage("unknown --field");
}

int Click(const Options& o) {
    Target t;
    if (!Find(o, 0, true, true, true, &t)) return Failed(o, t);
    BOOL sent;
    if (_wcsicmp(ClassOf(t.control).c_str(), L"Button") == 0) {
        sent = SendNotifyMessageW(t.control, BM_CLICK, 0, 0);
    } else {
        HWND parent = GetAncestor(t.control, GA_PARENT);
        sent = SendNotifyMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(t.control), BN_CLICKED),
                                  (LPARAM)t.control);
    }
    if (!sent) {
        t.why = "the click could not be sent (error " + std::to_string(GetLastError()) + ")";
        return Failed(o, t);
    }
    if (!Settle(t.control)) {
        t.why = "the click was sent but the program did not handle it within 5 s";
        return Failed(o, t);
    }
    return 0;
}

int SetText(const Options& o) {
    if (o.rest.size() != 1) return Usage("settext needs one TEXT");
    Target t;
    if (!Find(o, 0, true, false, false, &t)) return Failed(o, t);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(t.control, WM_SETTEXT, 0, (LPARAM)o.rest[0], SMTO_ABORTIFHUNG, kMessageTimeout,
                             &result) || !result) {
        t.why = "WM_SETTEXT failed";
        return Failed(o, t);
    }
    return 0;
}

int Send(const Options& o) {
    long long msg, wp, lp;
    if (o.rest.size() != 3 || !ParseNumber(o.rest[0], &msg) || !ParseNumber(o.rest[1], &wp) ||
        !ParseNumber(o.rest[2], &lp))
        return Usage("send needs three numbers: MSG WPARAM LPARAM");
    Target t;
    if (!Find(o, 0, true, false, false, &t)) return Failed(o, t);
    if (o.post) {
        if (PostMessageW(t.control, (UINT)msg, (WPARAM)wp, (LPARAM)lp)) return 0;
        t.why = "PostMessage failed";
        return Failed(o, t);
    }
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(t.control, (UINT)msg, (WPARAM)wp, (LPARAM)lp, SMTO_ABORTIFHUNG, kMessageTimeout,
                             &result)) {
        t.why = "the message was not handled within 5 s";
        return Failed(o, t);
    }
    std::printf("%ld\n", (long)(LONG_PTR)result);
    return 0;
}

int Items(const Options& o) {
    Target t;
    if (!Find(o, 0, true, false, false, &t)) return Failed(o, t);
    if (_wcsicmp(ClassOf(t.control).c_str(), L"ListBox") != 0) {
        t.why = "the control is not a list box";
        return Failed(o, t);
    }
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(t.control, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeout, &count) ||
        (LONG_PTR)count < 0) {
        t.why = "LB_GETCOUNT failed";
        return Failed(o, t);
    }
    std::string out;
    for (LONG_PTR i = 0; i < (LONG_PTR)count; i++) {
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(t.control, LB_GETTEXTLEN, (WPARAM)i, 0, SMTO_ABORTIFHUNG, kMessageTimeout,
                                 &length) || (LONG_PTR)length < 0) {
            t.why = "LB_GETTEXTLEN failed for item " + std::to_string(i);
            return Failed(o, t);
        }
        std::wstring item((size_t)length + 1, L'\0');
        DWORD_PTR got = 0;
        if (!SendMessageTimeoutW(t.control, LB_GETTEXT, (WPARAM)i, (LPARAM)&item[0], SMTO_ABORTIFHUNG,
                                 kMessageTimeout, &got) || (LONG_PTR)got < 0 || got > length) {
            t.why = "LB_GETTEXT failed for item " + std::to_string(i);
            return Failed(o, t);
        }
        item.resize((size_t)got);
        out += Escape(item) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int Close(const Options& o) {
    Target t;
    if (!Find(o, 0, false, false, false, &t)) return Failed(o, t);
    if (!PostMessageW(t.window, WM_CLOSE, 0, 0)) {
        t.why = "PostMessage failed";
        return Failed(o, t);
    }
    return 0;
}

struct Command {
    const wchar_t* name;
    int (*run)(const Options&);
    bool needsWindow;   // --class or --title required
    bool needsControl;  // --control or --text required
};
const Command kCommands[] = {
    {L"dump", Dump, false, false},        {L"wait", Wait, false, false},     {L"get", Get, false, true},
    {L"click", Click, false, true},       {L"settext", SetText, false, true}, {L"send", Send, false, true},
    {L"close", Close, true, false},       {L"items", Items, false, true},
};

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" line ends, UTF-8 bytes as they are
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return Usage("no command");
    Options o;
    o.command = argv[1];
    bool optionsEnd = false;  // after "--" every argument is positional
    for (int i = 2; i < argc; ++i) {
        std::wstring a = argv[i];
        bool hasValue = i + 1 < argc;
        long long n;
        if (optionsEnd) {
            o.rest.push_back(argv[i]);
        } else if (a == L"--") {
            optionsEnd = true;
        } else if (a == L"--post") {
            o.post = true;
        } else if (a == L"--class" || a == L"--title" || a == L"--text" || a == L"--field" ||
                   a == L"--control" || a == L"--timeout") {
            if (!hasValue) return Usage("an option lacks its value");
            const wchar_t* v = argv[++i];
            if (a == L"--class") o.windowClass = v;
            else if (a == L"--title") o.title = v;
            else if (a == L"--text") o.controlText = v;
            else if (a == L"--field") o.field = v;
            else if (!ParseNumber(v, &n) || (a == L"--timeout" && n < 0)) return Usage("not a number");
            else if (a == L"--control") { o.hasControl = true; o.controlId = (int)n; }
            else o.timeout = (long)n;
        } else if (a.size() > 2 && a.compare(0, 2, L"--") == 0) {
            return Usage("unknown option");
        } else {
            o.rest.push_back(argv[i]);
        }
    }
    for (const Command& c : kCommands) {
        if (o.command != c.name) continue;
        if (c.needsWindow && !o.windowClass && !o.title) return Usage("give --class or --title");
        if (c.needsControl && !o.hasControl && !o.controlText) return Usage("give --control or --text");
        if (c.run == Wait && !o.windowClass && !o.title && !o.hasControl && !o.controlText)
            return Usage("wait needs something to wait for");
        if (c.run != SetText && c.run != Send && !o.rest.empty()) return Usage("unexpected argument");
        return c.run(o);
    }
    return Usage("unknown command");
}
