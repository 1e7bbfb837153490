#include "package_writer.h"

#include "media_libraries.h"
#include "uninstaller_item.h"
#include "executable_resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "format/package_layout.h"
#include "toc_writer.h"

void PutU32BE(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)(v >> 24));
    b.push_back((uint8_t)(v >> 16));
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

void PutU32LE(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)(v >> 16));
    b.push_back((uint8_t)(v >> 24));
}

void PutU16LE(Bytes& b, uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

PackageWriter::PackageWriter(Bytes runtime) : image(std::move(runtime)), header(layout::hdr::kLength, 0) {}

uint32_t PackageWriter::AppendPart(const Bytes& part) {
    uint32_t at = Offset();
    image.insert(image.end(), part.begin(), part.end());
    return at;
}

void PackageWriter::SetWord(uint32_t at, uint32_t value) {
    if (header.size() < at + 4) header.resize(at + 4, 0);
    header[at] = (uint8_t)(value >> 24);
    header[at + 1] = (uint8_t)(value >> 16);
    header[at + 2] = (uint8_t)(value >> 8);
    header[at + 3] = (uint8_t)value;
}

void PackageWriter::Finish() {
    uint32_t headerOffset = Offset();
    SetWord(layout::hdr::kSelfOffset, headerOffset);
    image.insert(image.end(), header.begin(), header.end());
    PutU32LE(image, headerOffset);
    if (hasReserved) {
        image.insert(image.end(), reserved.begin(), reserved.end());
        PutU32LE(image, (uint32_t)reserved.size());
    } else {
        PutU32LE(image, layout::kNoReservedBlock);
    }
    PutU32LE(image, layout::kEndMarker1);
    PutU32LE(image, layout::kEndMarker2);
}

bool ReadWholeFile(const std::string& path, Bytes& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFileAtomically(const std::string& path, const Bytes& data, std::string& error) {
    // A name of its own beside the target: two builds of the same output
    // never write into one temporary file, and the rename stays on one disk.
    std::string temp = path + ".partial.XXXXXX";
    int fd = mkstemp(&temp[0]);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!f) {
        error = path + ": cannot create: " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        return false;
    }
    fchmod(fd, 0755);  // mkstemp makes it 0600; a setup is a program
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fflush(f) == 0) && ok;
    int saved = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        error = path + ": cannot write: " + std::strerror(saved);
        unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot rename into place: " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The language sets, one after another, addressed by header words 156, 160
// and 164 (format/language_set.h).
static void AppendLanguageSets(PackageWriter& w, const Project& project) {
    uint32_t first = w.Offset();
    for (const LanguageSetSpec& set : project.languages) w.AppendPart(WriteLanguageSet(set));
    w.SetWord(layout::hdr::kLanguageCount, (uint32_t)project.languages.size());
    w.SetWord(layout::hdr::kLanguageStart, project.startLanguage);
    w.SetWord(layout::hdr::kLanguageOffset, project.languages.empty() ? 0 : first);
}

bool BuildSetup(const Project& project, const std::string& runtimePath, const std::string& outPath,
                std::string& error) {
    Bytes runtime;
    if (!ReadWholeFile(runtimePath, runtime)) {
        error = runtimePath + ": cannot read the setup runtime";
        return false;
    }
    if (!SetExecutableResources(project, runtime, runtimePath, error)) return false;
    if (!SetBuildOptions(runtime, project.executable.BuildFlags(), runtimePath, error)) return false;
    PackageWriter w(std::move(runtime));
    // The table of contents: twice sealed, addressed by header words 0 and 4.
    TocModel toc = project.toc;
    Bytes sealedToc = SealTwiceReproducibly(WriteTocPlain(toc));
    w.SetWord(layout::hdr::kTocOffset, w.AppendPart(sealedToc));
    w.SetWord(layout::hdr::kTocLength, (uint32_t)sealedToc.size());
    AppendLanguageSets(w, project);
    std::string imageLibrary, musicLibrary;
    if (!ChooseMediaLibraries(project, runtimePath, imageLibrary, musicLibrary, error)) return false;
    if (!AppendResources(w, project, imageLibrary, musicLibrary, error)) return false;
    w.hasReserved = project.package.hasReserved;
    w.reserved = project.package.reserved;
    std::vector<Bytes> volumes;
    // The uninstaller before the file stream: a stream that spans volumes
    // runs from its start to the end of volume 1's data.
    if (!AppendUninstaller(w, project, runtimePath, error)) return false;
    if (!AppendFileStream(w, project, volumes, error)) return false;
    w.Finish();
    if (w.image.size() > 0xFFFFFFFFull) {
        error = outPath + ": the package is larger than 4 GiB";
        return false;
    }
    for (size_t i = 0; i < volumes.size(); i++)
        if (!WriteFileAtomically(VolumePath(outPath, (uint32_t)i + 2), volumes[i], error)) return false;
    return WriteFileAtomically(outPath, w.image, error);
}
