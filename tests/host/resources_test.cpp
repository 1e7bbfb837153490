// The resources of [resources] round trip: the builder writes them from a
// project file, the runtime's readers read them back and the runtime's
// codec expands every compressed item to the bytes it started from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stream/decompress.h"
#include "stream/file_stream.h"
#include "format/package_layout.h"
#include "format/resource_layout.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "package/resource_records.h"
#include "write/package_writer.h"
#include "project/project.h"
#include "bitmap_bytes.h"
#include "template_bytes.h"
#include "test_files.h"

namespace {

namespace hdr = layout::hdr;

// ZELVAN_RUNTIME names the runtime to use; without it the default place under the source folder is
// taken. The variable is read on each call, so a test that sets it changes the runtime that the
// next Build uses.
std::string RuntimePath() {
    if (const char* env = std::getenv("ZELVAN_RUNTIME")) return env;
    return std::string(ZELVAN_SOURCE_DIR) + "/build/win/zelvan-setup.exe";
}

// Distinct, poorly compressible bytes for each fixture file.
Bytes Noise(uint32_t seed, size_t n, std::initializer_list<uint8_t> head = {}) {
    // The head counts towards n: Noise(1, 3000, {'M', 'Z'}) has 2 given and 2998 generated bytes.
    // The result depends on the arguments alone, so it is the same in each run.
    Bytes b(head);
    // The xorshift steps below would keep a zero state at zero for good; the + 1 gives seed 0 the
    // start value 1.
    uint32_t x = seed * 2654435761u + 1;
    while (b.size() < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b.push_back((uint8_t)x);
    }
    return b;
}

// Reads a big-endian header word from the global setup state, so the answer belongs to the package
// that the last Build located. Keep a value that must survive another Build.
uint32_t Word(uint32_t at) { return g_Setup.PackageHeader.ReadU32BE(at); }

// The path the tests share: Put writes input files beside project.toml, Build turns a project text
// into setup.exe and runs the runtime's locator on it, Word reads offsets and sizes from the
// package header, and Expand or Raw fetches the item's bytes from exe. g_Setup is global and
// outlasts a test, so a test must build before it reads.
class ResourcesTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string exe;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing runtime gives
        // just this message.
        ASSERT_TRUE(FileExists(RuntimePath())) << "run scripts/build.sh first";
        g_Setup.Silent = 0;
    }
    std::string Put(const std::string& name, const Bytes& data) {
        WriteFile(dir.path + "/" + name, data);
        return name;
    }
    // Builds the project text into setup.exe; false with the builder's error.
    bool Build(const std::string& toml, std::string& error) {
        std::string project = dir.path + "/project.toml";
        WriteFile(project, Bytes(toml.begin(), toml.end()));
        Project p;
        exe = dir.path + "/setup.exe";
        // The first failing step ends the chain, so error holds that step's message. A package
        // that is built but cannot be located gives false without a message from the locator.
        if (!LoadProject(project, p, error) || !BuildSetup(p, RuntimePath(), exe, error)) return false;
        return LocatePackageIn(exe.c_str()) == kLocateOk;
    }
    // The compressed item at offset/size expanded by the runtime's codec.
    Bytes Expand(uint32_t offset, uint32_t size) {
        std::string out = dir.path + "/expanded";
        // The decompressor's signature has no volume number and no end of data, so both are set in
        // global state before the call. The limit is a position in the file, not a length: an item
        // at 1000 with size 200 gives 1200.
        g_Setup.CurrentVolume = 1;
        g_Setup.CurrentVolumePath = exe.c_str();
        SetSingleVolumeLimit(offset + size);
        // ASSERT returns without a value, which a function returning Bytes does not allow, so
        // EXPECT is used and the caller's comparison still runs.
        EXPECT_EQ(DecompressToFile(exe.c_str(), out.c_str(), offset, size), kDecompressOk);
        return ReadFile(out);
    }
    Bytes Raw(uint32_t offset, uint32_t size) {
        Bytes all = ReadFile(exe);
        // Subtracting after the first test avoids the 32-bit sum offset + size, which could wrap
        // round. A range outside the file gives empty bytes, which then differ from the expected
        // ones.
        if (offset > all.size() || size > all.size() - offset) return {};
        return Bytes(all.begin() + offset, all.begin() + offset + size);
    }
};

