// LoadResources: the resources of the package unpacked into temporary files
// at start-up, in a fixed order; and their release at clean-up.
#include <windows.h>

#include <new>

#include "stream/file_stream.h"
#include "package/setup_libraries.h"
#include "format/package_layout.h"
#include "format/resource_layout.h"
#include "text/value_format.h"
#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "graphics/media_libraries.h"
#include "graphics/slide_files.h"
#include "package/language_set.h"
#include "package/plugin.h"
#include "private/private_files.h"
#include "package/resource_records.h"
#include "package/language_set.h"
#include "package/resources.h"

namespace {

namespace hdr = layout::hdr;

uint32_t Word(uint32_t at) { return g_Setup.PackageHeader.ReadU32BE(at); }
const char* Exe() { return g_Setup.ExePath.CStr(); }

// Step 1: the page records.
int32_t LoadPages() {
    int32_t r = ReadPageRecords(Exe(), (int32_t)Word(hdr::kPageCount), Word(hdr::kPageOffset), g_Setup.Res.Pages);
    return r == kRecordsOk ? kResourcesOk : kResRecordsDamaged;
}

// Step 2: the image substitution list.
int32_t LoadSubstitutions() {
    int32_t r = ReadSubstitutionList(Exe(), (int32_t)Word(hdr::kSubstitutionWords), Word(hdr::kSubstitutionOffset),
                                     g_Setup.Res.Substitutions);
    return r == kRecordsOk ? kResourcesOk : kResRecordsDamaged;
}

// Step 3: each bitmap expanded into a ".bmp" file and listed with its id.
int32_t LoadBitmaps() {
    int32_t count = (int32_t)Word(hdr::kBitmapCount);
    if (count <= 0) return kResourcesOk;
    StoredItem* items = nullptr;
    if (ReadStoredItems(Exe(), count, Word(hdr::kBitmapOffset), true, &items) != kRecordsOk) return kResBitmapExpand;
    int32_t result = kResourcesOk;
    for (int32_t i = 0; i < count; i++) {
        ByteString path;
        if (!ExpandItemToTemp(path, items[i].Offset, items[i].Size, ".bmp")) {
            result = kResBitmapExpand;
            break;
        }
        BitmapResource* b = new (std::nothrow) BitmapResource;
        if (!b) FatalOutOfMemory();
        b->ImageId = items[i].Id;
        b->Path.Assign(path);
        g_Setup.Res.Bitmaps.Insert(b, -1);
    }
    delete[] items;
    return result;
}

// Step 7: the background picture as a ".bmp" file (a plain bitmap is read
// from the package directly by the background window).
int32_t LoadBackgroundPicture() {
    bool jpeg = Word(hdr::kBackgroundPicture) != 0 && ImageKindAt(Word(layout::res::kPictureOffset)) == 2;
    BackgroundPicture p = ClassifyBackgroundPicture(g_Setup.PackageHeader, jpeg);
    ByteString& out = g_Setup.Res.BackgroundPicturePath;
    if (p.Kind == kPictureJpeg) {
        ByteString jpg;
        if (!CopyItemToTemp(jpg, p.Offset, p.Size, ".jpg")) return kResPictureCopy;
        ByteString bmp;
        MakePrivateFileName(bmp, ".bmp");
        // Without an image library there is nothing to convert with; the
        // picture is then left out (the background window finds no file).
        if (g_JpegLibrary.JPGToBMP && bmp.Length) g_JpegLibrary.JPGToBMP(jpg.CStr(), bmp.CStr());
        DeletePrivateFile(jpg.CStr());
        out.Assign(bmp);
    } else if (p.Kind == kPictureCompressedBitmap) {
        if (!ExpandItemToTemp(out, p.Offset, p.Size, ".bmp")) {
            out.Clear();
            return kResPictureExpand;
        }
    } else if (p.Kind == kPicturePlainBitmap) {
        g_Setup.Res.PlainPictureOffset = p.Offset;
        g_Setup.Res.PlainPictureSize = p.Size;
    }
    return kResourcesOk;
}

// Step 10: the slideshow picture names.
int32_t LoadSlideNames() {
    ResourceState& r = g_Setup.Res;
    int32_t got = ReadSlideshowNames(Exe(), (int32_t)Word(hdr::kSlideshowCount), Word(hdr::kSlideshowOffset),
                                     &r.SlideNames, &r.SlideCount);
    return got == kRecordsOk ? kResourcesOk : kResRecordsDamaged;
}

// Step 11: the language set loaded at start, and the wizard title from its
// message 8 (message 9 for an update package) with the product name. A
// package without language sets keeps the runtime's own texts.
int32_t LoadStartLanguage() {
    SetupState& s = g_Setup;
    if (Word(hdr::kLanguageCount) == 0) return kResourcesOk;
    if (!LoadLanguageSet(Word(hdr::kLanguageStart))) return kResLanguageSet;
    bool update = (s.Toc.PackageKind & kKindUpdate) != 0;
    const char* format = update ? s.Message(9, "%s Update") : s.Message(8, "%s Setup");
    s.WizardTitle.Clear();
    s.WizardTitle.Format(format, s.Toc.AppName.CStr());
    return kResourcesOk;
}

// Step 12: the uninstaller, whose path the uninstall log keeps.
int32_t LoadUninstaller() {
    uint32_t size = Word(hdr::kUninstallerSize);
    // A package that carries no uninstaller installs none: the run writes no
    // log, and a rollback deletes what was recorded itself.
    if (size == 0) g_Setup.Options |= kOptNoUninstaller;
    if (size == 0 || (g_Setup.Options & kOptNoUninstaller)) return kResourcesOk;
    ByteString& path = g_Setup.Uninstall.extractedUninstaller;
    if (!ExpandItemToTemp(path, Word(hdr::kUninstallerOffset), size, ".EXE")) {
        path.Clear();
        return kResUninstallerExpand;
    }
    return kResourcesOk;
}

}  // namespace

