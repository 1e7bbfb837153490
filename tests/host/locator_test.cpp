// LocatePackage on setups made by the builder library, unsigned and signed,
// and on copies whose tail was damaged on purpose.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "format/package_layout.h"
#include "foundation/errors.h"
#include "foundation/errors_host.h"
#include "foundation/state/setup_state.h"
#include "package/locator.h"
#include "write/package_writer.h"

namespace {

// The runtime the builder appends to: ZELVAN_RUNTIME, else build/win's.
std::string RuntimePath() {
    if (const char* env = std::getenv("ZELVAN_RUNTIME")) return env;
    return std::string(ZELVAN_SOURCE_DIR) + "/build/win/zelvan-setup.exe";
}

struct ShownBox {
    std::string text, title;
    uint32_t style;
};
std::vector<ShownBox> g_Shown;
// Stands in for the real message box. It copies both texts into strings, so the caller's pointers
// need not outlive the call.
void RecordBox(const char* text, const char* title, uint32_t style) {
    g_Shown.push_back({text, title, style});
}

// Reads the little-endian words of the PE headers and the package tail. Nothing checks the range:
// at + 4 must not exceed the image size. The casts come before the shifts so that a top byte of
// 0x80 or more does not shift into the sign bit of an int.
uint32_t Le32(const Bytes& b, size_t at) {
    return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) |
           ((uint32_t)b[at + 3] << 24);
}
// Overwrites four bytes in place and never grows the image. Header words are big-endian and need
// putBe of the last test instead.
void SetLe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
}

// Gives each test a temporary folder, the runtime's bytes and a recording message hook. g_Setup is
// global and outlives a test, so the fields that decide whether and how a box is shown are reset
// here.
class LocatorTest : public ::testing::Test {
  protected:
    std::string dir;
    Bytes runtime;
    MessageHook oldHook = nullptr;

    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on an
        // empty runtime.
        ASSERT_TRUE(ReadWholeFile(RuntimePath(), runtime))
            << RuntimePath() << " is missing: run scripts/build.sh (or set ZELVAN_RUNTIME)";
        char tmpl[] = "/tmp/zelvan-locator-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        g_Shown.clear();
        // The previous hook is kept because TearDown has to put it back for the other tests in the
        // same process.
        oldHook = SetMessageHook(RecordBox);
        g_Setup.Silent = 0;
        // Both titles must be empty for the damage test, which expects the box title "Zelvan
        // Installer".
        g_Setup.WizardTitle.Clear();
        g_Setup.WindowTitle.Clear();
    }
    void TearDown() override {
        SetMessageHook(oldHook);
        g_Setup.Silent = 0;
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // A later call with the same name replaces the file, which the loops below rely on. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const Bytes& image) {
        std::string path = dir + "/" + name;
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(path, image, error)) << error;
        return path;
    }
    // A finished package image: `reserved` as the reserved block (none when
    // `hasReserved` is false), the header grown to `headerLength` bytes.
    Bytes Image(bool hasReserved, const std::string& reserved, uint32_t headerLength = 0) {
        // No parts are added between the runtime and the header, so in these images the header
        // starts exactly at runtime.size().
        PackageWriter w(runtime);
        w.hasReserved = hasReserved;
        w.reserved = reserved;
        // Setting the last word is what grows the header: for 1000 bytes the word is written at
        // 996 and ends at 1000. Its value is a mark that a test can look for at the far end.
        // Lengths up to the normal one leave the header as it is.
        if (headerLength > layout::hdr::kLength) w.SetWord(headerLength - 4, 0xA5A5A5A5u);
        w.Finish();
        return w.sink.image;
    }
    // Counted back from the end, the tail is the second end marker (4 bytes), the first (4), the
    // reserved length word (4), the reserved block, then the header offset word (4). With a
    // 16-byte block that word is at size - 32, the position used in the damage cases.
    uint32_t HeaderOffsetOf(const Bytes& image, uint32_t reservedLength) {
        return Le32(image, image.size() - 16 - reservedLength);
    }
};

// ------------------------------------------------------------ intact tails