// The seeds differ, so an item found at another's offset does not compare equal. The heads are the
// usual first bytes of the formats: MZ for Windows programs and libraries, ID3 for tagged MP3, FF
// D8 for JPEG.
const Bytes kPlugin = Noise(1, 3000, {'M', 'Z'});
const Bytes kUninstaller = Noise(2, 5000, {'M', 'Z'});
const Bytes kImageLib = Noise(3, 700, {'M', 'Z'});
const Bytes kMusicLib = Noise(4, 900, {'M', 'Z'});
const Bytes kMusic = Noise(5, 1200, {'I', 'D', '3'});
const Bytes kJpeg = Noise(6, 800, {0xFF, 0xD8, 0xFF, 0xE0});
// Bitmaps in the plain form, which the builder stores byte for byte.
const Bytes kBitmapA = bitmapbytes::Plain(13, 11, 24, 0, 7);
// Width 5, height 3, 8 bits per pixel, 4 colours. Rows are padded to 8 bytes, so the size is 54 +
// 4 x 4 + 8 x 3 = 94 bytes.
const Bytes kBitmapB = bitmapbytes::Plain(5, 3, 8, 4, 8);
const Bytes kFont = Noise(9, 1500, {0, 1, 0, 0});
// Page templates as the setup reads them (tests/host/template_bytes.h).
Bytes TemplateFile(const templatebytes::Bytes& t) { return Bytes(t.b.begin(), t.b.end()); }
const Bytes kTemplateA = TemplateFile(templatebytes::Template(5));
const Bytes kTemplateB = TemplateFile(templatebytes::Template(1, {templatebytes::kBrowse}, "Custom"));

// Holds the edge cases that the test checks: a font listed twice, an empty slide name, image id
// 101 substituted twice, the largest 32-bit id, and a page without a template. In the raw literal
// both backslashes reach the TOML parser, which makes one of them.
const char kFullProject[] = R"([product]
name = "Resources"
[resources]
plugin = "plugin.dll"
uninstaller = "uninstall.exe"
image_library = "jpeg.dll"
music_library = "mp3.dll"
music = "theme.mp3"
background = "back.jpg"
fonts = ["setup.ttf", "setup.ttf"]
slideshow = ["<SetupDir>\\one.bmp", "", "two.bmp"]
substitutions = [[101, 201], [5, 6], [101, 999]]
[[resources.bitmap]]
id = 101
file = "a.bmp"
[[resources.bitmap]]
id = 4294967295
file = "b.bmp"
[[wizard.page]]
template = "welcome.bin"
type = "welcome"
[[wizard.page]]
template = "custom.bin"
type = 15
show_once = true
condition = { os = ["xp"], match = "any", compare = [["<IsAdmin>", "==", "1"]] }
[[wizard.page]]
type = "progress"
)";

