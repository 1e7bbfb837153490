// The file stream: the builder's entries read back by the runtime's reader
// (globs, folders, empty, stored, compressed, external, conditions), spanning
// reads over volumes, and volume names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "stream/decompress.h"
#include "stream/extract_stream.h"
#include "stream/file_progress.h"
#include "stream/file_stream.h"
#include "project/files.h"
#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "foundation/state/setup_state.h"
#include "text/value_format.h"
#include "write/package_writer.h"
#include "test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        b[i] = (i % 7 == 0) ? (uint8_t)(x >> 24) : (uint8_t)('a' + (i / 13) % 20);
    }
    return b;
}

// Writes a package: `prefix` bytes standing in for the runtime, the stream,
// the header words 188/192 in g_Setup.PackageHeader, and the volumes.
void WritePackage(const std::string& exe, const std::vector<ResolvedFile>& files, uint64_t volumeSize,
                  uint32_t prefix = 5000) {
    FileDataOptions o;
    o.volumeSize = volumeSize;
    o.threads = 3;
    FileStream s;
    std::string error;
    ASSERT_TRUE(BuildFileStream(files, o, prefix, s, error)) << error;
    Bytes image(prefix, 0x90);
    image.insert(image.end(), s.first.begin(), s.first.end());
    WriteFile(exe, image);
    for (size_t i = 0; i < s.more.size(); i++) WriteFile(VolumePath(exe, (uint32_t)i + 2), s.more[i]);
    PackageWriter w(Bytes{});
    w.SetWord(layout::hdr::kFileCount, s.count);
    w.SetWord(layout::hdr::kFileOffset, prefix);
    g_Setup.PackageHeader.AssignBytes(w.header.data(), (uint32_t)w.header.size());
    g_Setup.ExePath = exe.c_str();
    g_Setup.CurrentVolumePath = exe.c_str();
    g_Setup.CurrentVolume = 1;
}

class FileStreamTest : public ::testing::Test {
   protected:
    TempDir dir;
    void SetUp() override { g_Setup.Silent = 1; }
    void TearDown() override { g_Setup.Silent = 0; }
    std::string P(const std::string& rel) { return dir.path + "/" + rel; }
};

