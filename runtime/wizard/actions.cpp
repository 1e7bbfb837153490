// The wizard actions: which run, their texts, the program command line, and
// the loop that performs them through ActionServices.
#include "wizard/actions.h"

#include "engine/shared/conditions.h"
#include "foundation/errors.h"
#include "foundation/run_log.h"
#include "foundation/state/setup_state.h"
#include "text/variables.h"

namespace {

// Types whose Target or Folder holds a variable name, used as it is.
bool TargetIsName(uint32_t type) { return type == kActionSetVariable; }
bool FolderIsName(uint32_t type) { return type == kActionQuestion || type == kActionInput; }
// Types whose texts are message-box texts (the control-character markers).
bool IsMessageBox(uint32_t type) { return type == kActionMessage || type == kActionQuestion; }

// Null for an empty text (the system calls take "none" as null).
const char* OrNull(ByteString& text) { return text.Length ? text.CStr() : nullptr; }

// ShowMessage with the action's text and caption (the installer title when
// the caption is empty).
int32_t ActionBox(ActionTexts& t, uint32_t style) {
    return ShowMessage(nullptr, t.Target.CStr(), OrNull(t.Parameters), style);
}

}  // namespace

bool ActionDue(const ActionRecord& record, uint32_t phase) {
    return record.Phase == phase && record.Repeat != 0;
}

void CountActionRun(ActionRecord& record) {
    if (record.Repeat != kRepeatUnlimited && record.Repeat != 0) record.Repeat--;
}

void PrepareActionTexts(const ActionRecord& record, ActionTexts& out) {
    out.Target.Assign(record.Target);
    out.Parameters.Assign(record.Parameters);
    out.Folder.Assign(record.Folder);
    if (!TargetIsName(record.Type)) ExpandStandard(out.Target);
    ExpandStandard(out.Parameters);
    if (!FolderIsName(record.Type)) ExpandStandard(out.Folder);
    if (IsMessageBox(record.Type)) {
        ReplaceControlEscapes(out.Target);
        ReplaceControlEscapes(out.Parameters);
    }
}

void ComposeProgramStart(const ActionTexts& texts, ProgramStart& out) {
    out.CommandLine.Clear();
    out.CommandLine.AppendByte('"');
    out.CommandLine.Append(texts.Target);
    out.CommandLine.Append("\" ");
    out.CommandLine.Append(texts.Parameters);
    uint32_t n = out.CommandLine.Length;
    while (n && out.CommandLine.At(n - 1) == ' ') n--;
    out.CommandLine.Resize(n);

    out.WorkingFolder.Clear();
    if (texts.Folder.Length) {
        out.WorkingFolder.Assign(texts.Folder);
    } else {
        uint32_t slash = texts.Target.FindLast("\\", 0, true);
        if (slash != kNotFound) out.WorkingFolder.AssignBytes(texts.Target.Data, slash);
    }
}

const char* ActionVerb(uint32_t type) { return type == kActionExplore ? "explore" : "open"; }

int32_t ProgressState::RunActions(uint32_t phase) {
    for (int32_t i = 0; i < Actions.Count && !Ended; i++) {
        ActionRecord& a = *(ActionRecord*)Actions.At(i);
        if (!ActionDue(a, phase) || !EvaluateConditions(a.Condition)) continue;
        ActionTexts t;
        PrepareActionTexts(a, t);
        switch (a.Type) {
            case kActionMessage:
                ActionBox(t, kMbOk);
                break;
            case kActionQuestion:
                SetVariableNumber(t.Folder.CStr(), ActionBox(t, kMbYesNo) == kIdYes ? 1 : 2);
                break;
            case kActionInput: {
                // A silent setup never blocks on a dialog: the box is not
                // shown and the variable stays as a Cancel leaves it.
                if (g_Setup.Silent) {
                    RunLogLine("input (silent)", t.Target.CStr(), "-> not asked, as if cancelled");
                    break;
                }
                ByteString answer;
                if (Services.InputBox(Window, t.Parameters.CStr(), t.Target.CStr(), answer) == kIdOk)
                    SetVariableText(t.Folder.CStr(), answer.CStr());
                break;
            }
            case kActionSetVariable:
                SetVariableText(t.Target.CStr(), t.Parameters.CStr());
                break;
            case kActionRun: {
                ProgramStart start;
                ComposeProgramStart(t, start);
                Services.RunProgram(start.CommandLine.CStr(), OrNull(start.WorkingFolder));
                break;
            }
            case kActionAbort:
                if ((a.Flags & kActionFinishFirst) && phase != kFinishPhase) {
                    a.Repeat = 0;
                    RunActions(kFinishPhase);
                }
                if (!Ended) Services.Abort();
                Ended = true;
                return 1;
            default:  // 0 to 3 and every type above 9
                if (a.Type != kActionOpen) Window = nullptr;
                Services.Shell(Window, ActionVerb(a.Type), t.Target.CStr(), OrNull(t.Parameters), OrNull(t.Folder));
                break;
        }
        CountActionRun(a);
    }
    return 1;
}
