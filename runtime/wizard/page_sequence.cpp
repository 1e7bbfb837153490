#include "wizard/page_sequence.h"

#include <cassert>

#include "package/resource_records.h"

namespace {

const PageRecord* Record(const WizardSequence& w, int32_t i) {
    if (i < 0 || i >= w.Pages->Count) return nullptr;
    return (const PageRecord*)w.Pages->At(i);
}

// The records that count for the end: a type-14 record is not shown.
int32_t ShownLimit(const WizardSequence& w) {
    return w.Pages->Count - (HasPageOfType(*w.Pages, kPageUninstaller) ? 1 : 0);
}

void End(WizardSequence& w) {
    w.Ended = true;
    w.Services->endWizard(w.InstallCompleted);
}

// The system-information page with collection on and nothing to show.
bool NothingToReport(const WizardSequence& w, const PageRecord& p) {
    return p.Type == kPageSystemInfo && w.CollectSystemInfo && !w.Services->systemInfoToShow();
}

bool Applies(const WizardSequence& w, const PageRecord& p, bool forward) {
    if (p.ShowOnce && p.Shown) return false;
    if (!w.Services->conditionsMet(p.condition)) return false;
    if (p.Type == kPageComponents && *w.SelectedInstallType != kInstallCustom &&
        (!forward || HasPageOfType(*w.Pages, kPageInstallType)))
        return false;
    return true;
}

void Show(WizardSequence& w, const PageRecord& p) { w.Services->showPage(p.Type); }

// The walk. GoNext and GoBack hand over to each other (a hook that keeps
// the page, a hook that refuses the move back); the walk turns round in
// this loop instead of calling, so that a plug-in that keeps turning it
// cannot grow the stack.
int32_t Walk(WizardSequence& w, bool forward, bool suppress) {
    assert(w.Pages && w.CurrentPageIndex && w.SelectedInstallType && w.Services);
    const WizardServices& s = *w.Services;
    int32_t& index = *w.CurrentPageIndex;
    if (w.Ended) return kWizardEnded;  // nothing is shown after the quit
    for (;;) {
        if (forward) {
            const PageRecord* leftPage = Record(w, index);
            int64_t left = leftPage ? (int64_t)leftPage->Type : -1;
            if (!suppress) {
                if (left > 0) {
                    int32_t r = s.callHook(PageHookFor((uint32_t)left, true), (uint32_t)left);
                    if (r > 0 && left != kPageProgress) {  // the page stays
                        index++;
                        forward = false;
                        suppress = true;
                        continue;
                    }
                } else {
                    s.callHook(kHookStart, 0);
                }
            }
            index++;
            if (index >= ShownLimit(w)) {
                s.destroyClosingPage();
                s.callHook(kHookEntry13, 0);
                End(w);
                return kWizardEnded;
            }
            PageRecord* p = (PageRecord*)w.Pages->At(index);
            suppress = false;  // a record passed over is left with its hook
            if (NothingToReport(w, *p)) continue;
            if ((left == kPageLicense || p->Type == kPageProgress) && !w.PrerequisitesDone) {
                w.PrerequisitesDone = true;
                s.runPrerequisites();
            }
            if (!Applies(w, *p, true)) continue;
            p->Shown = 1;
            Show(w, *p);
            return kWizardShown;
        }

        // backward
        if (index <= 0) {
            const PageRecord* first = Record(w, 0);
            if (!first) return kWizardNoPages;
            Show(w, *first);
            return kWizardShown;
        }
        index--;
        const PageRecord* p = Record(w, index);
        assert(p);
        if (p->Type == kPageProgress) {  // never back onto the progress page
            End(w);
            return kWizardEnded;
        }
        if (!suppress && s.callHook(PageHookFor(p->Type, false), p->Type) == 0) {  // move back refused
            forward = true;
            suppress = true;
            continue;
        }
        suppress = false;
        if (NothingToReport(w, *p) || !Applies(w, *p, false)) continue;
        Show(w, *p);
        return kWizardShown;
    }
}

}  // namespace

WizardHook PageHookFor(uint32_t type, bool forward) {
    if (type >= 1 && type <= 11) return kHookPage;
    if (type == kPageFinish) return forward ? kHookEntry13 : kHookCustom;
    if (type == kPageProgress && forward) return kHookEntry12;
    return kHookCustom;
}

int32_t GoNext(WizardSequence& w, bool suppressHooks) { return Walk(w, true, suppressHooks); }

int32_t GoBack(WizardSequence& w, bool suppressHooks) { return Walk(w, false, suppressHooks); }

int32_t FindPageByType(const PtrArray& pages, uint32_t type) {
    for (int32_t i = 0; i < pages.Count; i++)
        if (((const PageRecord*)pages.At(i))->Type == type) return i;
    return -1;
}

bool HasPageOfType(const PtrArray& pages, uint32_t type) { return FindPageByType(pages, type) >= 0; }

bool IsLastPage(const WizardSequence& w) { return (int64_t)*w.CurrentPageIndex + 1 >= ShownLimit(w); }

bool NextRecordIsProgress(const WizardSequence& w) {
    const PageRecord* next = Record(w, *w.CurrentPageIndex + 1);
    return next && next->Type == kPageProgress;
}

bool ProgressPageAhead(const WizardSequence& w) {
    int32_t progress = FindPageByType(*w.Pages, kPageProgress);
    return progress >= 0 && *w.CurrentPageIndex < progress;
}
