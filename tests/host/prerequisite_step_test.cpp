// The prerequisite step's portable rules: component texts, command lines of
// installers and of the downloader, what each answer means, the restart
// bits, the carried-program table as the builder writes it and the runtime
// reads it, and the builder's [[prerequisite]] keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/phases/prerequisites.h"
#include "foundation/errors.h"
#include "project/project.h"
#include "sysinfo/sha256.h"

namespace {

// Copies by Length, not up to a terminator, so the comparison covers all the bytes the ByteString
// holds, a NUL among them.
std::string Str(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }

}  // namespace

// Each row runs one component number through both the text and the command line function. The
// installer path contains a space, so a missing pair of quotes around it would show in every row.
TEST(PrerequisiteStep, ComponentTextsAndCommandLines) {
    // The texts are compared exactly. Kinds 4 and 5 join name and version without a space, and
    // kind 7 gives the bare version. In these rows only kinds 3 and 4 add switches after the
    // quoted path.
    struct Case {
        uint32_t kind;
        const char* version;
        const char* text;
        const char* command;
    } cases[] = {
        {1, "1.1", ".NET Framework 1.1", "\"C:\\p q\\i.exe\""},
        {2, "1.4.2", "Java 1.4.2", "\"C:\\p q\\i.exe\""},
        {3, "1.3", "HTML Help Viewer 1.3", "\"C:\\p q\\i.exe\" /r:n /q:a"},
        {4, "2.8", "Microsoft Data Access Components2.8", "\"C:\\p q\\i.exe\" /q:a /c:\"dasetup.exe /q /n\""},
        {5, "9.0", "DirectX9.0", "\"C:\\p q\\i.exe\""},
        {7, "1", "1", "\"C:\\p q\\i.exe\""},
    };
    for (const Case& c : cases) {
        ByteString t, cmd;
        PrerequisiteComponentText(c.kind, c.version, t);
        EXPECT_EQ(Str(t), c.text);
        PrerequisiteCommandLine("C:\\p q\\i.exe", c.kind, cmd);
        EXPECT_EQ(Str(cmd), c.command);
    }
    // Both paths, the address and the program name each get their own quotes. The double space
    // inside the name must come through unchanged.
    ByteString d;
    DownloaderCommandLine("C:\\t\\dl.exe", "C:\\t\\qzt1.exe", "http://x/y.exe", ".NET Framework  (23 MB)", d);
    EXPECT_EQ(Str(d), "\"C:\\t\\dl.exe\" /download /local \"C:\\t\\qzt1.exe\" /url \"http://x/y.exe\" /program "
                      "\".NET Framework  (23 MB)\"");
}

