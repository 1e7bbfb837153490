// Fuzz target: the uninstall-log reader and the merge on arbitrary bodies,
// and the sealed-log reader on the same bytes as a whole uninstaller file.
#include <cstddef>
#include <cstdint>

#include "foundation/state/setup_state.h"
#include "fuzz_files.h"
#include "uninstall/log_merge.h"
#include "uninstall/log_reader.h"
#include "uninstall/registry_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteString body = ByteString::FromBytes(data, (uint32_t)size);
    {
        UninstallLogData d;
        ParseUninstallLogBody(body, d);
    }
    {
        std::string path = fuzzfiles::Write("uninstall.exe", data, size);
        UninstallLogData d;
        ReadUninstallLog(path.c_str(), d);
    }
    AddLogEntry(g_Setup.Uninstall.fileList, "C:\\f");
    MergeIntoLogBody(body);
    g_Setup.Uninstall.fileList.Clear();
    ClearRegistryTrees();
    return 0;
}
