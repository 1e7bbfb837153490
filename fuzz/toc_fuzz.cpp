// Fuzz target: any bytes as an unsealed table of contents, and as a sealed
// block (parsed when both unsealing steps pass). The reader must stop at the end of its data (no read past it, no
// huge allocation from a count) and the sealed layer must not crash.
#include <cstddef>
#include <cstdint>

#include "foundation/state/setup_state.h"
#include "package/toc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_Setup.Silent = 1;
    ClearToc();
    ByteString plain = ByteString::FromBytes(data, (uint32_t)size);
    ParseToc(plain);
    ClearToc();
    ByteString sealed = ByteString::FromBytes(data, (uint32_t)size);
    if (sealed.Unseal() && sealed.Unseal()) {
        ClearToc();
        ParseToc(sealed);
    }
    ClearToc();
    return 0;
}
