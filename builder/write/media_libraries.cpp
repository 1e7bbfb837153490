/*
 * Decides which image and music library files go into a package and hands back their paths. For
 * each kind a path set in the project's resources wins; failing that, the project is searched for
 * a use of that media, and only then is the build's own library located and looked up on disk. The
 * two kinds are settled one after the other, image first, and only an image library needed for a
 * JPEG background can fail the call.
 */
#include "write/media_libraries.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "format/file_stream_layout.h"
#include "os/os_files.h"
#include "os/os_paths.h"

namespace {

// Ignores case, so "PHOTO.JPG" ends with ".jpg". The casts matter because tolower is undefined for
// negative char values.
bool EndsWith(const std::string& s, const char* ext) {
    size_t n = std::char_traits<char>::length(ext);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower((unsigned char)s[s.size() - n + i]) != std::tolower((unsigned char)ext[i])) return false;
    return true;
}

// Whether a [[files]] entry asks to convert files of this extension. A
// folder or glob source with convert counts for both kinds.
bool ConvertsFiles(const Project& project, const char* ext) {
    for (const FileSpec& f : project.files) {
        if (!(f.fileFlags & layout::kFileConvert)) continue;
        bool named = EndsWith(f.source, ".jpg") || EndsWith(f.source, ".mp3");
        if (!named || EndsWith(f.source, ext)) return true;
    }
    return false;
}

bool IsFile(const std::string& path) { return IsRegularFile(path); }

// The build's own library: the environment variable, else beside the runtime.
std::string BuiltLibrary(const char* env, const char* name, const std::string& runtimePath) {
    // A set variable is returned as it is; the caller checks that the file exists.
    if (const char* e = std::getenv(env)) return e;
    return ParentFolder(runtimePath) + "/libraries/" + name;
}

}  // namespace

bool ChooseMediaLibraries(const Project& project, const std::string& runtimePath, std::string& image,
                          std::string& music, std::string& error) {
    const ResourcesModel& r = project.resources;
    image = r.imageLibrary;
    music = r.musicLibrary;
    bool jpegBackground = !r.jpegBackgroundWhere.empty();
    if (image.empty() && (jpegBackground || !r.slideshow.empty() || ConvertsFiles(project, ".jpg"))) {
        image = BuiltLibrary("ZELVAN_IMAGE_LIBRARY", "zelvan-image.dll", runtimePath);
        if (!IsFile(image)) {
            if (jpegBackground) {
                error = r.jpegBackgroundWhere + "[resources] background is a JPEG: the package needs an image_library "
                                                "to convert it (" + image + " not found)";
                return false;
            }
            std::fprintf(stderr, "zelvan-build: warning: %s not found; the package carries no image library\n",
                         image.c_str());
            // The empty path tells the caller to carry no library, and the build goes on.
            image.clear();
        }
    }
    if (music.empty() && (!r.music.empty() || ConvertsFiles(project, ".mp3"))) {
        music = BuiltLibrary("ZELVAN_MUSIC_LIBRARY", "zelvan-music.dll", runtimePath);
        if (!IsFile(music)) {
            std::fprintf(stderr, "zelvan-build: warning: %s not found; the package carries no music library\n",
                         music.c_str());
            music.clear();
        }
    }
    return true;
}