TEST_F(LocatorTest, SetupFromBuildSetupLocatesItsHeader) {
    Project p;
    p.product.name = "Locator Test";
    std::string path = dir + "/built.exe", error;
    ASSERT_TRUE(BuildSetup(p, RuntimePath(), path, error)) << error;
    Bytes image;
    ASSERT_TRUE(ReadWholeFile(path, image));

    // On success the header bytes are left in g_Setup.PackageHeader, where the tests pick them up.
    ASSERT_EQ(LocatePackageIn(path.c_str()), kLocateOk);
    const ByteString& h = g_Setup.PackageHeader;
    EXPECT_EQ(h.Length, layout::hdr::kLength);
    // The header ends where the tail begins and names its own offset.
    uint32_t headerOffset = (uint32_t)image.size() - 16 - layout::hdr::kLength;
    EXPECT_EQ(h.ReadU32BE(layout::hdr::kSelfOffset), headerOffset);
    // The parts (the table of contents first) lie between runtime and
    // header. The runtime part is the builder's copy, whose resource
    // section it rewrote: it ends with its last section (from the section
    // table), at least as long as the runtime file.
    uint32_t pe = Le32(image, 0x3C);
    // The section table follows the 4-byte PE signature, the 20-byte COFF header and the optional
    // header, whose size is the 16-bit value at pe + 20. The number of sections is the 16-bit
    // value at pe + 6.
    uint32_t sections = pe + 24 + (image[pe + 20] | image[pe + 21] << 8), count = image[pe + 6] | image[pe + 7] << 8;
    uint32_t runtimePart = 0;
    // Section headers are 40 bytes each, with the raw data size at 16 and its file offset at 20.
    // Taking the largest end avoids relying on the order of the sections.
    for (uint32_t i = 0; i < count; i++)
        runtimePart = std::max(runtimePart, Le32(image, sections + 40 * i + 20) + Le32(image, sections + 40 * i + 16));
    EXPECT_GE(runtimePart, (uint32_t)runtime.size());
    EXPECT_EQ(h.ReadU32BE(layout::hdr::kTocOffset), runtimePart);
    // The sum leaves no room for gaps: for this project without files, runtime, table of contents
    // and uninstaller fill everything before the header.
    EXPECT_EQ(headerOffset, runtimePart + h.ReadU32BE(layout::hdr::kTocLength) +
                                h.ReadU32BE(layout::hdr::kUninstallerSize));
    EXPECT_TRUE(g_Shown.empty());
}

TEST_F(LocatorTest, IntactTailsOfEveryShape) {
    struct Case {
        const char* name;
        bool hasReserved;
        uint32_t reservedLength;
        uint32_t headerLength;
    } cases[] = {
        {"no reserved block (0xFFFFFFFF)", false, 0, 0},
        {"empty reserved block", true, 0, 0},
        {"reserved block of 37 bytes", true, 37, 0},
        {"reserved block of 1000 bytes", true, 1000, 0},
        {"header of 1000 bytes", false, 0, 1000},
        {"header of 1000 bytes and reserved block", true, 500, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reserved(c.reservedLength, 'r');
        // The bytes run 1, 8, 15 and so on. As 7 is odd, 256 neighbouring bytes are all different,
        // so the block cannot pass for a run of equal filler.
        for (size_t i = 0; i < reserved.size(); i++) reserved[i] = (char)(i * 7 + 1);
        Bytes image = Image(c.hasReserved, reserved, c.headerLength);
        // The reserved length word and, directly before the reserved block,
        // the header offset word.
        uint32_t lengthWord = Le32(image, image.size() - 12);
        // "No block" and "empty block" both store zero bytes; only this word tells them apart.
        EXPECT_EQ(lengthWord, c.hasReserved ? c.reservedLength : layout::kNoReservedBlock);
        uint32_t headerOffset = HeaderOffsetOf(image, c.reservedLength);
        EXPECT_EQ(headerOffset, (uint32_t)runtime.size());

        std::string path = Write("intact.exe", image);
        ASSERT_EQ(LocatePackageIn(path.c_str()), kLocateOk);
        uint32_t want = c.headerLength ? c.headerLength : layout::hdr::kLength;
        EXPECT_EQ(g_Setup.PackageHeader.Length, want);
        EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(layout::hdr::kSelfOffset), headerOffset);
        // The mark in the last word shows that the long header was read to its end, not just for
        // its usual length.
        if (c.headerLength) EXPECT_EQ(g_Setup.PackageHeader.ReadU32BE(want - 4), 0xA5A5A5A5u);
        EXPECT_TRUE(g_Shown.empty());
    }
}

