// [[files]] in the project file: parsing with its errors, and a whole setup
// built by BuildSetup whose file stream the runtime's reader extracts.
#include <gtest/gtest.h>

#include <string>

#include "stream/extract_stream.h"
#include "stream/file_stream.h"
#include "format/file_stream_layout.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "test_files.h"
#include "text/value_format.h"

namespace {

// Puts the given text after a product table; the text may open any table, not just [[files]]. The
// name is fixed, so a second call in the same folder replaces the first project, and error texts
// can be searched for "p.toml:".
std::string WriteProject(const TempDir& d, const std::string& files) {
    std::string path = d.path + "/p.toml";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "[product]\nname = \"P\"\n\n%s", files.c_str());
    std::fclose(f);
    return path;
}

// Sets every key to a value that can be told apart in the FileSpec. In the raw literal the doubled
// backslash reaches the project file as written, and TOML turns it into one.
TEST(ProjectFiles, ParsesEveryField) {
    TempDir d;
    Project p;
    std::string error;
    ASSERT_TRUE(LoadProject(WriteProject(d, R"([[files]]
source = "a.dll"
target = "<InstallDir>\\a.dll"
component = 3
install_types = ["minimal"]
flags = ["self_register", "never_uninstall", "set_creation_time"]
attributes = ["versioned", "shared", "read_only"]
overwrite = 4
storage = "stored"
register_order = 7
level = 12
condition = { os = ["xp", "2000"], match = "any", compare = [["<A>", ">=", "5"]] }
)"),
                            p, error))
        << error;
    ASSERT_EQ(p.files.size(), 1u);
    const FileSpec& f = p.files[0];
    EXPECT_EQ(f.componentIndex, 3u);
    EXPECT_EQ(f.installTypes, 1u);
    EXPECT_EQ(f.fileFlags, layout::kFileSelfRegister | layout::kFileNeverUninstall | layout::kFileSetCreationTime);
    EXPECT_EQ(f.attributeFlags, layout::kAttrVersioned | layout::kAttrSharedFile | layout::kAttrReadOnly);
    EXPECT_EQ(f.overwriteMode, 4u);
    EXPECT_EQ(f.storage, FileSpec::Stored);
    EXPECT_EQ(f.registerOrder, 7u);
    EXPECT_EQ(f.level, 12);
    // The os list and match go together into this one flag word, while compare becomes an entry of
    // its own in conditions, with ">=" stored as operator 4.
    EXPECT_EQ(f.conditionFlags, 0x80000060u);
    ASSERT_EQ(f.conditions.size(), 1u);
    EXPECT_EQ(f.conditions[0].op, 4u);
    EXPECT_EQ(f.conditions[0].right, "5");
}

// Each body has one mistake. The error must contain both the given words and the project file's
// name followed by a colon, so the user can find the place.
TEST(ProjectFiles, RefusesWithFileAndLine) {
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"[[files]]\nsource = \"a\"\n", "needs a source and a target"},
        {"[[files]]\nsource = \"a\"\ntarget = \"b\"\noverwrite = 7\n", "overwrite"},
        {"[[files]]\nsource = \"a\"\ntarget = \"b\"\nflags = [\"fast\"]\n", "flags"},
        {"[[files]]\nsource = \"a\"\ntarget = \"b\"\nstorage = \"zip\"\n", "storage"},
        {"[[files]]\nsource = \"a\"\ntarget = \"b\"\ncolour = 1\n", "unknown key"},
        {"[[files]]\nsource = \"a\"\ntarget = \"b\"\ncondition = { os = [\"vista\"] }\n", "unknown system"},
    };
    for (const Case& c : cases) {
        TempDir d;
        Project p;
        std::string error;
        EXPECT_FALSE(LoadProject(WriteProject(d, c.body), p, error)) << c.body;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("p.toml:"), std::string::npos) << error;
    }
}