// Checks which question is put, then what each answer to it leads to. Of the three argument pairs
// tried, only (true, false) gives the no-rights question.
TEST(PrerequisiteStep, QuestionsAndAnswers) {
    EXPECT_EQ(PrerequisiteQuestion(true, false), kMsgPrereqNoRights);
    EXPECT_EQ(PrerequisiteQuestion(true, true), kMsgPrereqInstall);
    EXPECT_EQ(PrerequisiteQuestion(false, false), kMsgPrereqInstall);
    // The same button means different things by question: No stops after the install question but
    // skips after the no-rights one, and Yes after a failed download skips instead of going on.
    struct Case {
        int32_t question, answer;
        PrereqChoice choice;
    } cases[] = {
        {kMsgPrereqInstall, kIdYes, kPrereqGoOn},        {kMsgPrereqInstall, kIdNo, kPrereqStop},
        {kMsgPrereqInstall, kIdCancel, kPrereqStop},     {kMsgPrereqNoRights, kIdYes, kPrereqGoOn},
        {kMsgPrereqNoRights, kIdNo, kPrereqSkip},        {kMsgPrereqNoRights, kIdCancel, kPrereqStop},
        {kMsgPrereqNotDownloaded, kIdYes, kPrereqSkip},  {kMsgPrereqNotDownloaded, kIdNo, kPrereqStop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrerequisiteChoice(c.question, c.answer), c.choice) << c.question << " " << c.answer;
    // A silent setup answers Yes, Yes and Yes: install, install, skip.
    EXPECT_EQ(PrerequisiteChoice(kMsgPrereqInstall, SilentAnswer(kMbYesNo)), kPrereqGoOn);
    // In the rows above only Yes leads to kPrereqGoOn for this question, so the check also pins
    // the silent answer of a three-button box to Yes.
    EXPECT_EQ(PrerequisiteChoice(kMsgPrereqNoRights, SilentAnswer(kMbYesNoCancel)), kPrereqGoOn);
    // Both values fit one rule: bits 2 and 3 are cleared, bit 1 is set and the rest stays. 0x0C
    // loses both its bits and gains 2; 0x8000000F keeps its top bit and its low two bits.
    EXPECT_EQ(OptionsAfterDataAccess(0x0000000Cu), 0x2u);
    EXPECT_EQ(OptionsAfterDataAccess(0x8000000Fu), 0x80000003u);
}

// Writes a table with the builder's function and reads it with the runtime's, so a change of
// layout on one side alone fails here.
TEST(PrerequisiteStep, TableAsWrittenIsReadBack) {
    // Only the middle one of three entries gets a digest, which shows that HasDigest is kept for
    // each entry separately.
    std::vector<PrerequisiteCarry> carry(3);
    uint8_t digest[32];
    Sha256Of("abc", 3, digest);
    carry[1].sha256.assign(digest, digest + 32);
    // The first pair is the downloader's offset and size, then comes one such pair for each
    // prerequisite. Entry 1 has a digest but size 0, so a digest does not depend on carried bytes.
    Bytes b = PrerequisiteTableBytes({100, 20}, {{300, 40}, {0, 0}, {0, 0}}, carry);
    ByteString t = ByteString::FromBytes(b.data(), (uint32_t)b.size());
    // The caller passes the count it expects, and the table must match it exactly: three entries
    // are refused as two and as four.
    ASSERT_TRUE(PrereqTableSound(t, 3));
    EXPECT_FALSE(PrereqTableSound(t, 2));
    EXPECT_FALSE(PrereqTableSound(t, 4));
    uint32_t off = 0, size = 0;
    PrereqDownloader(t, &off, &size);
    EXPECT_EQ(off, 100u);
    EXPECT_EQ(size, 20u);
    PrereqItem item;
    ASSERT_TRUE(PrereqEntry(t, 0, item));
    EXPECT_EQ(item.Offset, 300u);
    EXPECT_EQ(item.Size, 40u);
    EXPECT_FALSE(item.HasDigest);
    ASSERT_TRUE(PrereqEntry(t, 1, item));
    EXPECT_EQ(item.Size, 0u);
    EXPECT_TRUE(item.HasDigest);
    EXPECT_TRUE(SameDigest(item.Digest, digest));
    // Flips one bit of the last byte. The next change first puts that bit back, so each mismatch
    // comes from a single byte at one end of the digest.
    digest[31] ^= 1;
    EXPECT_FALSE(SameDigest(item.Digest, digest)) << "the last byte counts";
    digest[31] ^= 1, digest[0] ^= 0x80;
    EXPECT_FALSE(SameDigest(item.Digest, digest)) << "the first byte counts";
    // Entries run from 0 to 2, so index 3 is the first one out of range.
    EXPECT_FALSE(PrereqEntry(t, 3, item));
    t.Resize(t.Length - 1);
    EXPECT_FALSE(PrereqTableSound(t, 3)) << "a table cut short";
}

namespace {

// Empty until the first Write, then shared by all later calls, so that projects and the files they
// name lie side by side.
std::string g_dir;

// Creates the shared folder when first called and returns the full path of the new file. Project
// files name their neighbours without a folder, and the loader is expected to resolve such names
// against this folder.
std::string Write(const std::string& name, const std::string& text) {
    if (g_dir.empty()) {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/zelvan-prereq-test.XXXXXX";
        g_dir = mkdtemp(dir);
    }
    std::string path = g_dir + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller can open it.
    std::ofstream(path) << text;
    return path;
}

// 64 hexadecimal digits, the length the loader asks for. It is put in where a case body says SHA.
const char* kSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

}  // namespace

// Loads one small project per row and checks either the stored fields or a part of the error text.
// The two files are written first because a 'file' that cannot be read is itself an error.
TEST(PrerequisiteStep, BuilderKeys) {
    Write("setup.exe", "MZ carried");
    Write("fetch.exe", "MZ fetch");
    struct Case {
        const char* body;
        const char* says;  // empty: accepted
    } cases[] = {
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\nfile = \"setup.exe\"\n", ""},
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\nsource = \"<SetupDir>\\\\m.exe\"\n", ""},
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\n", "one of 'file' and 'source'"},
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\nfile = \"setup.exe\"\nsource = \"x\"\n",
         "one of 'file' and 'source'"},
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\nfile = \"missing.exe\"\n", "names no readable file"},
        {"[[prerequisite]]\ncomponent = \"mdac\"\nversion = \"2.8\"\nfile = \"setup.exe\"\nsha256 = \"00\"\n",
         "only for delivery \"download\""},
        {"[resources]\ndownloader = \"fetch.exe\"\n[[prerequisite]]\ncomponent = \"java\"\nversion = \"1.4\"\n"
         "delivery = \"download\"\nsource = \"http://x/j.exe\"\n",
         "'sha256' is required"},
        {"[resources]\ndownloader = \"fetch.exe\"\n[[prerequisite]]\ncomponent = \"java\"\nversion = \"1.4\"\n"
         "delivery = \"download\"\nsource = \"http://x/j.exe\"\nsha256 = \"xyz\"\n",
         "64 hexadecimal digits"},
        {"[resources]\ndownloader = \"fetch.exe\"\n[[prerequisite]]\ncomponent = \"java\"\nversion = \"1.4\"\n"
         "delivery = \"download\"\nsource = \"http://x/j.exe\"\nfile = \"setup.exe\"\nsha256 = \"SHA\"\n",
         "only for delivery \"run\""},
        {"[[prerequisite]]\ncomponent = \"java\"\nversion = \"1.4\"\ndelivery = \"download\"\n"
         "source = \"http://x/j.exe\"\nsha256 = \"SHA\"\n",
         "needs [resources] downloader"},
        {"[resources]\ndownloader = \"fetch.exe\"\n[[prerequisite]]\ncomponent = \"java\"\nversion = \"1.4\"\n"
         "delivery = \"download\"\nsource = \"http://x/j.exe\"\nsha256 = \"SHA\"\n",
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string body = c.body;
        // The search is case-sensitive, so the key name sha256 is left alone. Only the first match
        // is replaced, which is enough as no body has more than one.
        size_t at = body.find("SHA");
        if (at != std::string::npos) body.replace(at, 3, kSha);
        // A counter in the name gives each row its own project file. The product table goes first,
        // so the body can start with a table of its own.
        std::string path = Write("p" + std::to_string(++n) + ".toml", std::string("[product]\nname = \"P\"\n") + body);
        Project p;
        std::string error;
        bool ok = LoadProject(path, p, error);
        if (!*c.says) {
            // Stops the test on failure, because the lines below index the first prerequisite.
            ASSERT_TRUE(ok) << body << "\n  got: " << error;
            ASSERT_EQ(p.resources.prerequisites.size(), 1u);
            const PrerequisiteCarry& carry = p.resources.prerequisites[0];
            // The checks are chosen by the text of the body: of the accepted rows, the first alone
            // has a 'file' key and the last alone mentions a download.
            if (body.find("file =") != std::string::npos) EXPECT_EQ(carry.file, g_dir + "/setup.exe");
            if (body.find("download") != std::string::npos) {
                uint8_t want[32];
                ASSERT_TRUE(ParseSha256Hex(kSha, want));
                // SameDigest is given bare pointers without a length, so the size has to be known
                // to be 32 before the call.
                ASSERT_EQ(carry.sha256.size(), 32u);
                EXPECT_TRUE(SameDigest(carry.sha256.data(), want));
                EXPECT_EQ(p.resources.downloader, g_dir + "/fetch.exe");
            }
        } else {
            EXPECT_FALSE(ok) << body;
            EXPECT_NE(error.find(c.says), std::string::npos) << body << "\n  got: " << error;
        }
    }
}