TEST_F(FileStreamTest, BuilderEntriesReadBackByteForByte) {
    mkdir(P("src").c_str(), 0755);
    mkdir(P("src/tree").c_str(), 0755);
    mkdir(P("src/tree/sub").c_str(), 0755);
    WriteFile(P("src/a.txt"), Pattern(1000, 1));
    WriteFile(P("src/b.txt"), Pattern(70000, 2));
    WriteFile(P("src/c.bin"), Pattern(10, 3));
    WriteFile(P("src/empty.txt"), {});
    WriteFile(P("src/tree/x.dat"), Pattern(40000, 4));
    WriteFile(P("src/tree/sub/y.dat"), Pattern(33000, 5));
    WriteFile(P("external.txt"), Pattern(500, 6));

    std::vector<FileSpec> specs(5);
    specs[0].source = "src/*.txt";
    specs[0].target = "<InstallDir>\\txt\\";
    specs[1].source = "src/tree";
    specs[1].target = "<InstallDir>\\tree\\";
    specs[1].storage = FileSpec::Raw;
    specs[2].source = "src/c.bin";
    specs[2].target = "<InstallDir>\\renamed.bin";
    specs[2].conditionFlags = 0x80000001u;
    specs[2].conditions = {{"<A>", 0, "\"x\""}, {"<B>", 6, "yz"}};
    specs[3].source = P("external.txt");
    specs[3].target = "<InstallDir>\\ext.txt";
    specs[3].storage = FileSpec::External;
    specs[4].source = "src/empty.txt";
    specs[4].target = "<InstallDir>\\stored-empty.txt";
    specs[4].storage = FileSpec::Raw;
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    std::vector<std::string> targets;
    for (const ResolvedFile& f : files) targets.push_back(f.target);
    std::vector<std::string> want = {"<InstallDir>\\txt\\a.txt", "<InstallDir>\\txt\\b.txt",
                                     "<InstallDir>\\txt\\empty.txt", "<InstallDir>\\tree\\sub\\y.dat",
                                     "<InstallDir>\\tree\\x.dat", "<InstallDir>\\renamed.bin",
                                     "<InstallDir>\\ext.txt", "<InstallDir>\\stored-empty.txt"};
    EXPECT_EQ(targets, want);

    for (uint64_t volumeSize : {0ull, 30000ull}) {
        std::string out = P("out" + std::to_string(volumeSize));
        WritePackage(P("setup" + std::to_string(volumeSize) + ".exe"), files, volumeSize);
        ASSERT_EQ(ExtractFileStream(out.c_str()), 8) << volumeSize;
        EXPECT_EQ(ReadFile(out + "/txt/a.txt"), Pattern(1000, 1));
        EXPECT_EQ(ReadFile(out + "/txt/b.txt"), Pattern(70000, 2));
        EXPECT_TRUE(FileExists(out + "/txt/empty.txt"));
        EXPECT_EQ(ReadFile(out + "/txt/empty.txt").size(), 0u);
        EXPECT_EQ(ReadFile(out + "/tree/x.dat"), Pattern(40000, 4));
        EXPECT_EQ(ReadFile(out + "/tree/sub/y.dat"), Pattern(33000, 5));
        EXPECT_EQ(ReadFile(out + "/renamed.bin"), Pattern(10, 3));
        EXPECT_EQ(ReadFile(out + "/ext.txt"), Pattern(500, 6));
        EXPECT_TRUE(FileExists(out + "/stored-empty.txt"));
    }
    EXPECT_TRUE(FileExists(P("setup30000.002")));
    EXPECT_FALSE(FileExists(P("setup0.002")));

    // The entry with conditions: header fields and the condition list.
    WritePackage(P("one.exe"), {files[5]}, 0);
    g_Setup.PackagePosition = 5000;
    FileEntry e;
    ByteString target;
    uint32_t conditionSize = 0;
    ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
    UnpermuteBytes(target);
    EXPECT_STREQ(target.CStr(), "<InstallDir>\\renamed.bin");
    EXPECT_EQ(e.conditionFlags, 0x80000001u);
    ASSERT_NE(e.condition, nullptr);
    ASSERT_EQ(e.condition->count, 2u);
    EXPECT_STREQ(e.condition->comparisons[0].left.CStr(), "<A>");
    EXPECT_STREQ(e.condition->comparisons[0].right.CStr(), "\"x\"");
    EXPECT_EQ(e.condition->comparisons[1].op, 6u);
    EXPECT_EQ(conditionSize, 4u + (4 + 3 + 4 + 4 + 3) + (4 + 3 + 4 + 4 + 2));
    EXPECT_EQ(e.installTypes, 3u);
    EXPECT_EQ(g_Setup.VolumeCount, 1u);
    EXPECT_EQ(g_Setup.VolumeLimits[0], EntryDataPosition(e, conditionSize) + e.dataSize);
    FreeFileEntry(e);
}

TEST_F(FileStreamTest, ChunkStraddlingAVolumeEnd) {
    // Volume 1: 1000 bytes of data ending at 5100; volume 2: 40000 bytes.
    Bytes v1 = Pattern(5100, 7), v2 = Pattern(40000, 8);
    std::string exe = P("setup.exe");
    WriteFile(exe, v1);
    WriteFile(P("setup.002"), v2);
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = exe.c_str();
    uint32_t limits[2] = {5100, 40000};
    SetVolumeTable(limits, 2);
    FileHandle h = FileOpenRead(exe.c_str());
    FileSeek(h, 5000);
    std::vector<uint8_t> buf(32768);
    uint32_t n = 0;
    EXPECT_EQ(ReadPackageChunk(&h, buf.data(), 32768, &n), 1);
    ASSERT_EQ(n, 32768u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 100, v1.begin() + 5000));
    EXPECT_TRUE(std::equal(buf.begin() + 100, buf.end(), v2.begin()));
    EXPECT_EQ(g_Setup.CurrentVolume, 2u);
    EXPECT_EQ(std::string(g_Setup.CurrentVolumePath.CStr()), P("setup.002"));
    EXPECT_EQ(g_Setup.PackagePosition, 32668u);
    // The rest, up to the last limit, then nothing.
    EXPECT_EQ(ReadPackageChunk(&h, buf.data(), 32768, &n), 1);
    EXPECT_EQ(n, 40000u - 32668u);
    EXPECT_EQ(ReadPackageChunk(&h, buf.data(), 32768, &n), 1);
    EXPECT_EQ(n, 0u);
    FileClose(h);
}