TEST_F(ResourcesTest, EveryKindRoundTrips) {
    Put("plugin.dll", kPlugin);
    Put("uninstall.exe", kUninstaller);
    Put("jpeg.dll", kImageLib);
    Put("mp3.dll", kMusicLib);
    Put("theme.mp3", kMusic);
    Put("back.jpg", kJpeg);
    Put("a.bmp", kBitmapA);
    Put("b.bmp", kBitmapB);
    Put("setup.ttf", kFont);
    Put("welcome.bin", kTemplateA);
    Put("custom.bin", kTemplateB);
    std::string error;
    ASSERT_TRUE(Build(kFullProject, error)) << error;
    const char* path = exe.c_str();

    // Libraries, plug-in and uninstaller: compressed items.
    EXPECT_EQ(Word(hdr::kPluginPresent), 1u);
    EXPECT_EQ(Expand(Word(hdr::kPluginOffset), Word(hdr::kPluginSize)), kPlugin);
    EXPECT_EQ(Expand(Word(hdr::kImageLibOffset), Word(hdr::kImageLibSize)), kImageLib);
    EXPECT_EQ(Expand(Word(hdr::kMusicLibOffset), Word(hdr::kMusicLibSize)), kMusicLib);
    EXPECT_EQ(Expand(Word(hdr::kUninstallerOffset), Word(hdr::kUninstallerSize)), kUninstaller);
    // Music and the JPEG picture: raw.
    EXPECT_EQ(Word(hdr::kMusicPresent), 1u);
    EXPECT_EQ(Raw(Word(hdr::kMusicOffset), Word(hdr::kMusicSize)), kMusic);
    // ImageKindAt gets an offset and no path, so the volume path has to be set first. Kind 2 is a
    // JPEG, and the classifier takes that answer besides the header.
    g_Setup.CurrentVolumePath = path;
    bool jpeg = ImageKindAt(Word(layout::res::kPictureOffset)) == 2;
    BackgroundPicture pic = ClassifyBackgroundPicture(g_Setup.PackageHeader, jpeg);
    EXPECT_EQ(pic.Kind, kPictureJpeg);
    EXPECT_EQ(Raw(pic.Offset, pic.Size), kJpeg);

    PtrArray pages;
    ASSERT_EQ(ReadPageRecords(path, (int32_t)Word(hdr::kPageCount), Word(hdr::kPageOffset), pages), kRecordsOk);
    // Stops here on another count, as At gives null outside the array and the records are
    // dereferenced below.
    ASSERT_EQ(pages.Count, 3);
    const PageRecord* a = (const PageRecord*)pages.At(0);
    const PageRecord* b = (const PageRecord*)pages.At(1);
    EXPECT_EQ(Bytes(a->Template.Data, a->Template.Data + a->Template.Length), kTemplateA);
    // The name "welcome" is stored as 2 and "progress" as 13, while type = 15 goes in as the
    // number.
    EXPECT_EQ(a->Type, 2u);
    EXPECT_EQ(a->ShowOnce, 0);
    EXPECT_EQ(a->condition, nullptr);
    EXPECT_EQ(Bytes(b->Template.Data, b->Template.Data + b->Template.Length), kTemplateB);
    EXPECT_EQ(b->Type, 15u);
    EXPECT_EQ(b->ShowOnce, 1);
    EXPECT_EQ(b->Shown, 0);
    ASSERT_NE(b->condition, nullptr);
    EXPECT_EQ(b->condition->count, 1u);
    EXPECT_EQ(std::string(b->condition->comparisons[0].left.CStr()), "<IsAdmin>");
    EXPECT_EQ(std::string(b->condition->comparisons[0].right.CStr()), "1");
    EXPECT_EQ(((const PageRecord*)pages.At(2))->Type, 13u);
    // The array holds pointers, and this call gives back the records behind them; a and b must not
    // be used after it.
    FreePageRecords(pages);

    PtrArray subst;
    // The pairs lie flat in one array: 101, 201, 5, 6, 101, 999. Without this flag Insert would
    // refuse the second 101, and its 999 would lose its partner.
    subst.AllowDuplicates = 1;
    ASSERT_EQ(ReadSubstitutionList(path, (int32_t)Word(hdr::kSubstitutionWords), Word(hdr::kSubstitutionOffset),
                                   subst),
              kRecordsOk);
    EXPECT_EQ(subst.Count, 6);
    EXPECT_EQ(SubstituteImageId(subst, 101), 201u);  // the first pair wins
    EXPECT_EQ(SubstituteImageId(subst, 5), 6u);
    EXPECT_EQ(SubstituteImageId(subst, 201), 201u);  // replacement ids are not keys

    // The reader allocates the array and the caller frees it with delete[], also before items is
    // used again for the fonts. Ids are checked for the bitmaps, read with true; the fonts, read
    // with false, are told apart by position.
    StoredItem* items = nullptr;
    ASSERT_EQ(ReadStoredItems(path, (int32_t)Word(hdr::kBitmapCount), Word(hdr::kBitmapOffset), true, &items),
              kRecordsOk);
    EXPECT_EQ(items[0].Id, 101u);
    EXPECT_EQ(items[1].Id, 4294967295u);
    EXPECT_EQ(Expand(items[0].Offset, items[0].Size), kBitmapA);
    EXPECT_EQ(Expand(items[1].Offset, items[1].Size), kBitmapB);
    delete[] items;
    ASSERT_EQ(ReadStoredItems(path, (int32_t)Word(hdr::kFontCount), Word(hdr::kFontOffset), false, &items),
              kRecordsOk);
    EXPECT_EQ(Word(hdr::kFontCount), 2u);
    EXPECT_EQ(Expand(items[1].Offset, items[1].Size), kFont);
    delete[] items;

    ByteString* names = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ReadSlideshowNames(path, (int32_t)Word(hdr::kSlideshowCount), Word(hdr::kSlideshowOffset), &names,
                                 &count),
              kRecordsOk);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string(names[0].CStr()), "<SetupDir>\\one.bmp");
    // An empty name keeps its place in the list, so the later names keep their positions.
    EXPECT_EQ(names[1].Length, 0u);
    EXPECT_EQ(std::string(names[2].CStr()), "two.bmp");
    delete[] names;
}

