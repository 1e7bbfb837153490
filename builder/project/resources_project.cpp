// Reading the [resources] section (builder/project/resources.h).
#include <cstdio>

#include "os/os_files.h"
#include "os/os_paths.h"

#include "project/project.h"
#include "project/project_toc.h"
#include "project/resources.h"
#include "project/bitmap_rewrite.h"

namespace {

// Check compares the section with this list before any key is read, and the array and table casts
// further down rely on the kinds given here. A new key needs an entry here too.
const std::vector<KeySpec> kResourceKeys = {
    {"plugin", ValueKind::String},        {"uninstaller", ValueKind::String},
    {"image_library", ValueKind::String}, {"music_library", ValueKind::String},
    {"music", ValueKind::String},         {"background", ValueKind::String},
    {"background_storage", ValueKind::String}, {"fonts", ValueKind::Array},
    {"slideshow", ValueKind::Array},      {"substitutions", ValueKind::Array},
    {"bitmap", ValueKind::ArrayOfTables}, {"downloader", ValueKind::String},
};
const std::vector<NamedValue> kStorage = {{"compressed", 0}, {"plain", 1}};

}  // namespace

// An empty name returns without a problem, which keeps these keys optional; ReadBitmaps tests Has
// itself where it needs one. A missing file gives an empty path, an empty file its path with the
// problem set, so judge success by the problem, not the result.
std::string ProjectFileKey(Fields& f, const Project& p, const char* key) {
    std::string name = f.Text(key);
    if (name.empty()) return "";
    std::string path = ResolveAgainst(p.dir, name);
    PathInfo st;
    if (!PathStat(path, st) || !st.isFile) {
        f.Fail(key, "names no readable file: " + path);
        return "";
    }
    if (st.size == 0) f.Fail(key, "is an empty file (a stored item cannot be empty): " + path);
    return path;
}

namespace {

std::string FileKey(Fields& f, const Project& p, const char* key) { return ProjectFileKey(f, p, key); }

// Array elements have no key to fail on, so the problem is placed at the node, with what naming
// the list. An empty string resolves to the project folder, which is no file, and is refused like
// a missing one.
std::string FileNode(Problem& pr, const toml::node& n, const Project& p, const std::string& what) {
    const auto* s = n.as_string();
    if (!s) {
        pr.At(n, what + ": must be a string");
        return "";
    }
    std::string name = s->get();
    std::string path = !name.empty() && IsAbsolutePath(name) ? name : p.dir + "/" + name;
    PathInfo st;
    if (!PathStat(path, st) || !st.isFile || st.size == 0)
        pr.At(n, what + ": names no readable, non-empty file: " + path);
    return path;
}

void ReadBitmaps(const toml::table& t, Project& p, Problem& pr) {
    const toml::array* list = t["bitmap"].as_array();
    if (!list) return;
    int index = 0;
    for (const toml::node& n : *list) {
        // The cast needs no null test, because the kind check on bitmap has already required an
        // array of tables.
        Fields f(pr, *n.as_table(), "[[resources.bitmap]] #" + std::to_string(++index));
        if (!f.Check({{"id", ValueKind::Integer}, {"file", ValueKind::String}})) return;
        if (!f.Has("id")) f.Fail("id", "is required");
        if (!f.Has("file")) f.Fail("file", "is required");
        BitmapModel m;
        m.id = f.Number("id", 0, 0xFFFFFFFFll, 0);
        m.file = FileKey(f, p, "file");
        std::string reason;
        // Decoding runs only while no problem is set, since a refused or absent file key leaves no
        // usable path in m.file.
        if (pr.ok() && !LoadBitmap(m.file, m.data, reason)) f.Fail("file", "\"" + f.Text("file") + "\": " + reason);
        p.resources.bitmaps.push_back(m);
    }
}

}  // namespace

KeySpec ResourcesTopLevelKey() { return {"resources", ValueKind::Table}; }