TEST_F(FileStreamTest, MissingVolumeInSilentModeEndsTheSetup) {
    std::string exe = P("setup.exe");
    WriteFile(exe, Pattern(200, 1));
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = exe.c_str();
    uint32_t limits[2] = {200, 100};
    SetVolumeTable(limits, 2);
    EXPECT_EXIT(
        {
            FileHandle h = FileOpenRead(exe.c_str());
            FileSeek(h, 150);
            uint8_t buf[100];
            uint32_t n;
            ReadPackageChunk(&h, buf, 100, &n);
        },
        ::testing::ExitedWithCode(0), "");
}

// The stored copy publishes its destination in CodecOutput while it runs (so
// that ExitSetup, ending the setup from a volume change inside the copy,
// closes it before the rollback deletes the file), and clears it after.
bool g_SawOutput = false;
void NoteOutput(uint32_t) { g_SawOutput = g_Setup.CodecOutput != nullptr; }

TEST_F(FileStreamTest, StoredCopyPublishesItsDestinationForTheExitPath) {
    std::string exe = P("setup.exe");
    Bytes v1 = Pattern(45000, 3), v2 = Pattern(3000, 4);
    WriteFile(exe, v1);
    WriteFile(P("setup.002"), v2);
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = exe.c_str();
    uint32_t limits[2] = {45000, 3000};  // a whole chunk before the change
    SetVolumeTable(limits, 2);
    g_SawOutput = false;
    FileProgressSink old = SetFileProgressSink(NoteOutput);
    EXPECT_TRUE(CopyStoredData(P("out.bin").c_str(), 5000, 43000, true));
    SetFileProgressSink(old);
    EXPECT_TRUE(g_SawOutput);
    EXPECT_EQ(g_Setup.CodecOutput, nullptr);
    // A missing second volume ends a silent setup inside the copy, with the
    // destination published until then.
    std::remove(P("setup.002").c_str());
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = exe.c_str();
    SetVolumeTable(limits, 2);
    EXPECT_EXIT(
        {
            SetFileProgressSink([](uint32_t) {
                if (g_Setup.CodecOutput) fprintf(stderr, "published\n");
            });
            CopyStoredData(P("out2.bin").c_str(), 5000, 43000, true);
        },
        ::testing::ExitedWithCode(0), "published");
}

// An entry is read with its header when it fits the read-ahead (no condition
// list, a short target path); a long path or a condition list is read after
// the header: both give the same entry and the same data position.
TEST_F(FileStreamTest, EntriesReadWithTheHeaderOrAfterIt) {
    mkdir(P("src").c_str(), 0755);
    WriteFile(P("src/a.txt"), Pattern(300, 1));
    std::string longName(600, 'n');
    std::vector<FileSpec> specs(3);
    specs[0].source = "src/a.txt";
    specs[0].target = "<InstallDir>\\short.txt";
    specs[1].source = "src/a.txt";
    specs[1].target = "<InstallDir>\\" + longName;
    specs[2].source = "src/a.txt";
    specs[2].target = "<InstallDir>\\cond.txt";
    specs[2].conditionFlags = 0x80000001u;
    specs[2].conditions = {{"<A>", 0, "\"x\""}};
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    WritePackage(P("setup.exe"), files, 0);
    const char* want[3] = {"<InstallDir>\\short.txt", nullptr, "<InstallDir>\\cond.txt"};
    std::string longTarget = "<InstallDir>\\" + longName;
    want[1] = longTarget.c_str();
    g_Setup.PackagePosition = 5000;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        FileEntry e;
        ByteString target;
        uint32_t conditionSize = 77;
        ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
        UnpermuteBytes(target);
        EXPECT_STREQ(target.CStr(), want[i]);
        EXPECT_EQ(conditionSize, i == 2 ? 4u + (4 + 3 + 4 + 4 + 3) : 0u);
        EXPECT_EQ(e.condition != nullptr, i == 2);
        ASSERT_EQ(g_Setup.VolumeCount, 1u);
        uint32_t at = EntryDataPosition(e, conditionSize);
        EXPECT_EQ(at, g_Setup.PackagePosition + 64 + conditionSize + e.nameLength + 4);
        std::string out = P("out" + std::to_string(i));
        ASSERT_EQ(DecompressToFile(P("setup.exe").c_str(), out.c_str(), at), 0);
        EXPECT_EQ(ReadFile(out), Pattern(300, 1));
        g_Setup.PackagePosition = g_Setup.VolumeLimits[0];
        FreeFileEntry(e);
    }
    // A package cut inside an entry's target path is damaged, whichever way
    // the entry is read.
    Bytes whole = ReadFile(P("setup.exe"));
    for (uint32_t cut : {5000u + 64 + 10, 5000u + 40}) {
        Bytes part(whole.begin(), whole.begin() + cut);
        WriteFile(P("cut.exe"), part);
        g_Setup.CurrentVolumePath = P("cut.exe").c_str();
        g_Setup.PackagePosition = 5000;
        FileEntry e;
        ByteString target;
        uint32_t conditionSize = 0;
        EXPECT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryDamaged) << cut;
        FreeFileEntry(e);
    }
}

