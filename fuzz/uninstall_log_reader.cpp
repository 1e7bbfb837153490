// Fuzz target: the uninstall-log reader and the merge on arbitrary bodies.
#include <cstddef>
#include <cstdint>

#include "foundation/setup_state.h"
#include "uninstall/log_merge.h"
#include "uninstall/log_reader.h"
#include "uninstall/registry_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteString body = ByteString::FromBytes(data, (uint32_t)size);
    {
        UninstallLogData d;
        ParseUninstallLogBody(body, d);
    }
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\f");
    MergeIntoLogBody(body);
    g_Setup.Uninstall.fileList.Clear();
    ClearRegistryTrees();
    return 0;
}
