// The Add or Remove Programs entry the builder adds to the table of
// contents: its key, value names, types, data and removal codes, the
// installed size, the opt-outs and the refused key names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "project/project.h"
#include "test_files.h"
#include "write/uninstall_entry.h"

namespace {

// Tests the Add or Remove Programs entry from project text to table of contents. A test writes a
// small TOML project into a temporary directory, loads it with LoadProject, copies the resulting
// table of contents and lets AddUninstallEntry add its key to the copy. Entry and ValueOf then
// look the key and its values up, returning null when there is none. The installed size is tested
// apart from that, with real files on disk.
std::string WriteProject(const TempDir& d, const std::string& text) {
    std::string path = d.path + "/p.toml";
    std::ofstream(path) << text;
    return path;
}

// The entry is a direct child of tree 2, HKLM, whose name is the whole path with backslashes, so
// no descent is needed. The pointer goes into the vector and holds only while that vector is
// unchanged.
const RegistryKeyModel* Entry(const TocModel& toc, const std::string& key) {
    for (const RegistryKeyModel& k : toc.trees[2].subkeys)
        if (k.name == std::string(kUninstallEntriesKey) + "\\" + key) return &k;
    return nullptr;
}

const RegistryValueModel* ValueOf(const RegistryKeyModel& k, const char* name) {
    for (const RegistryValueModel& v : k.values)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace

TEST(UninstallEntry, WrittenFromProductWithTheSystemsValueNames) {
    TempDir d;
    Project p;
    std::string error;
    ASSERT_TRUE(LoadProject(WriteProject(d, "[product]\nname = \"Ed\"\nversion = \"2.0\"\npublisher = \"V\"\n"), p, error))
        << error;
    TocModel toc = p.toc;
    AddUninstallEntry(toc, p, 12);
    const RegistryKeyModel* k = Entry(toc, "Ed");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->removal, 2u);  // goes once its values are gone
    // Data is text even for a dword, so the size 12 is expected as "12". Placeholders such as
    // <InstallDir> are expected unexpanded.
    struct Want {
        const char* name;
        uint32_t type;  // the model's codes: 1 dword, 2 sz
        const char* data;
    };
    const Want want[] = {
        {"DisplayName", 2, "Ed"},
        {"DisplayVersion", 2, "2.0"},
        {"Publisher", 2, "V"},
        {"UninstallString", 2, "\"<UninstallerName>\""},
        {"QuietUninstallString", 2, "\"<UninstallerName>\" /SILENT"},
        {"InstallLocation", 2, "<InstallDir>"},
        {"DisplayIcon", 2, "<UninstallerName>"},
        {"EstimatedSize", 1, "12"},
    };
    // Together with the lookups below, the count rules out additional values.
    EXPECT_EQ(k->values.size(), sizeof(want) / sizeof(want[0]));
    for (const Want& w : want) {
        const RegistryValueModel* v = ValueOf(*k, w.name);
        ASSERT_NE(v, nullptr) << w.name;
        EXPECT_EQ(v->storedType, w.type) << w.name;
        EXPECT_EQ(v->data, w.data) << w.name;
        EXPECT_EQ(v->removal, 0u) << w.name;  // deleted when the installation wrote it
        EXPECT_FALSE(v->condition.has_value()) << w.name;
    }
}

TEST(UninstallEntry, OwnKeyAndIconNoPublisherAndTheOptOuts) {
    struct Case {
        const char* product;  // [product] lines after the name
        const char* options;  // an [options] table or ""
        const char* key;      // the entry's key, or null for none
    };
    // The product lines follow the name and so still belong to [product]. The options text opens a
    // table of its own and therefore has to come last.
    const Case cases[] = {
        {"uninstall_key = \"EdKey\"\nuninstall_icon = \"<InstallDir>\\\\ed.exe,0\"\n", "", "EdKey"},
        {"", "", "Ed"},
        {"uninstall_entry = false\n", "", nullptr},
        {"", "[options]\nno_uninstaller = true\n", nullptr},
    };
    for (const Case& c : cases) {
        TempDir d;
        Project p;
        std::string error;
        std::string text = std::string("[product]\nname = \"Ed\"\n") + c.product + c.options;
        ASSERT_TRUE(LoadProject(WriteProject(d, text), p, error)) << error;
        TocModel toc = p.toc;
        // The count is taken first because the project may bring keys of its own; an opted-out
        // entry must leave it unchanged.
        size_t before = toc.trees[2].subkeys.size();
        AddUninstallEntry(toc, p, 0);
        if (!c.key) {
            EXPECT_EQ(toc.trees[2].subkeys.size(), before) << text;
            continue;
        }
        const RegistryKeyModel* k = Entry(toc, c.key);
        ASSERT_NE(k, nullptr) << text;
        EXPECT_EQ(ValueOf(*k, "Publisher"), nullptr) << "no publisher, no value";
        // The project gives no version, so the entry shows the default "1.0".
        EXPECT_EQ(ValueOf(*k, "DisplayVersion")->data, "1.0");
        // Four backslashes in the C++ text are two in the TOML file and one in the loaded value.
        if (std::string(c.key) == "EdKey") EXPECT_EQ(ValueOf(*k, "DisplayIcon")->data, "<InstallDir>\\ed.exe,0");
    }
}

TEST(UninstallEntry, RefusesAKeyThatIsNotOneName) {
    // The project sees "" and "A\\B": an empty name, and one with a backslash, which would name a
    // path of two keys.
    for (const char* key : {"\"\"", "\"A\\\\B\""}) {
        TempDir d;
        Project p;
        std::string error;
        std::string path = WriteProject(d, std::string("[product]\nname = \"Ed\"\nuninstall_key = ") + key + "\n");
        EXPECT_FALSE(LoadProject(path, p, error)) << key;
        EXPECT_NE(error.find(path + ":3:"), std::string::npos) << error;
        EXPECT_NE(error.find("uninstall_key"), std::string::npos) << error;
    }
    TempDir d;
    Project p;
    std::string error;
    EXPECT_TRUE(LoadProject(WriteProject(d, "[product]\nname = \"Ed\"\nuninstall_entry = false\nuninstall_key = \"\"\n"), p,
                            error))
        << "an opted-out entry's key is not checked: " << error;
}

TEST(UninstallEntry, EstimatedSizeIsTheSourcesInKbRoundedUp) {
    TempDir d;
    WriteFile(d.path + "/a", std::vector<uint8_t>(1024, 1));
    WriteFile(d.path + "/b", std::vector<uint8_t>(1, 1));
    WriteFile(d.path + "/c", std::vector<uint8_t>(5000, 1));
    FileSpec stored, external;
    external.storage = FileSpec::External;
    // A ResolvedFile refers to its FileSpec by address, so both specs have to outlive the list.
    std::vector<ResolvedFile> files = {{&stored, d.path + "/a", "x"}};
    EXPECT_EQ(EstimatedSizeKb(files), 1u);
    files.push_back({&stored, d.path + "/b", "y"});
    EXPECT_EQ(EstimatedSizeKb(files), 2u);  // 1025 bytes
    files.push_back({&external, d.path + "/c", "z"});  // on the media: not counted
    EXPECT_EQ(EstimatedSizeKb(files), 2u);
    files.push_back({&stored, d.path + "/c", "z"});
    // The sum is rounded up, not each file: 1024 + 1 + 5000 bytes give 6, where rounding file by
    // file would give 1 + 1 + 5 = 7.
    EXPECT_EQ(EstimatedSizeKb(files), 6u);  // 6025 bytes
    EXPECT_EQ(EstimatedSizeKb({}), 0u);
}