// What each storage writes: "stored" and compressed data that does not
// shrink become stored blocks in a gzip member (checked by its CRC), "raw"
// the bytes as they are with the Stored flag.
TEST_F(FileStreamTest, StorageChoosesTheEntryData) {
    mkdir(P("src").c_str(), 0755);
    Bytes noise(70000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) b = (uint8_t)((x = x * 1664525u + 1013904223u) >> 24);
    WriteFile(P("src/noise.bin"), noise);
    struct Case {
        FileSpec::Storage storage;
        uint32_t storedFlag;
        Bytes data;
    } cases[] = {{FileSpec::Stored, 0, StoredMember(noise)},
                 {FileSpec::Compressed, 0, StoredMember(noise)},
                 {FileSpec::Raw, layout::kFileStored, noise}};
    std::vector<FileSpec> specs(3);
    for (int i = 0; i < 3; i++) {
        specs[i].source = "src/noise.bin";
        specs[i].target = "<InstallDir>\\n" + std::to_string(i);
        specs[i].storage = cases[i].storage;
    }
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    WritePackage(P("setup.exe"), files, 0);
    Bytes image = ReadFile(P("setup.exe"));
    g_Setup.PackagePosition = 5000;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        FileEntry e;
        ByteString target;
        uint32_t conditionSize = 0;
        ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
        EXPECT_EQ(e.fileFlags & layout::kFileStored, cases[i].storedFlag);
        uint32_t at = EntryDataPosition(e, conditionSize);
        ASSERT_EQ(e.dataSize, cases[i].data.size());
        EXPECT_TRUE(std::equal(cases[i].data.begin(), cases[i].data.end(), image.begin() + at));
        g_Setup.PackagePosition = g_Setup.VolumeLimits[0];
        FreeFileEntry(e);
    }
}

// An entry whose volume table ends its data before the data starts would
// send a loop over the entries back (or nowhere): it is damaged.
TEST_F(FileStreamTest, DataEndingBeforeItsStartIsDamaged) {
    mkdir(P("src").c_str(), 0755);
    WriteFile(P("src/a.txt"), Pattern(300, 1));
    std::vector<FileSpec> specs(2);
    specs[0].source = specs[1].source = "src/a.txt";
    specs[0].target = "<InstallDir>\\plain.txt";
    specs[1].target = "<InstallDir>\\cond.txt";  // read after the header
    specs[1].conditionFlags = 0x80000001u;
    specs[1].conditions = {{"<A>", 0, "\"x\""}};
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    for (int i = 0; i < 2; i++) {
        WritePackage(P("setup.exe"), {files[i]}, 0);
        Bytes image = ReadFile(P("setup.exe"));
        FileEntry e;
        ByteString target;
        uint32_t conditionSize = 0;
        g_Setup.PackagePosition = 5000;
        ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk) << i;
        uint32_t start = EntryDataPosition(e, conditionSize);
        uint32_t words = start - 4;
        FreeFileEntry(e);
        // {limit, result}: the data's start itself is an empty entry's end.
        struct Limit {
            uint32_t limit;
            int32_t result;
        } limits[] = {{start, kEntryOk}, {start - 1, kEntryDamaged}, {5000, kEntryDamaged}, {0, kEntryDamaged}};
        for (const Limit& l : limits) {
            for (int b = 0; b < 4; b++) image[words + b] = (uint8_t)(l.limit >> (8 * b));
            WriteFile(P("setup.exe"), image);
            g_Setup.PackagePosition = 5000;
            EXPECT_EQ(ReadFileEntry(e, target, &conditionSize), l.result) << i << " limit " << l.limit;
            FreeFileEntry(e);
        }
    }
}

