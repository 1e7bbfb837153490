// The builder's uninstaller item: every package carries the uninstaller
// beside the runtime (header words 168 and 172, one gzip member), unless
// the project says none or names another one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "test_files.h"

namespace {

// The result of one Build call. When ok is false, error says why and Build has returned before
// filling the rest, so size and offset are still 0 and image is empty.
struct Built {
    bool ok = false;
    std::string error;
    uint32_t size = 0, offset = 0;
    Bytes image;
};

class UninstallerItem : public ::testing::Test {
  protected:
    TempDir dir;
    std::string runtime;
    // The runtime is a 1024-byte file, "MZ" and 1022 NULs. The offset check in the first test
    // relies on that length, so change both together.
    void SetUp() override {
        runtime = dir.path + "/zelvan-setup.exe";
        std::ofstream(runtime, std::ios::binary) << std::string("MZ") + std::string(1022, '\0');
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path + "/" + name, std::ios::binary) << bytes;
    }
    // Writes the project text, loads it, builds out.exe beside it and copies the uninstaller's
    // size and offset out of the package header. A negative level leaves the project's own setting
    // alone. Both files are overwritten each time, so one test may build repeatedly.
    Built Build(const std::string& projectText, int level = -1) {
        Built b;
        Put("p.toml", projectText);
        Project p;
        std::string out = dir.path + "/out.exe";
        b.ok = LoadProject(dir.path + "/p.toml", p, b.error);
        if (b.ok && level >= 0) p.fileData.level = level;  // as --level N
        // A failed load skips the build, so its error text stays as it is.
        b.ok = b.ok && BuildSetup(p, runtime, out, b.error);
        if (!b.ok) return b;
        // Must come before the two header reads, which take their words from the global g_Setup.
        // The values go into b because the next build changes that global.
        EXPECT_EQ(LocatePackageIn(out.c_str()), kLocateOk);
        b.size = g_Setup.PackageHeader.ReadU32BE(layout::hdr::kUninstallerSize);
        b.offset = g_Setup.PackageHeader.ReadU32BE(layout::hdr::kUninstallerOffset);
        b.image = ReadFile(out);
        return b;
    }
    // The stored item expanded as one gzip member.
    static std::string Expand(const Built& b) {
        // One operand is widened to 64 bits first, as a 32-bit sum of offset and size could wrap
        // and pass the check.
        EXPECT_LE((uint64_t)b.offset + b.size, b.image.size());
        z_stream z = {};
        // For zlib, 15 is the largest window and the added 16 accepts only a gzip wrapper, so a
        // bare zlib stream would fail here.
        EXPECT_EQ(inflateInit2(&z, 16 + 15), Z_OK);
        // One inflate call must fit everything, so a test program over 1 MiB would need a larger
        // buffer.
        std::string out(1 << 20, '\0');
        z.next_in = (Bytef*)b.image.data() + b.offset;
        z.avail_in = b.size;
        z.next_out = (Bytef*)&out[0];
        z.avail_out = (uInt)out.size();
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(z.avail_in, 0u) << "the item is exactly one member";
        out.resize(z.total_out);
        inflateEnd(&z);
        return out;
    }
};

const char kProject[] = "[product]\nname = \"P\"\n";

TEST_F(UninstallerItem, TheUninstallerBesideTheRuntimeByDefault) {
    std::string program = "MZ the uninstaller " + std::string(5000, 'u');
    Put("zelvan-uninstall.exe", program);
    Built b = Build(kProject);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_NE(b.size, 0u);
    EXPECT_GE(b.offset, 1024u);  // after the runtime
    EXPECT_EQ(Expand(b), program);
}

// The files' level does not reach the uninstaller: it is compressed at the
// best level whatever --level says (stored at level 0 it would be larger
// than the program).
TEST_F(UninstallerItem, CompressedAtTheBestLevelWhateverTheFilesLevel) {
    std::string program = "MZ";
    // A fixed seed gives the same bytes on each run: 20000 letters from a to g, with the phrase at
    // i = 0, 61, 122 and so on.
    for (uint32_t i = 0, x = 7; i < 20000; i++) {
        x = x * 1103515245u + 12345u;
        program += (char)('a' + (x >> 16) % 7);
        if (i % 61 == 0) program += " the uninstaller's repeated text ";
    }
    Put("zelvan-uninstall.exe", program);
    uint32_t sizes[3] = {};
    const int levels[3] = {0, 6, 12};
    for (int i = 0; i < 3; i++) {
        Built b = Build(kProject, levels[i]);
        ASSERT_TRUE(b.ok) << b.error;
        EXPECT_EQ(Expand(b), program) << "level " << levels[i];
        sizes[i] = b.size;
    }
    // The program is 30826 bytes, so the item must stay below 15413.
    EXPECT_LT(sizes[0], program.size() / 2);
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[1], sizes[2]);
}

TEST_F(UninstallerItem, NoneWithNoUninstaller) {
    // The file is there, so the zeros below come from the option and not from a missing program.
    Put("zelvan-uninstall.exe", "MZ the uninstaller");
    Built b = Build(std::string(kProject) + "[options]\nno_uninstaller = true\n");
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.size, 0u);
    EXPECT_EQ(b.offset, 0u);
}

TEST_F(UninstallerItem, AProgramTheProjectNames) {
    // Both programs exist, so the expanded text shows which one was taken.
    Put("zelvan-uninstall.exe", "MZ the default one");
    Put("mine.exe", "MZ my own uninstaller");
    Built b = Build(std::string(kProject) + "[resources]\nuninstaller = \"mine.exe\"\n");
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(Expand(b), "MZ my own uninstaller");

    // The default program still exists, yet the build fails: a program named through the
    // environment is not replaced by the default when it cannot be read.
    setenv("ZELVAN_UNINSTALLER", (dir.path + "/missing.exe").c_str(), 1);
    b = Build(kProject);
    // The environment belongs to the whole process, so it is restored before any check.
    unsetenv("ZELVAN_UNINSTALLER");
    EXPECT_FALSE(b.ok);
    EXPECT_NE(b.error.find("missing.exe: cannot read the uninstaller program"), std::string::npos) << b.error;
}

// A missing default program is no error, unlike a named one that cannot be read.
TEST_F(UninstallerItem, WithoutOneBesideTheRuntimeThePackageCarriesNone) {
    Built b = Build(kProject);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.size, 0u);
}

}  // namespace