// Builds one project under four combinations of whole-file limit and volume size, extracts each
// with the runtime's reader and compares the contents with the sources. Two further comparisons
// check that thread count and streaming do not change the output.
TEST(ProjectFiles, BuiltSetupExtractsByteForByte) {
    TempDir d;
    mkdir((d.path + "/in").c_str(), 0755);
    mkdir((d.path + "/in/sub").c_str(), 0755);
    // At 200000 bytes this is larger than the 50000-byte volume size used below, so its stored and
    // raw copies have to cross volume borders.
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); i++) big[i] = (uint8_t)((i * 7919) >> 5);
    WriteFile(d.path + "/in/big.bin", big);
    std::vector<uint8_t> noise(100000);
    uint32_t x = 12345;
    // Unsigned arithmetic wraps, so the sequence is the same on each run. The byte is taken from
    // the upper bits because the low bits of such a generator repeat after a short period.
    for (uint8_t& b : noise) b = (uint8_t)((x = x * 1103515245u + 12345u) >> 23);  // does not compress
    WriteFile(d.path + "/in/noise.bin", noise);
    WriteFile(d.path + "/in/sub/small.txt", {'h', 'i'});
    WriteFile(d.path + "/in/empty", {});
    // Only serves as the runtime part that the package is attached to. The test never runs it, so
    // filler bytes will do.
    WriteFile(d.path + "/runtime.exe", std::vector<uint8_t>(4096, 0x4D));
    Project p;
    std::string error;
    // A folder as source brings in its whole tree, subfolder included, and keeps the relative
    // paths below the target. The other two entries carry the same big file again under different
    // storage.
    ASSERT_TRUE(LoadProject(WriteProject(d, R"([[files]]
source = "in"
target = "<InstallDir>\\app\\"
[[files]]
source = "in/big.bin"
target = "<InstallDir>\\copy.bin"
storage = "stored"
[[files]]
source = "in/big.bin"
target = "<InstallDir>\\raw.bin"
storage = "raw"
)"),
                            p, error))
        << error;
    // Whole files, and files streamed chunk by chunk through a scratch file
    // (compressed, or stored blocks when stored or incompressible) or copied
    // from the source (raw), as files over the whole-file limit are.
    for (uint64_t limit : {kWholeFileLimit, (uint64_t)1000})
    for (uint64_t volumeSize : {0ull, 50000ull}) {
        SCOPED_TRACE("whole-file limit " + std::to_string(limit) + ", volume size " + std::to_string(volumeSize));
        p.fileData.volumeSize = volumeSize;
        p.fileData.wholeFileLimit = limit;
        // Both settings are part of the name, so the four builds and their volumes do not
        // overwrite each other.
        std::string exe = d.path + "/setup" + std::to_string(volumeSize) + "-" + std::to_string(limit) + ".exe";
        ASSERT_TRUE(BuildSetup(p, d.path + "/runtime.exe", exe, error)) << error;
        ASSERT_EQ(LocatePackageIn(exe.c_str()), 1);
        // ExtractFileStream is handed only the output folder, so the setup to read is given
        // through this global state. It is set again in each round to start at volume 1 of the new
        // file.
        g_Setup.ExePath = exe.c_str();
        g_Setup.CurrentVolumePath = exe.c_str();
        g_Setup.CurrentVolume = 1;
        std::string out = d.path + "/out" + std::to_string(volumeSize) + "-" + std::to_string(limit);
        // Four files from the folder, the empty one among them, plus copy.bin and raw.bin.
        ASSERT_EQ(ExtractFileStream(out.c_str()), 6);
        EXPECT_EQ(ReadFile(out + "/app/big.bin"), big);
        EXPECT_EQ(ReadFile(out + "/app/noise.bin"), noise);
        EXPECT_EQ(ReadFile(out + "/raw.bin"), big);
        EXPECT_EQ(ReadFile(out + "/app/sub/small.txt"), (std::vector<uint8_t>{'h', 'i'}));
        // There are no bytes to compare, so the check is that the file was created at all.
        EXPECT_TRUE(FileExists(out + "/app/empty"));
        EXPECT_EQ(ReadFile(out + "/copy.bin"), big);
    }
    // Shows that the small volume size really split the setup; further volumes take the setup's
    // name with a number as extension.
    EXPECT_TRUE(FileExists(d.path + "/setup50000-1000.002"));
    // The same project builds the same bytes with any thread count.
    std::vector<uint8_t> first = ReadFile(d.path + "/setup0-" + std::to_string(kWholeFileLimit) + ".exe");
    // The loop left the project at volume size 50000 and limit 1000. Both go back to the values
    // behind the first build, so that the thread count is the only setting changed.
    p.fileData.volumeSize = 0;
    p.fileData.wholeFileLimit = kWholeFileLimit;
    p.fileData.threads = 1;
    ASSERT_TRUE(BuildSetup(p, d.path + "/runtime.exe", d.path + "/again.exe", error)) << error;
    EXPECT_EQ(ReadFile(d.path + "/again.exe"), first);
    // Stored blocks and raw bytes come out the same whole or streamed.
    Project q;
    ASSERT_TRUE(LoadProject(WriteProject(d, R"([[files]]
source = "in/noise.bin"
target = "<InstallDir>\\noise.bin"
[[files]]
source = "in/big.bin"
target = "<InstallDir>\\stored.bin"
storage = "stored"
[[files]]
source = "in/big.bin"
target = "<InstallDir>\\raw.bin"
storage = "raw"
)"),
                            q, error))
        << error;
    ASSERT_TRUE(BuildSetup(q, d.path + "/runtime.exe", d.path + "/whole.exe", error)) << error;
    // Both source files are far longer than 1000 bytes, so all three entries now take the streamed
    // path, while the rest of the project is the same as for whole.exe.
    q.fileData.wholeFileLimit = 1000;
    ASSERT_TRUE(BuildSetup(q, d.path + "/runtime.exe", d.path + "/streamed.exe", error)) << error;
    EXPECT_EQ(ReadFile(d.path + "/streamed.exe"), ReadFile(d.path + "/whole.exe"));
}

// The reserved block holds at most 1000 bytes: 1000 load, 1001 are refused
// with the file, the line and the limit.
TEST(ProjectFiles, ReservedBlockOfAtMost1000Bytes) {
    // The lengths include both sides of the limit. Each character is a single byte, so the length
    // of the string is the size of the block.
    for (size_t n : {0u, 1u, 999u, 1000u, 1001u, 5000u}) {
        TempDir d;
        Project p;
        std::string error;
        bool ok = LoadProject(WriteProject(d, "[package]\nreserved = \"" + std::string(n, 'r') + "\"\n"), p, error);
        EXPECT_EQ(ok, n <= 1000) << n << ": " << error;
        if (ok) {
            // Holds for n = 0 too: an empty reserved key still counts as present, which the size
            // alone could not tell.
            EXPECT_TRUE(p.package.hasReserved);
            EXPECT_EQ(p.package.reserved.size(), n);
        } else {
            EXPECT_NE(error.find("p.toml:"), std::string::npos) << error;
            EXPECT_NE(error.find("longer than 1000 bytes"), std::string::npos) << error;
        }
    }
}

}  // namespace