// Descriptors of this process open on `path` (the package's volumes are
// opened through FileOpenRead, a descriptor each on the host).
int OpenDescriptorsOn(const std::string& path) {
    char want[4096];
    if (!realpath(path.c_str(), want)) return 0;
    int n = 0;
    for (int fd = 0; fd < 1024; fd++) {
        char link[64], got[4096];
        std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
        ssize_t k = readlink(link, got, sizeof(got) - 1);
        if (k <= 0) continue;
        got[k] = 0;
        if (std::string(got) == want) n++;
    }
    return n;
}

// The file phase holds the package file: one descriptor stays open across
// the entries of a volume, a finished volume is closed when the reader
// moves to the next one, and the end of the phase closes the last.
TEST_F(FileStreamTest, HeldPackageFileAcrossEntriesAndVolumes) {
    mkdir(P("src").c_str(), 0755);
    const int kFiles = 6;
    std::vector<FileSpec> specs(1);
    specs[0].source = "src/*.bin";
    specs[0].target = "<InstallDir>\\";
    specs[0].storage = FileSpec::Raw;  // sizes as written: the volume changes fall where planned
    for (int i = 0; i < kFiles; i++) WriteFile(P("src/f" + std::to_string(i) + ".bin"), Pattern(9000, 20 + i));
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    std::string exe = P("setup.exe");
    WritePackage(exe, files, 25000);
    std::vector<std::string> volumes = {exe};
    for (uint32_t v = 2; FileExists(VolumePath(exe, v)); v++) volumes.push_back(VolumePath(exe, v));
    ASSERT_GE(volumes.size(), 2u);
    auto openOn = [&](size_t v) { return OpenDescriptorsOn(volumes[v]); };

    // Not held: an entry read leaves nothing open.
    g_Setup.PackagePosition = 5000;
    FileEntry e;
    ByteString target;
    uint32_t conditionSize = 0;
    ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
    EXPECT_EQ(openOn(0), 0);

    // Held: the loop of the file phase over every entry.
    HoldPackageFile(true);
    FileHandle first = OpenPackageFile(exe.c_str());
    EXPECT_EQ(OpenPackageFile(exe.c_str()), first) << "the held file is handed out again";
    ClosePackageFile(first);
    EXPECT_EQ(openOn(0), 1) << "closing the held file leaves it open";
    g_Setup.PackagePosition = 5000;
    bool changed = false;
    for (int i = 0; i < kFiles; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
        size_t v = g_Setup.CurrentVolume - 1;
        EXPECT_EQ(openOn(v), 1) << "the entry's volume is held after its header";
        uint32_t at = EntryDataPosition(e, conditionSize);
        g_Setup.PackagePosition = at;
        ASSERT_TRUE(CopyStoredData(P("out" + std::to_string(i)).c_str(), at, e.dataSize, true));
        EXPECT_EQ(ReadFile(P("out" + std::to_string(i))), Pattern(9000, 20 + i));
        size_t after = g_Setup.CurrentVolume - 1;
        if (after != v) {
            changed = true;
            EXPECT_EQ(openOn(v), 0) << "the finished volume is closed when the next one is opened";
            EXPECT_LE(openOn(after), 1);
        } else {
            EXPECT_EQ(openOn(v), 1) << "kept open for the next entry";
        }
        for (size_t k = 0; k < volumes.size(); k++)
            if (k != v && k != after) EXPECT_EQ(openOn(k), 0) << "volume " << k + 1;
    }
    EXPECT_TRUE(changed) << "some entry's data went on in the next volume";
    FreeFileEntry(e);
    HoldPackageFile(false);
    for (size_t k = 0; k < volumes.size(); k++) EXPECT_EQ(openOn(k), 0) << "after the phase, volume " << k + 1;
}

