// The version rules of update packages and the texts of this check.
#include "update/previous_install.h"

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"

// Decides whether an installed version may be updated and tells the user why when it may not.
// CheckVersionRange and CheckVersionList take the version found on the system, hand it with the
// settings in g_Setup.Toc to their comparison function, and turn a refusal into a message box. The
// comparisons show nothing themselves and answer with one of three results. The refusal texts go
// through MessageFromVariable, so a package can supply its own wording as long as it fits the
// arguments.
const char* const kMsgAlreadyInstalled =
    "%s is already installed on your system. It is highly recommended to uninstall the application before "
    "re-installing. Do you want to uninstall %s before re-installing?";
const char* const kMsgNotRemoved = "The installation was not removed. Do you still want to re-install?";
const char* const kMsgUpdateAlreadyInstalled =
    "This update updates to version %s which is already installed on your system.";
const char* const kMsgUpdateAlreadyInstalledList =
    "This update updates to version %s which is already installed on your system";
// Filled by position with the lowest version, the update's version and the installed one; a
// rewording must keep that order.
const char* const kMsgCannotUpdateRange =
    "This update supports updates from version %s up to version %s. You have version %s and it cannot be "
    "updated by this program.";
const char* const kMsgCannotUpdateList =
    "This update supports updates from version(s) %s. You have currently version %s and it cannot be updated "
    "by this program.";
const char* const kMsgUpdateTargetMissing =
    "%s installation couldn't be found. Try re-installing the application before running update.";
const char* const kMsgDirNotFound = "Couldn't read destination directory from registry. Aborting";
const char* const kMsgUninstallerNotFound = "Couldn't find uninstaller. Previous installation was not removed!";
const char* const kMsgUninstallerNotStarted = "Couldn't launch uninstaller. Previous installation was not removed!";

const char* MessageFromVariable(const char* variable, const char* builtIn, int args) {
    const char* text = GetVariableText(variable);
    if (!text) return builtIn;
    int directives = 0;
    for (const char* p = text; *p; p++) {
        if (*p != '%') continue;
        // At the end of the text p[1] is the terminator, so a final '%' is refused without reading
        // past it. With args 1, "Version %s" passes and "100% of %s" gives the built-in text.
        if (p[1] != 's') return builtIn;  // a number or a stray '%' would take an argument it is not given
        directives++;
        p++;
    }
    // Fewer directives than arguments are accepted; one more would make Format read an argument
    // that was not passed.
    return directives <= args ? text : builtIn;
}

int32_t CompareVersionRange(const ByteString& installed, const ByteString& lowest, const ByteString& target) {
    if (installed.Equals(target, true)) return kVersionAlreadyInstalled;
    uint32_t n = installed.Length;
    if (lowest.Length < n) n = lowest.Length;
    if (target.Length < n) n = target.Length;
    // Each flag records that an earlier byte has settled that side, after which later bytes no
    // longer count for it. With 1.5 installed, lowest 1.2 and target 2.0, the first byte sets
    // belowTarget, the third sets aboveLowest, and the version is supported.
    bool aboveLowest = false, belowTarget = false;
    for (uint32_t k = 0; k < n; k++) {
        int8_t i = (int8_t)installed.Data[k], f = (int8_t)lowest.Data[k], t = (int8_t)target.Data[k];
        if (i < f && !aboveLowest) return kVersionNotSupported;
        if (i > f) aboveLowest = true;
        if (i > t && !belowTarget) return kVersionNotSupported;
        if (i < t) belowTarget = true;
    }
    if (belowTarget) return kVersionSupported;
    // Here the compared bytes all equal the target's, so length decides: 2.0.1 against target 2.0
    // is refused as newer, while 2.0 against target 2.0.1 with lowest 1.0 is accepted.
    if (installed.Length > target.Length) return kVersionNotSupported;
    return installed.Length >= lowest.Length ? kVersionSupported : kVersionNotSupported;
}

int32_t MatchVersionList(ByteString& list, const ByteString& installed, const ByteString& target,
                         ByteString& display) {
    display.Clear();
    // Looked up before the loop, because the bars are erased along with the items and none is left
    // when the last item comes up.
    bool hadBar = list.FindByte('|', 0) != kNotFound;
    bool alreadyInstalled = false;
    bool first = true;
    while (list.Length) {
        if (!first) display.Append(", ");
        first = false;
        uint32_t bar = list.FindByte('|', 0);
        bool last = bar == kNotFound;
        ByteString item = list.Mid(0, last ? list.Length : bar);
        if (last && hadBar) {
            // A bar in the list means an item came before this one, so the ", " just appended is
            // there to cut: "1.0|1.1|1.2" is shown as "1.0, 1.1 and 1.2".
            display.Resize(display.Length - 2);
            display.Append(" and ");
        }
        display.Append(item);
        list.Erase(0, last ? list.Length : bar + 1);
        // A listed version is supported even when it equals the target. This return leaves display
        // incomplete, so it is fit for a message only after a failed match.
        if (item.Equals(installed, true)) return kVersionSupported;
        // Only noted here, since a later item may still match.
        if (target.Equals(installed, true)) alreadyInstalled = true;
    }
    return alreadyInstalled ? kVersionAlreadyInstalled : kVersionNotSupported;
}

bool CheckVersionRange(const ByteString& installed) {
    // Under the range rule SupportedVersions is read as one version, the lowest, not as a list.
    ByteString lowest = g_Setup.Toc.SupportedVersions, target = g_Setup.Toc.UpdateVersion, i = installed;
    int32_t r = CompareVersionRange(i, lowest, target);
    if (r == kVersionSupported) return true;
    ByteString text;
    if (r == kVersionAlreadyInstalled) {
        text.Format(MessageFromVariable("<__Internal_UpdateAlreadyInstalled__>", kMsgUpdateAlreadyInstalled, 1),
                    target.CStr());
    } else {
        text.Format(MessageFromVariable("<__Internal_UpdateCannotUpdate1__>", kMsgCannotUpdateRange, 3),
                    lowest.CStr(), target.CStr(), i.CStr());
    }
    ShowMessage(nullptr, text.CStr(), nullptr, kMbOk);
    return false;
}

bool CheckVersionList(const ByteString& installed) {
    ByteString target = g_Setup.Toc.UpdateVersion, i = installed, display;
    // The setting itself is passed, not a copy, so the check uses it up: with "1.0|1.1|1.2" and
    // 1.1 installed, "1.2" remains. A second call would not see the same list.
    int32_t r = MatchVersionList(g_Setup.Toc.SupportedVersions, i, target, display);
    if (r == kVersionSupported) return true;
    ByteString text;
    if (r == kVersionAlreadyInstalled) {
        text.Format(MessageFromVariable("<__Internal_UpdateAlreadyInstalled__>", kMsgUpdateAlreadyInstalledList, 1),
                    target.CStr());
    } else {
        text.Format(MessageFromVariable("<__Internal_UpdateCannotUpdate2__>", kMsgCannotUpdateList, 2),
                    display.CStr(), i.CStr());
    }
    ShowMessage(nullptr, text.CStr(), g_Setup.WindowTitle.CStr(), kMbOk);
    return false;
}