// ------------------------------------------------------------ damaged tails

TEST_F(LocatorTest, DamagedTailsGiveTheirResultAndMessage) {
    // Each case takes an intact image (reserved block of 16 bytes) and
    // changes it.
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer. A case may change the length
        // of the image, so positions are taken from the current size. Moving the header offset
        // back while the tail stays put lengthens the header: h - (1001 - kLength) gives exactly
        // 1001 bytes.
        void (*damage)(Bytes& image, uint32_t headerOffset);
        int32_t want;
    } cases[] = {
        {"reserved length 1001",
         [](Bytes& b, uint32_t) {
             // A real 1001-byte block with its length word: only the limit is wrong.
             b.insert(b.end() - 12, 985, 'x');
             // The 16 bytes already there and the 985 inserted make 1001, so length word and block
             // agree. The size is read again after the insertion, which keeps size - 12 on the
             // length word.
             SetLe32(b, b.size() - 12, 1001);
         },
         kLocateSizeMismatch},
        {"reserved length 0xFFFFFFFE",
         [](Bytes& b, uint32_t) { SetLe32(b, b.size() - 12, 0xFFFFFFFEu); },
         kLocateSizeMismatch},
        {"header word 232 differs from the header offset",
         [](Bytes& b, uint32_t h) { b[h + layout::hdr::kSelfOffset + 3] ^= 0x01; },
         kLocateSizeMismatch},
        {"header offset making the header 1001 bytes",
         [](Bytes& b, uint32_t h) { SetLe32(b, b.size() - 32, h - (1001 - layout::hdr::kLength)); },
         kLocateSizeMismatch},
        {"header offset beyond the end of the file",
         [](Bytes& b, uint32_t) { SetLe32(b, b.size() - 32, (uint32_t)b.size() + 100); },
         kLocateSizeMismatch},
        {"header offset at its own word (empty header)",
         [](Bytes& b, uint32_t) { SetLe32(b, b.size() - 32, (uint32_t)b.size() - 32); },
         kLocateSizeMismatch},
        {"first end marker flipped", [](Bytes& b, uint32_t) { b[b.size() - 8] ^= 0x80; },
         kLocateNoEndMarkers},
        {"second end marker flipped", [](Bytes& b, uint32_t) { b[b.size() - 1] ^= 0x01; },
         kLocateNoEndMarkers},
        {"end markers swapped",
         [](Bytes& b, uint32_t) {
             // Both marker values are still present, so this case fails only if their order is
             // checked.
             SetLe32(b, b.size() - 8, layout::kEndMarker2);
             SetLe32(b, b.size() - 4, layout::kEndMarker1);
         },
         kLocateNoEndMarkers},
        {"tail truncated by 3 bytes", [](Bytes& b, uint32_t) { b.resize(b.size() - 3); },
         kLocateNoEndMarkers},
        {"download cut in the middle", [](Bytes& b, uint32_t) { b.resize(b.size() / 2); },
         kLocateNoEndMarkers},
        {"runtime without a package", [](Bytes& b, uint32_t h) { b.resize(h); },
         kLocateNoEndMarkers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silent mode must change only the box, never the result, so every damage runs both ways.
        for (uint8_t silent : {0, 1}) {
            SCOPED_TRACE(silent ? "silent" : "with boxes");
            // A fresh image for each pass, because the damage is done in place and would otherwise
            // add up.
            Bytes image = Image(true, std::string(16, 'r'));
            c.damage(image, (uint32_t)runtime.size());
            std::string path = Write("damaged.exe", image);
            g_Shown.clear();
            g_Setup.Silent = silent;
            EXPECT_EQ(LocatePackageIn(path.c_str()), c.want);
            if (silent) {
                EXPECT_TRUE(g_Shown.empty());
                continue;
            }
            // Exactly one box per failure; the ASSERT also guards the [0] accesses below.
            ASSERT_EQ(g_Shown.size(), 1u);
            EXPECT_EQ(g_Shown[0].text,
                      c.want == kLocateSizeMismatch ? kMsgFileSizeMismatch : kMsgChecksumMismatch);
            EXPECT_EQ(g_Shown[0].title, "Zelvan Installer");
            EXPECT_EQ(g_Shown[0].style, kMbIconHand);
        }
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. It ties the
    // constants compared above to real wording, which comparing a constant with itself would not.
    EXPECT_TRUE(std::string(kMsgFileSizeMismatch).rfind("File size mismatch", 0) == 0);
    EXPECT_TRUE(std::string(kMsgChecksumMismatch).rfind("Checksum mismatch", 0) == 0);
}

// A file that cannot be opened is reported by the result alone, even with boxes enabled.
TEST_F(LocatorTest, MissingFileGivesMinusOneWithoutMessage) {
    std::string path = dir + "/nothing-here.exe";
    EXPECT_EQ(LocatePackageIn(path.c_str()), kLocateOpenFailed);
    EXPECT_TRUE(g_Shown.empty());
}

// ------------------------------------------------------------ signed

// A throwaway self-signed code-signing certificate and osslsigncode.
class SignedLocatorTest : public LocatorTest {
  protected:
    // The base SetUp has to run first: it creates `dir`, where the key and the certificate go.
    // -nodes leaves the key without a passphrase, so signing never stops at a prompt.
    void SetUp() override {
        LocatorTest::SetUp();
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Zelvan Test' -keyout '" +
                          dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl failed (scripts/setup.sh installs it)";
    }
    // Signs `in` into `out`; false when osslsigncode fails.
    bool Sign(const std::string& in, const std::string& out) {
        std::string cmd = "osslsigncode sign -certs '" + dir + "/cert.pem' -key '" + dir + "/key.pem' -in '" +
                          in + "' -out '" + out + "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    // Data-directory entry 4 (certificate table) of a PE image.
    void CertificateEntry(const Bytes& b, uint32_t& offset, uint32_t& size) {
        // Follows the PE headers to the entry: the DOS header gives the PE offset, then come the
        // signature, the COFF header and the directories inside the optional header. Unlike the
        // other directories, this one holds a file offset and not a memory address, so it can be
        // compared with file sizes directly.
        uint32_t pe = Le32(b, layout::kDosPeOffsetField);
        uint32_t at = pe + layout::kPeSignatureSize + layout::kCoffHeaderSize +
                      layout::kOptionalHeaderDirOffset +
                      layout::kCertificateDirectory * layout::kDataDirectoryEntrySize;
        offset = Le32(b, at);
        size = Le32(b, at + 4);
    }
};

TEST_F(SignedLocatorTest, SignedSetupsReadTheSameHeaderForEveryAlignment) {
    // Reserved blocks of 0..7 bytes move the end of the unsigned file through
    // every remainder modulo 8, so the signer pads with 0..7 zero bytes.
    std::set<uint32_t> paddings;
    for (uint32_t extra = 0; extra < 8; extra++) {
        SCOPED_TRACE("reserved block of " + std::to_string(extra) + " bytes");
        std::string unsignedPath = Write("unsigned.exe", Image(true, std::string(extra, 'p')));
        ASSERT_EQ(LocatePackageIn(unsignedPath.c_str()), kLocateOk);
        // A copy, since the next LocatePackageIn call writes to the same global header.
        ByteString before(g_Setup.PackageHeader);

        std::string signedPath = dir + "/signed.exe";
        // Removes the previous round's output, so that an old signed file cannot be taken for this
        // round's.
        unlink(signedPath.c_str());
        ASSERT_TRUE(Sign(unsignedPath, signedPath)) << "osslsigncode failed (scripts/setup.sh installs it)";
        Bytes signedImage, unsignedImage;
        ASSERT_TRUE(ReadWholeFile(signedPath, signedImage));
        ASSERT_TRUE(ReadWholeFile(unsignedPath, unsignedImage));
        uint32_t o, n;
        CertificateEntry(signedImage, o, n);
        ASSERT_NE(n, 0u) << "the signed file has no certificate table";
        // The sum is made in 64 bits so that it cannot wrap. It shows that the table reaches to
        // the very end of the file.
        ASSERT_EQ((uint64_t)o + n, signedImage.size());
        // Must hold before the subtraction below, which is unsigned and would wrap to a huge
        // padding.
        ASSERT_GE(o, unsignedImage.size());
        uint32_t padding = o - (uint32_t)unsignedImage.size();
        EXPECT_LT(padding, 8u);
        paddings.insert(padding);
        // The markers are no longer at the end.
        EXPECT_NE(Le32(signedImage, signedImage.size() - 4), layout::kEndMarker2);

        // Without this, the header left from the unsigned file would pass the comparison even if
        // the second call stored nothing.
        g_Setup.PackageHeader.Clear();
        ASSERT_EQ(LocatePackageIn(signedPath.c_str()), kLocateOk);
        EXPECT_TRUE(g_Setup.PackageHeader.Equals(before, true));
        EXPECT_TRUE(g_Shown.empty());

        // The same signed file with a flipped end marker is damaged.
        signedImage[unsignedImage.size() - 8] ^= 0x40;
        // Signing appends after the package, so the first end marker is still 8 bytes before the
        // old end of the file, and that is the byte just flipped.
        std::string brokenPath = Write("signed-broken.exe", signedImage);
        EXPECT_EQ(LocatePackageIn(brokenPath.c_str()), kLocateNoEndMarkers);
        ASSERT_EQ(g_Shown.size(), 1u);
        EXPECT_EQ(g_Shown[0].text, kMsgChecksumMismatch);
        // The next round expects an empty list after its successful calls.
        g_Shown.clear();
    }
    // Proves that the loop really met every alignment. An unsigned length of 3 modulo 8, for
    // instance, needs 5 bytes of padding, and eight consecutive lengths give each value once.
    EXPECT_EQ(paddings, (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SignedLocatorTest, ForgedCertificateEntriesAreDamage) {
    std::string unsignedPath = Write("unsigned.exe", Image(false, ""));
    std::string signedPath = dir + "/signed.exe";
    ASSERT_TRUE(Sign(unsignedPath, signedPath));
    Bytes good;
    ASSERT_TRUE(ReadWholeFile(signedPath, good));
    uint32_t pe = Le32(good, layout::kDosPeOffsetField);
    // Directory entries are 8 bytes, offset then size. From the exception entry, +0 and +4 are its
    // own two words, and +8 and +12 are those of the certificate entry that follows it.
    size_t entry3 = pe + layout::kPeSignatureSize + layout::kCoffHeaderSize +
                    layout::kOptionalHeaderDirOffset +
                    layout::kExceptionDirectory * layout::kDataDirectoryEntrySize;
    struct Case {
        const char* name;
        // o1 and n1 replace the exception entry's offset and size in every case, also where they
        // are 0.
        uint32_t o1, n1, o2Delta;  // o2Delta: added to entry 4's offset
        // Wrapping example: 0xFFFFFFF8 is -8 as an int32_t, distinct from the -1 that means
        // "keep". Added to an offset in 32 bits it gives offset - 8, which looks like a position
        // inside the file.
        int32_t n2;                // -1: keep entry 4's size
        int32_t want;
    } cases[] = {
        {"as signed", 0, 0, 0, -1, kLocateOk},
        {"certificate size 0", 0, 0, 0, 0, kLocateNoEndMarkers},
        {"certificate size past the end of the file", 0, 0, 0, 0x7FFFFFFF, kLocateNoEndMarkers},
        {"certificate size wrapping around", 0, 0, 0, (int32_t)0xFFFFFFF8u, kLocateNoEndMarkers},
        {"certificate offset past the end of the file", 0, 0, 0x10000, -1, kLocateNoEndMarkers},
        {"exception entry with size but no offset", 0, 5, 0, -1, kLocateNoEndMarkers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = good;
        SetLe32(b, entry3, c.o1);
        SetLe32(b, entry3 + 4, c.n1);
        // Based on the value in `good`, so a delta of 0 keeps the signed offset and 0x10000 moves
        // it past the table's real start.
        SetLe32(b, entry3 + 8, Le32(good, entry3 + 8) + c.o2Delta);
        if (c.n2 >= 0 || c.n2 < -1) SetLe32(b, entry3 + 12, (uint32_t)c.n2);
        std::string path = Write("forged.exe", b);
        EXPECT_EQ(LocatePackageIn(path.c_str()), c.want);
    }
}

}  // namespace

// The locator checks that its own self-offset test would not catch: an
// empty header whose bytes to the end of the file would name themselves,
// a 1001-byte header whose word 232 is its offset, and a certificate table
// after the largest alignment (eight zero bytes).
TEST_F(LocatorTest, ChecksBehindTheSelfOffset) {
    // Big-endian, as ReadU32BE expects header words: 0x01020304 is stored as 01 02 03 04.
    auto putBe = [](Bytes& b, uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (24 - 8 * i));
    };
    {
        SCOPED_TRACE("empty header, reserved block naming the word's offset");
        // 300 bytes make the reserved block long enough for the self-offset position, counted from
        // the header offset word, to fall inside it.
        Bytes image = Image(true, std::string(300, 'r'));
        uint32_t word = (uint32_t)image.size() - 16 - 300;  // the header offset word
        SetLe32(image, word, word);                          // the header would be empty
        putBe(image, word + layout::hdr::kSelfOffset, word);  // inside the reserved block
        // The forged word agrees with the offset, so only a check on the header's length can
        // refuse this image.
        EXPECT_EQ(LocatePackageIn(Write("empty-header.exe", image).c_str()), kLocateSizeMismatch);
    }
    {
        SCOPED_TRACE("header of 1001 bytes naming its own offset");
        Bytes image = Image(true, std::string(16, 'r'));
        // The header's end stays where it was and its start moves back into the runtime's last
        // bytes, which makes it 1001 long. The self offset is then written over runtime bytes at
        // the new start.
        uint32_t h = (uint32_t)runtime.size() - (1001 - layout::hdr::kLength);
        SetLe32(image, image.size() - 32, h);
        putBe(image, h + layout::hdr::kSelfOffset, h);
        EXPECT_EQ(LocatePackageIn(Write("long-header.exe", image).c_str()), kLocateSizeMismatch);
        // The same with 1000 bytes is a header.
        h = (uint32_t)runtime.size() - (1000 - layout::hdr::kLength);
        // Starts from a new image because the one above already carries a forged word. Together
        // the two cases fix the limit: 1000 is accepted, 1001 is not.
        Bytes fine = Image(true, std::string(16, 'r'));
        SetLe32(fine, fine.size() - 32, h);
        putBe(fine, h + layout::hdr::kSelfOffset, h);
        EXPECT_EQ(LocatePackageIn(Write("long-header-ok.exe", fine).c_str()), kLocateOk);
        EXPECT_EQ(g_Setup.PackageHeader.Length, 1000u);
    }
    {
        SCOPED_TRACE("certificate table after eight zero bytes");
        Bytes image = Image(true, std::string(16, 'r'));
        ByteString unsignedHeader;
        ASSERT_EQ(LocatePackageIn(Write("plain.exe", image).c_str()), kLocateOk);
        unsignedHeader = g_Setup.PackageHeader;
        // Taken before the inserts, while image.size() is still the end of the unsigned package.
        // The signing test above only meets paddings of 0 to 7, so 8 is built by hand.
        uint32_t table = (uint32_t)image.size() + 8;
        image.insert(image.end(), 8, 0);
        image.insert(image.end(), 64, 0x5A);  // stands in for the certificate table
        uint32_t pe = Le32(image, layout::kDosPeOffsetField);
        uint32_t entry = pe + layout::kPeSignatureSize + layout::kCoffHeaderSize + layout::kOptionalHeaderDirOffset +
                         layout::kCertificateDirectory * layout::kDataDirectoryEntrySize;
        // Offset and size together reach exactly to the end of the file, as in a really signed
        // setup: table + 64 is the new image size.
        SetLe32(image, entry, table);
        SetLe32(image, entry + 4, 64);
        ASSERT_EQ(LocatePackageIn(Write("aligned8.exe", image).c_str()), kLocateOk);
        EXPECT_TRUE(g_Setup.PackageHeader.Equals(unsignedHeader, true));
    }
}