TEST_F(ResourcesTest, NoResourcesLeaveTheirWordsZero) {
    std::string error;
    ASSERT_TRUE(Build("[product]\nname = \"Bare\"\n", error)) << error;
    for (uint32_t w : {hdr::kWizardImageOffset, hdr::kWizardImageSize, hdr::kSubstitutionWords,
                       hdr::kBitmapCount, hdr::kFontCount, hdr::kImageLibPresent, hdr::kMusicLibPresent, hdr::kPluginPresent, hdr::kMusicPresent,
                       layout::res::kPicturePresent, hdr::kSlideshowCount})
        EXPECT_EQ(Word(w), 0u) << w;
    // The page list is the default one: the progress page alone.
    PtrArray pages;
    ASSERT_EQ(ReadPageRecords(exe.c_str(), (int32_t)Word(hdr::kPageCount), Word(hdr::kPageOffset), pages), kRecordsOk);
    ASSERT_EQ(pages.Count, 1);
    EXPECT_EQ(((const PageRecord*)pages.At(0))->Type, 13u);
    FreePageRecords(pages);
    // The uninstaller is the exception: zelvan-uninstall.exe from beside the
    // runtime, which the runtime's codec expands byte for byte.
    ASSERT_NE(Word(hdr::kUninstallerSize), 0u);
    // The folder is cut from the runtime's path at the last slash, so a path from ZELVAN_RUNTIME
    // leads to the uninstaller beside that runtime.
    std::string runtime = RuntimePath();
    Bytes uninstaller = ReadFile(runtime.substr(0, runtime.find_last_of('/')) + "/zelvan-uninstall.exe");
    ASSERT_FALSE(uninstaller.empty());
    EXPECT_TRUE(Expand(Word(hdr::kUninstallerOffset), Word(hdr::kUninstallerSize)) == uninstaller);
    ASSERT_TRUE(Build("[product]\nname = \"Bare\"\n[options]\nno_uninstaller = true\n", error)) << error;
    EXPECT_EQ(Word(hdr::kUninstallerSize), 0u);
    EXPECT_EQ(Word(hdr::kUninstallerOffset), 0u);
}

