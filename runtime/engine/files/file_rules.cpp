/*
 * Decides which package entries are installed, and supplies the path, naming and list helpers for
 * installing them. The selection functions work together: SelectionInstallType settles the install
 * type that IsEntryWanted then tests against an entry's component or type bits. The rest split
 * paths, find a free name for a file moved aside, and fill caller-owned lists. No state is kept
 * between calls.
 */
#include "engine/files/file_rules.h"

// Type 4 looks up the component's byte, and an index past the end is unwanted. An entry with
// installTypes 2 is wanted for type 2 but not for type 1.
bool IsEntryWanted(uint32_t installType, uint32_t componentIndex, uint32_t installTypes,
                   const ByteString& selected) {
    if (installType == 4) return componentIndex < selected.Length && selected.Data[componentIndex] != 0;
    if (installType == 2) return (installTypes & 3) != 0;
    return (installTypes & 1) != 0;
}

bool SelectionApplies(bool silent, bool wizardHasSelectionPages, uint32_t topComponents) {
    return silent ? topComponents != 0 : wizardHasSelectionPages;
}

// With type 4 and an empty selection IsEntryWanted would refuse every entry, so a silent run falls
// back to type 2.
uint32_t SelectionInstallType(bool silent, uint32_t installType, const ByteString& selected) {
    return silent && installType == 4 && selected.Length == 0 ? 2u : installType;
}

void CollapseDoubledBackslashes(ByteString& path) { path.Replace("\\\\", "\\", 2, 0, true); }

// The result has no trailing backslash: "C:\a\b.txt" gives "C:\a". Without a backslash the whole
// path comes back, here and in FileNameOfPath.
ByteString FolderOfPath(const ByteString& path) {
    uint32_t at = path.FindLast("\\", 0, true);
    if (at == kNotFound) return path;
    return ByteString::FromBytes(path.Data, at);
}

ByteString FileNameOfPath(const ByteString& path) {
    uint32_t at = path.FindLast("\\", 0, true);
    if (at == kNotFound) return path;
    return ByteString::FromBytes(path.Data + at + 1, path.Length - at - 1);
}

ByteString AsideName(const char* target, PathExistsFn exists) {
    ByteString candidate(target);
    candidate.Append(".delete_on_reboot0");
    for (int32_t n = 1; exists(candidate.CStr()); n++) {
        candidate.Resize(candidate.Length - 1);
        candidate.Format("%d", n);
    }
    return candidate;
}

void QueueSelfRegistration(PtrArray& list, const char* path, int32_t registerOrder) {
    SelfRegistrationItem* item = new SelfRegistrationItem;
    item->registerOrder = registerOrder;
    item->path.Assign(path);
    int32_t at = -1;
    // Keeps the list in descending registerOrder, equal orders in arrival order: 4 put into 5, 3,
    // 3 lands at index 1. When no lower order exists, `at` stays -1.
    for (int32_t i = 0; i < list.Count; i++) {
        if (((SelfRegistrationItem*)list.At(i))->registerOrder < registerOrder) {
            at = i;
            break;
        }
    }
    list.AllowDuplicates = 1;
    list.Insert(item, at);
}

void AddToMediaLists(const ByteString& path, uint32_t packageKind, uint32_t fileFlags, ByteString& slideshow,
                     ByteString& music) {
    bool slides = (packageKind & kKindSlideshow) != 0;
    bool songs = (packageKind & kKindMusic) != 0;
    // Only files the project marks for conversion: product files that merely
    // end in .jpg or .mp3 are left as they were installed.
    if (!(fileFlags & layout::kFileConvert)) return;
    // The length test keeps the three-character extension from starting before the path's data.
    if ((!slides && !songs) || path.Length < 3) return;
    ByteString ext = ByteString::FromBytes(path.Data + path.Length - 3, 3);
    ext.ToUpper();
    if (slides && ext.Equals("JPG", true)) {
        if (!(fileFlags & layout::kFileNotInSlideshow)) {
            slideshow.Append(path);
            slideshow.Append("\r\n");
        }
    } else if (songs && ext.Equals("MP3", true)) {
        music.Append(path);
        music.Append("\r\n");
    }
}
