// Phase 6 on the system: quiet folder creation and the run's progress.
#include "engine/phases/run_progress.h"
#include "engine/phases/text_edits.h"
#include "foundation/state/setup_state.h"
#include "fsutil/file_utils.h"
#include "uninstall/kept_files.h"

namespace {
bool CreateQuietly(const char* path) { return CreateDirectoryPath(path, true); }
void Progress(uint32_t percent) { UpdateProgress(percent, 0); }
}  // namespace

bool ApplyTextEdits() {
    static const TextEditHost host = {CreateQuietly, Progress, KeepFileCopy};
    return ApplyTextEditsWith(g_Setup.Toc.TextEdits, host);
}
