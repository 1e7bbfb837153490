// Target paths and registry removals the builder refuses: each project gives
// exactly its error, naming the project line, and leaves no output file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "write/package_writer.h"
#include "project/project.h"
#include "test_files.h"

namespace {

// Every name in `dir` except the fixture's own.
std::string Leftovers(const std::string& dir) {
    // Each name is followed by a blank, so a lone out.exe gives "out.exe ". The order is whatever
    // readdir returns, which is harmless while tests expect one name at most. A folder that can't
    // be opened also gives an empty string. Subfolders are not searched.
    std::string out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != "p.toml" && n != "runtime.exe" && n != "src") out += n + " ";
        }
        closedir(d);
    }
    return out;
}

// Loads and builds `body` (after a [product] of two lines) in a folder with
// src/a.txt, src/A.TXT, src/b.txt, src/tree/x.txt and src/devs/aux.txt. True when
// the build succeeded.
bool Build(const std::string& body, std::string& error, std::string& leftovers) {
    TempDir d;
    mkdir((d.path + "/src").c_str(), 0755);
    mkdir((d.path + "/src/tree").c_str(), 0755);
    mkdir((d.path + "/src/devs").c_str(), 0755);
    // a.txt and A.TXT are two files only on a file system that tells case apart. The clash cases
    // need both, as the target names must collide on Windows while the sources are distinct on the
    // host.
    for (const char* n : {"a.txt", "A.TXT", "b.txt", "tree/x.txt", "devs/aux.txt"}) WriteFile(d.path + "/src/" + n, {'x'});
    WriteFile(d.path + "/runtime.exe", std::vector<uint8_t>(4096, 0x4D));
    std::string path = d.path + "/p.toml";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "[product]\nname = \"P\"\n%s", body.c_str());
    std::fclose(f);
    Project p;
    error.clear();
    // BuildSetup runs only if the project loaded, and both write to the same `error`, so a case
    // doesn't show which of the two steps refused it.
    bool built = LoadProject(path, p, error) && BuildSetup(p, d.path + "/runtime.exe", d.path + "/out.exe", error);
    // The temporary folder's path differs on each run, so every occurrence is cut out with its
    // slash, and whole messages can be compared: "<folder>/p.toml:5:10: ..." becomes "p.toml:5:10:
    // ...". Messages that name two project lines need the loop. Each pass shortens the text, so it
    // ends.
    for (size_t at; (at = error.find(d.path + "/")) != std::string::npos;) error.erase(at, d.path.size() + 1);
    // The folder is listed after the build and while `d` is still in scope, for refused projects
    // as well as built ones.
    leftovers = Leftovers(d.path);
    return built;
}

std::string Files(const std::string& target, const std::string& source = "src/a.txt") {
    return "[[files]]\nsource = \"" + source + "\"\ntarget = \"" + target + "\"\n";
}

