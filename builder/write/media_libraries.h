// The image and music libraries a package carries (header words of the
// image and music library items).
#pragma once

#include <string>

#include "project/project.h"

// Picks the library files to embed. A library named in [resources]
// (image_library, music_library) is always carried. Otherwise the build's
// own library is carried only when the project uses that kind of media:
//   image: a JPEG background, a slideshow, a [[files]] .jpg with convert;
//   music: background music, a [[files]] .mp3 with convert.
// The build's own libraries are ZELVAN_IMAGE_LIBRARY and ZELVAN_MUSIC_LIBRARY,
// else libraries/zelvan-image.dll and libraries/zelvan-music.dll beside the
// setup runtime. One that is missing is left out with a warning, except for
// a JPEG background, which the setup cannot show without it: then false with
// `error` set. An empty path means no library.
bool ChooseMediaLibraries(const Project& project, const std::string& runtimePath, std::string& image,
                          std::string& music, std::string& error);
