// The builder's check of the setup runtime (builder/write/runtime_check.cpp) on
// headers written by hand: the MZ header with e_lfanew at 0x3C, "PE\0\0",
// the COFF header (machine at +4, characteristics at +22), the optional
// header's magic at +24, the marker text somewhere in the file, and the
// package end markers (3E 2D 1C 0B 78 56 34 12) that only a built setup ends
// with. The real runtime passes; the uninstaller does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "write/package_writer.h"
#include "write/runtime_check.h"

namespace {

void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}

// A minimal runtime: PE header at 0x80, an i386 executable, PE32, the marker.
Bytes GoodImage() {
    Bytes b(0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 0x80);
    std::memcpy(&b[0x80], "PE\0\0", 4);
    Put16(b, 0x84, 0x14C);    // Machine: i386
    Put16(b, 0x96, 0x0102);   // Characteristics: executable image, 32-bit machine
    Put16(b, 0x98, 0x10B);    // optional header Magic: PE32
    const char marker[] = "Zelvan setup runtime 1";
    std::memcpy(&b[0x180], marker, sizeof(marker) - 1);
    return b;
}

TEST(RuntimeCheck, HandWrittenHeaders) {
    struct Case {
        const char* name;
        void (*change)(Bytes&);
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {"a minimal runtime", [](Bytes&) {}, nullptr},
        {"no MZ", [](Bytes& b) { b[1] = 'X'; }, "no MZ header"},
        {"a text file", [](Bytes& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n'}); }, "no MZ header"},
        {"e_lfanew past the end", [](Bytes& b) { Put32(b, 0x3C, 0x1F0); }, "no PE header"},
        {"e_lfanew wrapping", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }, "no PE header"},
        {"PE header inside the MZ header",
         [](Bytes& b) {
             Put32(b, 0x3C, 0x10);
             std::memcpy(&b[0x10], "PE\0\0", 4);
             Put16(b, 0x14, 0x14C);
             Put16(b, 0x26, 0x0102);
             Put16(b, 0x28, 0x10B);
         },
         "no PE header"},
        {"no PE signature", [](Bytes& b) { b[0x81] = 'F'; }, "no PE header"},
        {"x86-64 machine", [](Bytes& b) { Put16(b, 0x84, 0x8664); }, "not a 32-bit x86 executable"},
        {"PE32+ magic", [](Bytes& b) { Put16(b, 0x98, 0x20B); }, "not a 32-bit x86 executable"},
        {"a DLL", [](Bytes& b) { Put16(b, 0x96, 0x2102); }, "a DLL"},
        {"no marker", [](Bytes& b) { b[0x180] = 'z'; }, "not the setup runtime"},
        {"marker cut at the end of the file", [](Bytes& b) { b.resize(0x180 + 10); }, "not the setup runtime"},
        {"a built setup (end markers)",
         [](Bytes& b) {
             b.resize(b.size() + 8);
             Put32(b, b.size() - 8, 0x0B1C2D3Eu);
             Put32(b, b.size() - 4, 0x12345678u);
         },
         "a built setup"},
    };
    for (const Case& c : cases) {
        Bytes image = GoodImage();
        c.change(image);
        std::string error;
        bool ok = CheckSetupRuntime("rt.exe", image, error);
        if (!c.problem) {
            EXPECT_TRUE(ok) << c.name << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(error.find("rt.exe: "), 0u) << c.name << ": " << error;
            EXPECT_NE(error.find(c.problem), std::string::npos) << c.name << ": " << error;
        }
    }
}

// The programs of build/win: the runtime carries the marker, the
// uninstaller is refused.
TEST(RuntimeCheck, RealRuntimeAndUninstaller) {
    std::string dir = std::string(ZELVAN_SOURCE_DIR) + "/build/win/";
    if (const char* env = std::getenv("ZELVAN_RUNTIME")) {
        dir = env;
        dir = dir.substr(0, dir.find_last_of('/') + 1);
    }
    Bytes runtime, uninstaller;
    ASSERT_TRUE(ReadWholeFile(dir + "zelvan-setup.exe", runtime)) << dir;
    ASSERT_TRUE(ReadWholeFile(dir + "zelvan-uninstall.exe", uninstaller)) << dir;
    std::string error;
    EXPECT_TRUE(CheckSetupRuntime("zelvan-setup.exe", runtime, error)) << error;
    EXPECT_FALSE(CheckSetupRuntime("zelvan-uninstall.exe", uninstaller, error));
    EXPECT_NE(error.find("not the setup runtime"), std::string::npos) << error;
}

}  // namespace