// The build's own image and music libraries (beside the runtime, in
// libraries/) are carried only by a project that uses that kind of media; a
// library named in [resources] takes their place.
TEST_F(ResourcesTest, MediaLibrariesOnlyWhereMediaIsUsed) {
    std::string runtime = RuntimePath();
    std::string dirOfRuntime = runtime.substr(0, runtime.find_last_of('/'));
    Bytes builtImage = ReadFile(dirOfRuntime + "/libraries/zelvan-image.dll");
    Bytes builtMusic = ReadFile(dirOfRuntime + "/libraries/zelvan-music.dll");
    // An empty vector means "not carried" in the table below, so an unreadable library would
    // reverse what its cases expect; the test stops instead.
    ASSERT_FALSE(builtImage.empty()) << "the image library is not built";
    ASSERT_FALSE(builtMusic.empty()) << "the music library is not built";
    Put("back.jpg", kJpeg);
    Put("back.bmp", kBitmapA);
    Put("theme.mp3", kMusic);
    Put("jpeg.dll", kImageLib);
    Put("song.mp3", kMusic);
    Put("photo.jpg", kJpeg);
    const Bytes none;
    // The image and music members refer to the vectors above and copy nothing; an empty one means
    // that the package must not carry that library. A file in [[files]] counts as used media if it
    // has convert = true: song.mp3 with it brings the music library, without it none. A slideshow
    // brings the image library even for a .bmp name, while a .bmp background does not.
    struct Case {
        const char* body;
        const Bytes& image;
        const Bytes& music;
    } cases[] = {
        {"[resources]\nmusic = \"theme.mp3\"\n", none, builtMusic},
        {"[resources]\nslideshow = [\"<InstallDir>\\\\1.bmp\"]\n", builtImage, none},
        {"[resources]\nbackground = \"back.jpg\"\n", builtImage, none},
        {"[resources]\nbackground = \"back.bmp\"\n", none, none},
        {"[resources]\nimage_library = \"jpeg.dll\"\nbackground = \"back.jpg\"\n", kImageLib, none},
        {"[[files]]\nsource = \"song.mp3\"\ntarget = \"<InstallDir>\\\\song.mp3\"\nconvert = true\n", none, builtMusic},
        {"[[files]]\nsource = \"song.mp3\"\ntarget = \"<InstallDir>\\\\song.mp3\"\n", none, none},
        {"[[files]]\nsource = \"photo.jpg\"\ntarget = \"<InstallDir>\\\\photo.jpg\"\nconvert = true\n", builtImage, none},
        {"[[files]]\nsource = \"photo.jpg\"\ntarget = \"<InstallDir>\\\\photo.jpg\"\n", none, none},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(Build(std::string("[product]\nname = \"M\"\n") + c.body, error)) << c.body << error;
        struct Item {
            uint32_t present, offset, size;
            const Bytes& want;
        } items[] = {{hdr::kImageLibPresent, hdr::kImageLibOffset, hdr::kImageLibSize, c.image},
                     {hdr::kMusicLibPresent, hdr::kMusicLibOffset, hdr::kMusicLibSize, c.music}};
        for (const Item& i : items) {
            EXPECT_EQ(Word(i.present), i.want.empty() ? 0u : 1u) << c.body << i.present;
            if (!i.want.empty()) EXPECT_TRUE(Expand(Word(i.offset), Word(i.size)) == i.want) << c.body << i.present;
        }
    }
    // A JPEG background with no image library at all cannot be shown.
    setenv("ZELVAN_IMAGE_LIBRARY", (dir.path + "/missing.dll").c_str(), 1);
    std::string error;
    // The result is kept and the variable removed before the checks, so later tests do not see the
    // missing path.
    bool built = Build("[product]\nname = \"M\"\n[resources]\nbackground = \"back.jpg\"\n", error);
    unsetenv("ZELVAN_IMAGE_LIBRARY");
    EXPECT_FALSE(built);
    EXPECT_NE(error.find("needs an image_library"), std::string::npos) << error;
    EXPECT_NE(error.find("project.toml:"), std::string::npos) << error;
}