int32_t LoadResources() {
    SetupState& s = g_Setup;
    ResourceState& res = s.Res;
    bool wizard = !s.Silent;
    int32_t r;
    // Resources lie in the executable, volume 1, read before any volume
    // change.
    s.CurrentVolume = 1;
    s.CurrentVolumePath = s.ExePath;
    if (wizard && (r = LoadPages()) != kResourcesOk) return r;
    if (wizard && (r = LoadSubstitutions()) != kResourcesOk) return r;
    if (wizard && (r = LoadBitmaps()) != kResourcesOk) return r;
    if (wizard && Word(hdr::kFontCount) != 0 && !InstallSetupFonts()) return kResSetupFonts;

    if (Word(hdr::kMusicLibPresent) != 0) {
        if (!ExtractLibrary(res.MusicLibraryPath, hdr::kMusicLibOffset)) return kResMusicLibraryExtract;
        if (!LoadMp3Library(res.MusicLibraryPath.CStr())) return kResMusicLibraryLoad;
    }
    if (Word(hdr::kImageLibPresent) != 0) {
        if (!ExtractLibrary(res.ImageLibraryPath, hdr::kImageLibOffset)) return kResImageLibraryExtract;
        if (!LoadJpegLibrary(res.ImageLibraryPath.CStr())) return kResImageLibraryLoad;
    }
    if (wizard && (r = LoadBackgroundPicture()) != kResourcesOk) return r;
    if (wizard && Word(hdr::kMusicPresent) != 0 &&
        !CopyItemToTemp(res.MusicPath, Word(hdr::kMusicOffset), Word(hdr::kMusicSize), ".mp3")) {
        res.MusicPath.Clear();
        return kResMusicCopy;
    }
    if (Word(hdr::kPluginPresent) != 0) {
        if (!ExtractLibrary(s.Plugin.Path, hdr::kPluginOffset)) return kResPluginExtract;
        if (LoadPlugin(s.Plugin.Path.CStr()) != kPluginLoaded) return kResPluginLoad;
    }
    if (wizard && (r = LoadSlideNames()) != kResourcesOk) return r;
    if (wizard && (r = LoadStartLanguage()) != kResourcesOk) return r;
    if ((r = LoadUninstaller()) != kResourcesOk) return r;
    return kResourcesOk;
}

void ReleaseResources() {
    SetupState& s = g_Setup;
    ResourceState& res = s.Res;
    // Each library's file is held open: it goes once the library is unloaded.
    UnloadMp3Library();
    DeletePrivateFile(res.MusicLibraryPath.CStr());
    res.MusicLibraryPath.Clear();
    UnloadJpegLibrary();
    DeletePrivateFile(res.ImageLibraryPath.CStr());
    res.ImageLibraryPath.Clear();
    UnloadPlugin();
    // Slides never shown: only the setup's own files in its temporary folder.
    for (int32_t i = 0; i < res.SlideCount; i++) DeleteOwnSlideFile(res.SlideNames[i]);
    delete[] res.SlideNames;
    res.SlideNames = nullptr;
    res.SlideCount = 0;
    for (int32_t i = 0; i < res.Bitmaps.Count; i++) {
        BitmapResource* b = (BitmapResource*)res.Bitmaps.At(i);
        DeletePrivateFile(b->Path.CStr());
        delete b;
    }
    res.Bitmaps.Clear();
    RemoveSetupFonts();
    const ByteString* files[] = {&res.BackgroundPicturePath, &res.MusicPath, &s.Plugin.Path,
                                 &s.Uninstall.extractedUninstaller};
    for (const ByteString* f : files)
        if (f->Length) DeletePrivateFile(((ByteString*)f)->CStr());
    res.BackgroundPicturePath.Clear();
    res.PlainPictureOffset = res.PlainPictureSize = 0;
    res.MusicPath.Clear();
    s.Plugin.Path.Clear();
    s.Uninstall.extractedUninstaller.Clear();
    FreePageRecords(res.Pages);
    res.Substitutions.Clear();
    RemovePrivateFolder();  // whatever is left in it: an expansion that ended the setup half-way
}