// Messages are compared whole, so a change of wording in the builder has to be made here too. When
// two targets collide, the later one is reported and the earlier follows in brackets with its own
// line. When one is a file and the other needs it as a folder, the file is reported, whichever
// came first in the project.
TEST(ProjectTargets, RefusedWithTheirLine) {
    // The expected texts are C++ strings only, so two backslashes there mean one in the message,
    // while the targets passed to Files() need four because TOML unescapes them again.
    const std::string kBad = "has a character no file name may hold (< > \" | ? * or a control character)";
    // Some cases depend on how names are compared. "b\..\a.txt" is reduced to "a.txt" before the
    // clash is looked for, and case is ignored, for files as for registry keys: the lower-case
    // path of the Run key is refused too. The pattern "src/?.*" matches A.TXT and a.txt with one
    // target line, so both places in its message are 5:10, and a.txt counts as the later one.
    // Removal lines report column 11, as `removal` is one letter longer than `target`.
    struct Case {
        std::string body;
        std::string error;
    } cases[] = {
        {Files("Toolkit"),
         "p.toml:5:10: the target \"Toolkit\" does not start with a folder placeholder and a backslash "
         "(\"<InstallDir>\\\\...\")"},
        {Files("C:\\\\Windows\\\\system32\\\\evil.dll"),
         "p.toml:5:10: the target \"C:\\Windows\\system32\\evil.dll\" does not start with a folder placeholder and a "
         "backslash (\"<InstallDir>\\\\...\")"},
        {Files("\\\\\\\\server\\\\share\\\\a.txt"),
         "p.toml:5:10: the target \"\\\\server\\share\\a.txt\" does not start with a folder placeholder and a backslash "
         "(\"<InstallDir>\\\\...\")"},
        {Files("<InstallDir>\\\\..\\\\..\\\\Windows\\\\evil.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\..\\..\\Windows\\evil.txt\" climbs with '..' above the folder it "
         "starts with"},
        {Files("<InstallDir>/../../evil.txt"),
         "p.toml:5:10: the target \"<InstallDir>/../../evil.txt\" climbs with '..' above the folder it starts with"},
        {Files("<InstallDir>\\\\x:y"),
         "p.toml:5:10: the target \"<InstallDir>\\x:y\" has a ':' in a name (an alternate data stream)"},
        {Files("<InstallDir>\\\\sub\\\\CON"),
         "p.toml:5:10: the target \"<InstallDir>\\sub\\CON\" has a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) "
         "as a name"},
        {Files("<InstallDir>\\\\lpt1.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\lpt1.txt\" has a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) "
         "as a name"},
        {Files("<InstallDir>\\\\" + std::string(400, 'n')),
         "p.toml:5:10: the target \"<InstallDir>\\" + std::string(400, 'n') +
             "\" has a name over 255 characters or is over 259 characters long"},
        {Files("<InstallDir>\\\\a|b.txt"), "p.toml:5:10: the target \"<InstallDir>\\a|b.txt\" " + kBad},
        {Files("<InstallDir>\\\\readme."),
         "p.toml:5:10: the target \"<InstallDir>\\readme.\" has a name that ends in a dot or a blank"},
        {Files("<InstallDir>"),
         "p.toml:5:10: the target \"<InstallDir>\" does not start with a folder placeholder and a backslash "
         "(\"<InstallDir>\\\\...\")"},
        {Files("<ProgramFilez>\\\\Toolkit\\\\a.txt"),
         "p.toml:5:10: the target \"<ProgramFilez>\\Toolkit\\a.txt\" has the unknown placeholder <ProgramFilez> "
         "(neither one of the setup's nor a [[variable]] of the project)"},
        {Files("<InstallDir>\\\\<Edtion>\\\\a.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\<Edtion>\\a.txt\" has the unknown placeholder <Edtion> (neither "
         "one of the setup's nor a [[variable]] of the project)"},
        {Files("<InstallDir>\\\\a<b.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\a<b.txt\" has a '<' that opens or closes no placeholder"},
        {Files("<UserName>\\\\a.txt"),
         "p.toml:5:10: the target \"<UserName>\\a.txt\" starts with <UserName>, which names no folder"},
        {Files("<InstallDir>\\\\\xE6\x97\xA5\xE6\x9C\xAC.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\\xE6\x97\xA5\xE6\x9C\xAC.txt\" (of src/a.txt) has a character the "
         "package's code page (Windows-1252) lacks"},
        {Files("<InstallDir>\\\\a.txt", "nope.txt"), "p.toml:4:10: nope.txt: no such file"},
        {Files("<InstallDir>\\\\a.txt") + Files("<InstallDir>\\\\b\\\\..\\\\a.txt", "src/b.txt"),
         "p.toml:8:10: the target \"<InstallDir>\\b\\..\\a.txt\" (of src/b.txt) is the same file on Windows as "
         "\"<InstallDir>\\a.txt\" (of src/a.txt, p.toml:5:10)"},
        {Files("<InstallDir>\\\\a.txt") + Files("<InstallDir>\\\\A.TXT", "src/A.TXT"),
         "p.toml:8:10: the target \"<InstallDir>\\A.TXT\" (of src/A.TXT) is the same file on Windows as "
         "\"<InstallDir>\\a.txt\" (of src/a.txt, p.toml:5:10)"},
        {Files("<InstallDir>\\\\", "src/?.*"),
         "p.toml:5:10: the target \"<InstallDir>\\a.txt\" (of src/a.txt) is the same file on Windows as "
         "\"<InstallDir>\\A.TXT\" (of src/A.TXT, p.toml:5:10)"},
        {Files("<InstallDir>\\\\a") + Files("<InstallDir>\\\\A\\\\b", "src/b.txt"),
         "p.toml:5:10: the target \"<InstallDir>\\a\" (of src/a.txt) is a file, and \"<InstallDir>\\A\\b\" (of "
         "src/b.txt, p.toml:8:10) needs a folder of that name"},
        {Files("<InstallDir>\\\\X.txt\\\\deeper") + Files("<InstallDir>\\\\", "src/tree"),
         "p.toml:8:10: the target \"<InstallDir>\\x.txt\" (of src/tree/x.txt) is a file, and \"<InstallDir>\\X.txt\\deeper\" (of "
         "src/a.txt, p.toml:5:10) needs a folder of that name"},
        {Files("<InstallDir>\\\\", "src/devs"),
         "p.toml:5:10: the target \"<InstallDir>\\aux.txt\" (of src/devs/aux.txt) has a device name (CON, PRN, AUX, "
         "NUL, COM1-9, LPT1-9) as a name"},
        // the registry: removal codes that delete a root or a shared key
        {"[[registry]]\nroot = \"HKCU\"\nkey = \"Software\"\nremoval = 4\n",
         "p.toml:6:11: [[registry]] #1 removal: 4 would delete \"Software\", a root or a registry key that the "
         "system and other programs share; use removal \"if_created\" or \"keep\" and remove your own subkey instead"},
        {"[[registry]]\nroot = \"HKLM\"\nkey = \"software\\\\microsoft\\\\windows\\\\currentversion\\\\run\"\nremoval = 2\n",
         "p.toml:6:11: [[registry]] #1 removal: 2 would delete \"software\\microsoft\\windows\\currentversion\\run\", "
         "a root or a registry key that the system and other programs share; use removal \"if_created\" or \"keep\" and remove your own "
         "subkey instead"},
        {"[[registry]]\nroot = \"HKCU\"\nkey = \"Software\"\n[[registry.subkeys]]\nkey = \"Classes\"\nremoval = 3\n",
         "p.toml:8:11: [[registry]] #1 subkey #1 removal: 3 would delete \"Software\\Classes\", a root or a "
         "registry key that the system and other programs share; use removal \"if_created\" or \"keep\" and remove your own subkey "
         "instead"},
        {"[[registry]]\nroot = \"HKCR\"\nkey = \"CLSID\"\nremoval = 4\n",
         "p.toml:6:11: [[registry]] #1 removal: 4 would delete \"CLSID\", a root or a registry key that the "
         "system and other programs share; use removal \"if_created\" or \"keep\" and remove your own subkey instead"},
        {"[[registry]]\nroot = \"HKU\"\nkey = \".DEFAULT\"\nremoval = 4\n",
         "p.toml:6:11: [[registry]] #1 removal: 4 would delete \".DEFAULT\", a root or a registry key that the "
         "system and other programs share; use removal \"if_created\" or \"keep\" and remove your own subkey instead"},
    };
    // Build() makes a new folder each time, so cases can't affect each other, and the EXPECT
    // checks let the loop report all failing cases in one run.
    for (const Case& c : cases) {
        std::string error, leftovers;
        EXPECT_FALSE(Build(c.body, error, leftovers)) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
        // Nothing beside the inputs may remain, so a refusal that comes during the build must not
        // leave a partly written out.exe or a working file either.
        EXPECT_EQ(leftovers, "") << c.body;
    }
}

// These are the near neighbours of the refused cases, to show that the checks don't reach too far.
// A '..' is fine while it stays below the starting folder, as in "sub/../a.txt"; equal names are
// fine in different folders; a placeholder is fine in mid-path, or at the start if a [[variable]]
// declares it.
TEST(ProjectTargets, AcceptedTargetsAndKeys) {
    // The registry cases set the limit from the other side. Removal 4 is allowed on a program's
    // own key below Software, whether written as one path or as a subkey. Under the shared Run key
    // a single value may have removal 2, because that deletes the value and the key stays.
    const std::string cases[] = {
        Files("<InstallDir>\\\\a.txt"),
        Files("<InstallDir>/sub/../a.txt"),
        Files("<CommonFiles>\\\\Zelvan\\\\a.txt") + Files("<InstallDir>\\\\a.txt", "src/A.TXT"),
        Files("<InstallDir>\\\\", "src/tree"),
        Files("<InstallDir>\\\\<II_Tools>\\\\a.txt"),
        "[[variable]]\nname = \"<Edition>\"\nvalue = \"Standard\"\n" + Files("<InstallDir>\\\\<Edition>\\\\a.txt") +
            Files("<Edition>\\\\b.txt", "src/b.txt"),
        "[[registry]]\nroot = \"HKCU\"\nkey = \"Software\\\\Zelvan Vendor\"\nremoval = 4\n",
        "[[registry]]\nroot = \"HKCU\"\nkey = \"Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run\"\n"
        "[[registry.values]]\nname = \"Zelvan\"\ndata = \"x\"\nremoval = 2\n",
        "[[registry]]\nroot = \"HKCU\"\nkey = \"Software\"\n[[registry.subkeys]]\nkey = \"Zelvan\"\nremoval = 4\n",
    };
    for (const std::string& body : cases) {
        std::string error, leftovers;
        EXPECT_TRUE(Build(body, error, leftovers)) << body << "\n" << error;
        // This is the exact list, so a successful build must also clear away whatever else it
        // wrote to the folder. The blank at the end comes from Leftovers().
        EXPECT_EQ(leftovers, "out.exe ") << body;
    }
}

}  // namespace