// The two bitmap storages of the background picture.
TEST_F(ResourcesTest, BackgroundBitmapCompressedOrPlain) {
    Put("back.bmp", kBitmapA);
    std::string error;
    ASSERT_TRUE(Build("[product]\nname = \"B\"\n[resources]\nbackground = \"back.bmp\"\n", error)) << error;
    g_Setup.CurrentVolumePath = exe.c_str();
    BackgroundPicture pic =
        ClassifyBackgroundPicture(g_Setup.PackageHeader, ImageKindAt(Word(layout::res::kPictureOffset)) == 2);
    EXPECT_EQ(pic.Kind, kPictureCompressedBitmap);
    EXPECT_EQ(Expand(pic.Offset, pic.Size), kBitmapA);

    ASSERT_TRUE(Build("[product]\nname = \"B\"\n[resources]\nbackground = \"back.bmp\"\n"
                      "background_storage = \"plain\"\n",
                      error))
        << error;
    g_Setup.CurrentVolumePath = exe.c_str();
    pic = ClassifyBackgroundPicture(g_Setup.PackageHeader, ImageKindAt(Word(layout::res::kPictureOffset)) == 2);
    EXPECT_EQ(pic.Kind, kPicturePlainBitmap);
    EXPECT_EQ(Raw(pic.Offset, pic.Size), kBitmapA);
}

// A plain bitmap's size is also where the runtime looks for a JPEG
// signature. A bitmap whose size points at FF D8 in the runtime image is
// padded until it does not, and still reads back as itself.
// Whether the runtime's own bytes hold FF D8 depends on its code, so the
// collision is made sure of: a copy of the runtime gets FF D8 in the middle
// of its first run of 32 zero bytes after the headers (section padding).
TEST_F(ResourcesTest, PlainBitmapNeverPassesForAJpeg) {
    Bytes runtime = ReadFile(RuntimePath());
    size_t at = 0;
    // zeros counts the run that ends at i. A run starting at 5000 reaches 32 at i = 5031 and gives
    // at = 5015. The step to a remainder of 2 adds 3, so FF D8 goes to 5018 and 5019, inside the
    // run.
    for (size_t i = 4096, zeros = 0; i < runtime.size() && !at; i++) {
        zeros = runtime[i] ? 0 : zeros + 1;
        if (zeros == 32) at = i - 16;
    }
    ASSERT_NE(at, 0u) << "no run of zero bytes in the runtime";
    // A plain bitmap's size is 54 + 4 x colours + stride x rows: 2 more than
    // a multiple of 4. An 8-bit bitmap of that exact size, with 1 to 256
    // colours and a stride of 4 or more.
    at += (2 - at % 4 + 4) % 4;  // still inside the run of zeros
    uint32_t width = 0, height = 0, colours = 0;
    // With 8 bits per pixel a width that is a multiple of 4 needs no row padding, so the stride
    // equals the width. For at = 5018 and one colour, 5018 - 54 - 4 = 4960 pixel bytes remain,
    // which width 4 fills with 1240 rows.
    for (uint32_t w = 4; !width && w <= 4096; w += 4)
        for (uint32_t n = 1; n <= 256 && !width; n++) {
            int64_t rest = (int64_t)at - 54 - 4 * n;
            if (rest > 0 && rest % w == 0 && rest / w <= 32768) width = w, height = (uint32_t)(rest / w), colours = n;
        }
    ASSERT_NE(width, 0u) << "no bitmap of " << at << " bytes";
    runtime[at] = 0xFF;
    runtime[at + 1] = 0xD8;
    std::string runtimeCopy = dir.path + "/runtime.exe";
    WriteFile(runtimeCopy, runtime);
    // The old value is copied, since setenv may make the pointer from getenv invalid.
    const char* was = std::getenv("ZELVAN_RUNTIME");
    std::string saved = was ? was : "";
    setenv("ZELVAN_RUNTIME", runtimeCopy.c_str(), 1);
    // Puts the variable back when the test ends, also when an ASSERT leaves it early. had keeps an
    // unset variable apart from one set to an empty text.
    struct Restore {
        bool had;
        std::string value;
        ~Restore() {
            if (had) setenv("ZELVAN_RUNTIME", value.c_str(), 1);
            else unsetenv("ZELVAN_RUNTIME");
        }
    } restore{was != nullptr, saved};
    Bytes bitmap = bitmapbytes::Plain(width, height, 8, colours, 12);
    ASSERT_EQ(bitmap.size(), at);
    Put("collide.bmp", bitmap);
    std::string error;
    ASSERT_TRUE(Build("[product]\nname = \"C\"\n[resources]\nbackground = \"collide.bmp\"\n"
                      "background_storage = \"plain\"\n",
                      error))
        << error;
    g_Setup.CurrentVolumePath = exe.c_str();
    EXPECT_NE(ImageKindAt(Word(layout::res::kPictureOffset)), 2);
    BackgroundPicture pic = ClassifyBackgroundPicture(g_Setup.PackageHeader, false);
    EXPECT_EQ(pic.Kind, kPicturePlainBitmap);
    EXPECT_GT(pic.Size, bitmap.size());
    Bytes stored = Raw(pic.Offset, pic.Size);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + bitmap.size()), bitmap);
    for (size_t i = bitmap.size(); i < stored.size(); i++) EXPECT_EQ(stored[i], 0) << i;
}

