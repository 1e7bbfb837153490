// Fuzz target: any bytes as a whole setup file. The locator reads the tail
// and the header, ReadToc loads, unseals and parses the table of contents,
// and the first two language sets are loaded: every step must stop at the
// end of the file (or its own data) and report a damaged package, never
// read past it or allocate from an unchecked count.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "foundation/state/setup_state.h"
#include "package/language_set.h"
#include "package/toc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_Setup.Silent = 1;
    std::string path = fuzzfiles::Write("setup.exe", data, size);
    g_Setup.ExePath.Assign(path.c_str());
    g_Setup.PackageHeader.Resize(0);
    ClearToc();
    if (ReadToc() == kTocOk) {
        LoadLanguageSet(0);
        LoadLanguageSet(1);
    }
    ClearToc();
    g_Setup.PackageHeader.Resize(0);
    return 0;
}