// The file phase hands the expansion the package file it holds: the held
// handle is the current volume's (the one the entry was read from), the
// expansion opens nothing itself, gives the held file back open, and writes
// nothing without a source.
TEST_F(FileStreamTest, ExpansionTakesTheHeldPackageFile) {
    mkdir(P("src").c_str(), 0755);
    std::vector<FileSpec> specs(1);
    specs[0].source = "src/*.bin";
    specs[0].target = "<InstallDir>\\";
    WriteFile(P("src/a.bin"), Pattern(30000, 7));
    std::vector<ResolvedFile> files;
    std::string error;
    ASSERT_TRUE(ResolveFileSpecs(specs, dir.path, files, error)) << error;
    std::string exe = P("setup.exe");
    WritePackage(exe, files, 0);

    EXPECT_EQ(HeldPackageFile(), nullptr) << "nothing held before the phase";
    HoldPackageFile(true);
    g_Setup.PackagePosition = 5000;
    FileEntry e;
    ByteString target;
    uint32_t conditionSize = 0;
    ASSERT_EQ(ReadFileEntry(e, target, &conditionSize), kEntryOk);
    ASSERT_EQ(e.fileFlags & (layout::kFileStored | layout::kFileExternal), 0u) << "a compressed entry";
    FileHandle held = HeldPackageFile();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(OpenPackageFile(g_Setup.CurrentVolumePath.CStr()), held) << "the current volume's handle";

    FileHandle dst = FileCreate(P("out.bin").c_str(), true);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(DecompressIntoFile(held, dst, EntryDataPosition(e, conditionSize)), kDecompressOk);
    FileClose(dst);
    EXPECT_EQ(ReadFile(P("out.bin")), Pattern(30000, 7));
    EXPECT_EQ(HeldPackageFile(), held) << "the held file stays held after the expansion";

    dst = FileCreate(P("none.bin").c_str(), true);
    EXPECT_EQ(DecompressIntoFile(nullptr, dst, 0), kDecompressNoSource);
    FileClose(dst);
    EXPECT_TRUE(ReadFile(P("none.bin")).empty()) << "nothing written without a source";
    FreeFileEntry(e);
    HoldPackageFile(false);
    EXPECT_EQ(HeldPackageFile(), nullptr) << "the end of the phase lets go of it";
}

// The writers into a destination the file phase has created itself: the
// data lands in the open file, which stays open; a source that cannot be
// opened writes nothing.
TEST_F(FileStreamTest, WritersIntoAnOpenDestination) {
    std::string exe = P("setup.exe");
    Bytes v1 = Pattern(45000, 3), v2 = Pattern(3000, 4);
    WriteFile(exe, v1);
    WriteFile(P("setup.002"), v2);
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = exe.c_str();
    uint32_t limits[2] = {45000, 3000};
    SetVolumeTable(limits, 2);
    FileHandle dst = FileCreate(P("into.bin").c_str(), true);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(CopyStoredDataInto(dst, 5000, 43000), kStoredCopied);
    EXPECT_EQ(FileWrite(dst, "!", 1), 1) << "the destination is still open";
    FileClose(dst);
    Bytes want(v1.begin() + 5000, v1.end());
    want.insert(want.end(), v2.begin(), v2.end());
    want.push_back('!');
    EXPECT_EQ(ReadFile(P("into.bin")), want);

    dst = FileCreate(P("none.bin").c_str(), true);
    EXPECT_EQ(CopyStoredDataInto(dst, 0, 10), kStoredNotStarted);
    g_Setup.CurrentVolume = 1;
    g_Setup.CurrentVolumePath = P("missing.exe").c_str();
    EXPECT_EQ(CopyStoredDataInto(dst, 5000, 10), kStoredNotStarted);
    // The package ends before the size is reached.
    g_Setup.CurrentVolumePath = exe.c_str();
    SetSingleVolumeLimit(45000);
    EXPECT_EQ(CopyStoredDataInto(dst, 44000, 2000), kStoredFailed);
    FileClose(dst);
}

TEST(VolumeNames, ThreeDigits) {
    EXPECT_STREQ(VolumeFileName("C:\\pkg\\setup.exe", 2).CStr(), "C:\\pkg\\setup.002");
    EXPECT_STREQ(VolumeFileName("C:\\pkg\\setup.009", 10).CStr(), "C:\\pkg\\setup.010");
    EXPECT_STREQ(VolumeFileName("setup.099", 100).CStr(), "setup.100");
    EXPECT_EQ(VolumePath("out/setup.exe", 10), "out/setup.010");
}

TEST_F(FileStreamTest, ImageKinds) {
    WriteFile(P("img"), {'B', 'M', 0xFF, 0xD8, 0x89, 'P'});
    g_Setup.CurrentVolumePath = P("img").c_str();
    EXPECT_EQ(ImageKindAt(0), 1);
    EXPECT_EQ(ImageKindAt(2), 2);
    EXPECT_EQ(ImageKindAt(4), 0);
    g_Setup.CurrentVolumePath = P("none").c_str();
    EXPECT_EQ(ImageKindAt(0), -1);
}

}  // namespace