// Readers stop at the end of the file: a package cut inside its page
// records, slide names or bitmap items is damaged, never read past.
TEST_F(ResourcesTest, TruncatedRecordsAreDamaged) {
    Put("a.bmp", kBitmapA);
    Put("welcome.bin", kTemplateA);
    std::string error;
    ASSERT_TRUE(Build("[product]\nname = \"T\"\n[resources]\nslideshow = [\"x.bmp\"]\n"
                      "[[resources.bitmap]]\nid = 1\nfile = \"a.bmp\"\n"
                      "[[wizard.page]]\ntemplate = \"welcome.bin\"\ntype = \"welcome\"\n"
                      "[[wizard.page]]\ntype = \"progress\"\n",
                      error))
        << error;
    Bytes image = ReadFile(exe);
    struct Case {
        // The number of bytes kept after the list's start: 20 for the bitmaps leaves a file that
        // ends 20 bytes into their list.
        uint32_t countWord, offsetWord, cutInto;
    } cases[] = {{hdr::kPageCount, hdr::kPageOffset, 10},
                 {hdr::kSlideshowCount, hdr::kSlideshowOffset, 6},
                 {hdr::kBitmapCount, hdr::kBitmapOffset, 20}};
    for (const Case& c : cases) {
        // The header words stay those of the whole package, since the cut copies are not located;
        // the readers open them by path.
        uint32_t offset = Word(c.offsetWord);
        std::string cut = dir.path + "/cut.exe";
        WriteFile(cut, Bytes(image.begin(), image.begin() + offset + c.cutInto));
        int32_t count = (int32_t)Word(c.countWord);
        if (c.countWord == hdr::kPageCount) {
            PtrArray pages;
            EXPECT_EQ(ReadPageRecords(cut.c_str(), count, offset, pages), kRecordsDamaged);
            EXPECT_EQ(pages.Count, 0);
        } else if (c.countWord == hdr::kSlideshowCount) {
            ByteString* names = nullptr;
            // Starts at -1, so the 0 expected below must come from the reader.
            int32_t got = -1;
            EXPECT_EQ(ReadSlideshowNames(cut.c_str(), count, offset, &names, &got), kRecordsDamaged);
            EXPECT_EQ(got, 0);
            delete[] names;
        } else {
            StoredItem* items = nullptr;
            EXPECT_EQ(ReadStoredItems(cut.c_str(), count, offset, true, &items), kRecordsDamaged);
            EXPECT_EQ(items, nullptr);
        }
    }
    // A count larger than what follows runs into the end as well.
    PtrArray pages;
    EXPECT_EQ(ReadPageRecords(exe.c_str(), 100000, Word(hdr::kPageOffset), pages), kRecordsDamaged);
    FreePageRecords(pages);
    EXPECT_EQ(ReadPageRecords(exe.c_str(), 100001, Word(hdr::kPageOffset), pages), kRecordsDamaged);
    // A count of zero or below is an empty list: the answer is kRecordsOk even with offset 0.
    EXPECT_EQ(ReadPageRecords(exe.c_str(), 0, 0, pages), kRecordsOk);
    EXPECT_EQ(ReadPageRecords(exe.c_str(), -5, 0, pages), kRecordsOk);
    EXPECT_EQ(pages.Count, 0);
}

