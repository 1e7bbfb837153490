/*
 * Builds a setup executable from a project and a runtime. BuildSetup adjusts the runtime bytes in
 * memory, resolves the project's files and opens the output, then appends the parts through one
 * PackageWriter, which gives each its offset for the header. The header goes last, once its words
 * are known. Until the output set is committed everything sits under temporary names, so a failure
 * on the way discards them and leaves the final names alone.
 */
#include "write/package_writer.h"

#include "write/media_libraries.h"
#include "write/uninstaller_item.h"
#include "write/executable_resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format/file_stream_layout.h"
#include "format/package_layout.h"
#include "write/language_sets.h"
#include "write/toc_writer.h"
#include "write/uninstall_entry.h"

// ------------------------------------------------------------ the build

// The language sets, one after another, addressed by header words 156, 160
// and 164 (format/language_set.h).
static void AppendLanguageSets(PackageWriter& w, const Project& project) {
    // Only the first set's offset is stored. The sets lie back to back and each opens with its
    // size, so the next one is found by skipping that far.
    uint32_t first = w.Offset();
    for (const LanguageSetSpec& set : project.languages) w.AppendPart(WriteLanguageSet(set));
    w.SetWord(layout::hdr::kLanguageCount, (uint32_t)project.languages.size());
    w.SetWord(layout::hdr::kLanguageStart, project.startLanguage);
    w.SetWord(layout::hdr::kLanguageOffset, project.languages.empty() ? 0 : first);
}

// Every file the build reads, by (device, inode): none may be overwritten.
static void CollectInputs(const Project& project, const std::string& runtimePath,
                          const std::vector<ResolvedFile>& files, std::vector<std::pair<uint64_t, uint64_t>>& out) {
    const ResourcesModel& r = project.resources;
    std::vector<std::string> paths = {project.path, runtimePath, UninstallerProgramFor(project, runtimePath),
                                      r.plugin, r.uninstaller, r.imageLibrary, r.musicLibrary, r.music, r.background};
    for (const std::string& f : r.fonts) paths.push_back(f);
    for (const BitmapModel& b : r.bitmaps) paths.push_back(b.file);
    for (const std::string& f : project.wizard.files) paths.push_back(f);
    paths.push_back(r.downloader);
    for (const PrerequisiteCarry& c : r.prerequisites) paths.push_back(c.file);
    for (const ResolvedFile& f : files)
        if (f.spec->storage != FileSpec::External) paths.push_back(f.sourcePath);
    std::pair<uint64_t, uint64_t> id;
    // Unused settings are empty paths and are skipped, as are paths that cannot be looked up.
    // Comparing identities rather than names also catches an input spelled another way.
    for (const std::string& p : paths)
        if (!p.empty() && FileIdentity(p, id)) out.push_back(id);
}

bool BuildSetup(const Project& project, const std::string& runtimePath, const std::string& outPath,
                std::string& error, BuildSummary* summary) {
    Bytes runtime;
    if (!ReadWholeFile(runtimePath, runtime)) {
        error = runtimePath + ": cannot read the setup runtime";
        return false;
    }
    // Both calls edit the runtime image, so they come before the writer takes it over and the
    // parts are placed behind it.
    if (!SetExecutableResources(project, runtime, runtimePath, error)) return false;
    if (!SetBuildOptions(runtime, project.executable.BuildFlags(), runtimePath, error)) return false;
    std::vector<ResolvedFile> files;
    if (!ResolveProjectFiles(project, outPath, files, error)) return false;
    OutputSet outputs;
    outputs.outPath = outPath;
    // Has to be filled before the first Open, which checks the output's final name against it.
    CollectInputs(project, runtimePath, files, outputs.inputs);
    FILE* exe = outputs.Open(1, error);
    if (!exe) return false;
    BuildSummary done;
    PackageWriter w(std::move(runtime), exe);
    // The table of contents: twice sealed, addressed by header words 0 and 4.
    TocModel toc = project.toc;
    // Works on a copy because the project is const, and before sealing, since the sealed bytes are
    // what gets stored. The size estimate needs the resolved files.
    AddUninstallEntry(toc, project, EstimatedSizeKb(files));
    Bytes sealedToc = SealTwiceReproducibly(WriteTocPlain(toc));
    w.SetWord(layout::hdr::kTocOffset, w.AppendPart(sealedToc));
    w.SetWord(layout::hdr::kTocLength, (uint32_t)sealedToc.size());
    AppendLanguageSets(w, project);
    std::string imageLibrary, musicLibrary;
    // From here on `ok` carries the result: after a failure the remaining parts are skipped,
    // `error` keeps its message and the cleanup below runs.
    bool ok = ChooseMediaLibraries(project, runtimePath, imageLibrary, musicLibrary, error) &&
              AppendResources(w, project, imageLibrary, musicLibrary, error) &&
              AppendPrerequisitePrograms(w, project, error);
    // Only noted here; Finish writes the block behind the header.
    w.hasReserved = project.package.hasReserved;
    w.reserved = project.package.reserved;
    // The uninstaller before the file stream: a stream that spans volumes
    // runs from its start to the end of volume 1's data.
    ok = ok && AppendUninstaller(w, project, runtimePath, error);
    ok = ok && AppendFileStream(w, project, files, outputs, done, error);
    if (ok) {
        w.Finish();
        // Header offsets are 32-bit, so the full 64-bit size is tested: 4294967295 bytes pass, one
        // more is refused.
        if (w.Size() > 0xFFFFFFFFull) {
            error = outPath + ": the package is larger than 4 GiB";
            ok = false;
        } else if (!w.sink.Flush()) {
            // This also reports a write that failed earlier, because the sink keeps the first
            // errno.
            error = outPath + ": cannot write: " + std::strerror(w.sink.error);
            ok = false;
        }
    }
    if (!ok) {
        outputs.Discard();
        return false;
    }
    done.setupSize = w.Size();
    // Commit discards the set itself when it fails, so no Discard is needed here, and `summary` is
    // filled only after success.
    if (!outputs.Commit(error)) return false;
    if (summary) *summary = done;
    return true;
}
