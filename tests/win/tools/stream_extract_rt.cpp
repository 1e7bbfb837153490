// Drives the runtime's file-stream reader interactively: every entry of a
// setup's file stream written to a folder (ExtractFileStream), with the
// next-volume dialog and the codec's prompt as an interactive setup shows
// them. The dialogs come from the setup's own resources.
//   stream_extract_rt SETUP.exe FOLDER
// Exit code 1 when every entry was written; ExitSetup's failure code (0)
// when a prompt or the dialog ended the setup; 2 for other failures.
#include <windows.h>

#include "stream/extract_stream.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    g_Setup.ExePath.Assign(argv[1]);
    g_Setup.CurrentVolumePath.Assign(argv[1]);
    g_Setup.ModuleInstance = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!g_Setup.ModuleInstance || LocatePackageIn(argv[1]) != kLocateOk) return 2;
    return ExtractFileStream(argv[2]) >= 0 ? 1 : 2;
}