// Every page template is read with the setup's own reader at build time:
// a damaged one is an error at its `template` key naming the file and the
// reason, and nothing is written.
TEST_F(ResourcesTest, PageTemplatesAreCheckedAtBuildTime) {
    std::string valid = templatebytes::Template(5).b;
    // With an empty control list the control count is the last field, so the last four bytes can
    // be overwritten. 7F FF FF FF is a count of 2147483647 with no control data behind it.
    std::string forged = templatebytes::Template(5, {}).b;
    forged.replace(forged.size() - 4, 4, std::string("\x7F\xFF\xFF\xFF", 4));  // control count
    std::string magic = valid;
    magic[2] = 'X';
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // null: the build succeeds
    } cases[] = {
        {"valid", valid, nullptr},
        {"truncated", valid.substr(0, valid.size() - 1), "damaged"},
        {"cut in the header", valid.substr(0, 20), "damaged"},
        {"wrong magic", magic, "wrong magic"},
        {"forged control count", forged, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("t.bin", Bytes(c.bytes.begin(), c.bytes.end()));
        // The first case leaves a setup.exe, which would spoil the check below that a failed build
        // writes none.
        std::remove((dir.path + "/setup.exe").c_str());
        std::string error;
        bool built = Build("[product]\nname = \"T\"\n[[wizard.page]]\n"
                           "template = \"t.bin\"\ntype = \"welcome\"\n[[wizard.page]]\ntype = \"progress\"\n",
                           error);
        if (!c.reason) {
            EXPECT_TRUE(built) << error;
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_NE(error.find("project.toml:4:12: template \"t.bin\": " + std::string(c.reason)), std::string::npos)
            << error;
        EXPECT_FALSE(FileExists(dir.path + "/setup.exe"));
    }
}

TEST_F(ResourcesTest, ProjectErrorsNameTheLine) {
    Put("empty.dll", {});
    Put("back.jpg", kJpeg);
    // The bodies go under [resources]. The message is a part of the expected error, and the
    // position prefix is checked apart from it.
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"plugin = \"missing.dll\"\n", "names no readable file"},
        {"plugin = \"empty.dll\"\n", "empty file"},
        {"substitutions = [[1]]\n", "[image id, replacement id]"},
        {"background_storage = \"raw\"\n", "background_storage"},
        {"unknown = 1\n", "unknown"},
        {"[[resources.page]]\ntype = 2\n", "page templates are listed in [[wizard.page]]"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(std::string("[product]\nname = \"E\"\n[resources]\n") + c.body, error)) << c.body;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.body << " -> " << error;
        EXPECT_NE(error.find("project.toml:"), std::string::npos) << error;
    }
}

}  // namespace
