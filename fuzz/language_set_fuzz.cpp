// Fuzz target: the language-set reader on any bytes. The input is the file
// the header's language offset points into (offset 0): the first byte picks
// the set number (0-3), the rest is the file. The same bytes also go to
// StoreLanguageMessages as an unsealed message text.
#include <cstddef>
#include <cstdint>

#include "format/package_layout.h"
#include "fuzz_files.h"
#include "foundation/state/setup_state.h"
#include "package/language_set.h"
#include "package/toc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    g_Setup.Silent = 1;
    uint32_t index = data[0] & 3;
    std::string path = fuzzfiles::Write("lang.exe", data + 1, size - 1);
    g_Setup.ExePath.Assign(path.c_str());
    g_Setup.PackageHeader.Resize(0);
    g_Setup.PackageHeader.Resize(layout::hdr::kLanguageOffset + 4);  // zeroed: sets start at 0
    LoadLanguageSet(index);
    ByteString text = ByteString::FromBytes(data + 1, (uint32_t)(size - 1));
    StoreLanguageMessages(text);
    g_Setup.PackageHeader.Resize(0);
    ClearToc();  // frees the variable records (<LanguageID>)
    return 0;
}