void ReadResourcesSection(const toml::table& root, Project& p, Problem& pr) {
    const toml::table* t = root["resources"].as_table();
    if (!t || !pr.ok()) return;
    Fields f(pr, *t, "[resources]");
    // Tested ahead of Check, because page is not in kResourceKeys and would be refused there
    // without the pointer to its proper section.
    if (t->contains("page")) return f.Fail("page", "page templates are listed in [[wizard.page]] (docs/project-file.md)");
    if (!f.Check(kResourceKeys)) return;
    ResourcesModel& r = p.resources;
    r.plugin = FileKey(f, p, "plugin");
    r.uninstaller = FileKey(f, p, "uninstaller");
    r.imageLibrary = FileKey(f, p, "image_library");
    r.musicLibrary = FileKey(f, p, "music_library");
    r.music = FileKey(f, p, "music");
    r.background = FileKey(f, p, "background");
    r.downloader = FileKey(f, p, "downloader");
    r.backgroundPlain = f.Choice("background_storage", kStorage, 0) == 1;
    if (const toml::array* fonts = (*t)["fonts"].as_array())
        for (const toml::node& n : *fonts) r.fonts.push_back(FileNode(pr, n, p, "[resources] fonts"));
    // Only the names are kept and no file is looked up, since a name may hold a placeholder.
    if (const toml::array* slides = (*t)["slideshow"].as_array()) {
        for (const toml::node& n : *slides) {
            std::string name;
            if (!n.is_string()) pr.At(n, "[resources] slideshow: each name must be a string");
            else if (NodeText(pr, n, "[resources] slideshow", name)) r.slideshow.push_back(name);
        }
        if (r.slideshow.size() > 100)
            f.Fail("slideshow", "holds more than 100 pictures; the setup shows a slideshow of 1 to 100 only");
    }
    if (const toml::array* pairs = (*t)["substitutions"].as_array()) {
        for (const toml::node& n : *pairs) {
            const toml::array* pair = n.as_array();
            // A malformed entry is skipped whole, so the flat list stays in pairs: [[101, 201],
            // [102, 202]] is stored as 101, 201, 102, 202.
            if (!pair || pair->size() != 2 || !(*pair)[0].is_integer() || !(*pair)[1].is_integer()) {
                pr.At(n, "[resources] substitutions: each entry must be [image id, replacement id]");
                continue;
            }
            for (int k = 0; k < 2; k++) {
                int64_t v = (*pair)[k].as_integer()->get();
                // The range is tested on the 64-bit value, because the cast below would turn
                // 4294967296 into 0.
                if (v < 0 || v > 0xFFFFFFFFll) pr.At((*pair)[k], "[resources] substitutions: an id is 0 to 4294967295");
                r.substitutions.push_back((uint32_t)v);
            }
        }
    }
    // A JPEG background is stored as it is and becomes a bitmap only through
    // the image library; anything else must be a bitmap the setup can show.
    if (!r.background.empty() && pr.ok()) {
        FILE* file = OpenFile(r.background, "rb");
        uint8_t b[2] = {0, 0};
        if (file) {
            if (std::fread(b, 1, 2, file) != 2) b[0] = 0;
            std::fclose(file);
        }
        std::string reason;
        // FF D8 are the first two bytes of a JPEG. A file that is shorter or could not be opened
        // leaves b[0] at 0 and goes to LoadBitmap, whose reason ends up in the message.
        if (b[0] == 0xFF && b[1] == 0xD8) {
            const toml::node* n = f.Node("background");
            // The position is kept only when the project names no image library, so a message
            // about the library can still point at this key.
            if (r.imageLibrary.empty()) r.jpegBackgroundWhere = n ? Where(pr.file, n->source()) : pr.file + ": ";
        } else if (!LoadBitmap(r.background, r.backgroundBitmap, reason)) {
            f.Fail("background", "\"" + f.Text("background") + "\" is neither a JPEG nor a Windows bitmap (" + reason + ")");
        }
    }
    ReadBitmaps(*t, p, pr);
    // The table of contents tells the file installation what the package plays.
    if (!r.slideshow.empty()) p.toc.settings->toc.PackageKind |= kKindSlideshow;
    // The bit is OR-ed in, so a package with both pictures and music carries both flags.
    if (!r.music.empty()) p.toc.settings->toc.PackageKind |= kKindMusic;
}
