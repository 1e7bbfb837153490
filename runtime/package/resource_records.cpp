/*
 * Reads the resource records from the package file into memory and works out how the background
 * picture is stored. The record readers follow one course: a count of 0 or below succeeds with
 * nothing read, a count past the limit is damage, and then a Reader walks forward from the given
 * offset. Reader keeps the position and a damage mark that stays set once a read fails, so a
 * caller may read several fields and test once. The substitution lookup and the picture choice
 * work on data already in memory.
 */
#include "package/resource_records.h"

#include <new>

#include "format/resource_layout.h"
#include "foundation/errors.h"
#include "foundation/file_io.h"
#include "package/toc_records.h"

namespace {

namespace rl = layout::res;

// A bounded reader over the package file: every read checks the file size.
struct Reader {
    FileHandle f = nullptr;
    uint32_t size = 0;
    // While damaged is false, pos is never above size, so size - pos cannot wrap; the tests
    // therefore look at damaged first.
    uint32_t pos = 0;
    bool damaged = false;

    bool Open(const char* path, uint32_t offset) {
        f = FileOpenRead(path);
        if (!f) return false;
        size = FileSize(f);
        pos = offset;
        // An offset past the end still returns true, so the callers report kRecordsDamaged and
        // keep kRecordsNoFile for a file that did not open.
        if (offset > size || !FileSeek(f, offset)) damaged = true;
        return true;
    }
    ~Reader() {
        if (f) FileClose(f);
    }
    bool Bytes(uint8_t* out, uint32_t n) {
        // Comparing with the bytes left avoids the overflow that pos + n could have: at size 100
        // and pos 96, n = 8 fails as 8 > 4.
        if (damaged || n > size - pos) {
            damaged = true;
            return false;
        }
        if (n && FileRead(f, out, n) != (int32_t)n) {
            damaged = true;
            return false;
        }
        pos += n;
        return true;
    }
    uint32_t BE() {
        uint8_t b[4] = {0, 0, 0, 0};
        Bytes(b, 4);
        return LoadU32BE(b);
    }
    uint32_t LE() {
        uint8_t b[4] = {0, 0, 0, 0};
        Bytes(b, 4);
        return LoadU32LE(b);
    }
    bool Text(ByteString& out, uint32_t n, uint32_t bound) {
        // The length is tested before Resize, so a corrupt one cannot ask for a huge allocation.
        if (damaged || n > bound || n > size - pos) {
            damaged = true;
            return false;
        }
        out.Resize(n);
        return Bytes(out.Data, n);
    }
    bool Skip(uint32_t n) {
        if (damaged || n > size - pos) {
            damaged = true;
            return false;
        }
        pos += n;
        return FileSeek(f, pos);
    }
};

bool CountOk(int32_t count) { return count <= (int32_t)rl::kMaxRecordCount; }

}  // namespace

int32_t ReadPageRecords(const char* path, int32_t count, uint32_t offset, PtrArray& pages) {
    if (count <= 0) return kRecordsOk;
    if (!CountOk(count)) return kRecordsDamaged;
    Reader r;
    if (!r.Open(path, offset)) return kRecordsNoFile;
    for (int32_t i = 0; i < count; i++) {
        PageRecord* p = new (std::nothrow) PageRecord;
        if (!p) FatalOutOfMemory();
        bool ok = r.Text(p->Template, r.BE(), rl::kMaxPageTemplate);
        p->Type = r.BE();
        p->ShowOnce = r.BE() != 0 ? 1 : 0;
        uint32_t conditionLength = r.BE();
        ByteString condition;
        ok = ok && r.Text(condition, conditionLength, rl::kMaxPageCondition);
        if (ok && conditionLength) {
            TocCursor c(condition);
            p->condition = ReadConditionSet(c);
            // A condition that does not fill its own bytes exactly is damage.
            if (c.Damaged || c.Pos != c.Length) ok = false;
        }
        if (!ok || r.damaged) {
            FreeConditionSet(p->condition);
            delete p;
            return kRecordsDamaged;
        }
        pages.Insert(p, -1);
    }
    return kRecordsOk;
}

void FreePageRecords(PtrArray& pages) {
    for (int32_t i = 0; i < pages.Count; i++) {
        PageRecord* p = (PageRecord*)pages.At(i);
        FreeConditionSet(p->condition);
        delete p;
    }
    pages.Clear();
}

int32_t ReadSubstitutionList(const char* path, int32_t words, uint32_t offset, PtrArray& list) {
    if (words <= 0) return kRecordsOk;
    if (!CountOk(words)) return kRecordsDamaged;
    Reader r;
    if (!r.Open(path, offset)) return kRecordsNoFile;
    for (int32_t i = 0; i < words; i++) {
        uint32_t v = r.LE();
        if (r.damaged) return kRecordsDamaged;
        list.Insert((void*)(uintptr_t)v, -1);
    }
    return kRecordsOk;
}

uint32_t SubstituteImageId(const PtrArray& list, uint32_t imageId) {
    // The list is read as pairs, and an odd last word is ignored. With 5, 9, 5, 7 the id 5 gives
    // 9; the 9 is not looked up again.
    for (int32_t i = 0; i + 1 < list.Count; i += 2)
        if ((uint32_t)(uintptr_t)list.At(i) == imageId) return (uint32_t)(uintptr_t)list.At(i + 1);
    return imageId;
}

int32_t ReadStoredItems(const char* path, int32_t count, uint32_t offset, bool withId, StoredItem** items) {
    *items = nullptr;
    if (count <= 0) return kRecordsOk;
    if (!CountOk(count)) return kRecordsDamaged;
    Reader r;
    if (!r.Open(path, offset)) return kRecordsNoFile;
    StoredItem* out = new (std::nothrow) StoredItem[count];
    if (!out) FatalOutOfMemory();
    for (int32_t i = 0; i < count; i++) {
        out[i].Id = withId ? r.BE() : 0;
        out[i].Size = r.BE();
        // Taken after the header, so it points at the item's data. With ids and a start of 1000
        // the header takes 8 bytes, Offset is 1008, and a Size of 50 puts the next header at 1058.
        out[i].Offset = r.pos;
        // An empty item cannot be expanded; it is as damaged as a short one.
        if (r.damaged || out[i].Size == 0 || !r.Skip(out[i].Size)) {
            delete[] out;
            return kRecordsDamaged;
        }
    }
    *items = out;
    return kRecordsOk;
}

int32_t ReadSlideshowNames(const char* path, int32_t count, uint32_t offset, ByteString** names,
                           int32_t* readCount) {
    *names = nullptr;
    *readCount = 0;
    if (count <= 0) return kRecordsOk;
    if (!CountOk(count)) return kRecordsDamaged;
    Reader r;
    if (!r.Open(path, offset)) return kRecordsNoFile;
    ByteString* out = new (std::nothrow) ByteString[count];
    if (!out) FatalOutOfMemory();
    *names = out;
    for (int32_t i = 0; i < count; i++) {
        // The caller already has the array through names, so after damage it still has to delete
        // it; readCount counts only the whole names before the bad one.
        if (!r.Text(out[i], r.BE(), rl::kMaxSlideName) || r.damaged) return kRecordsDamaged;
        *readCount = i + 1;
    }
    return kRecordsOk;
}

BackgroundPicture ClassifyBackgroundPicture(const ByteString& header, bool jpegAt136) {
    BackgroundPicture p;
    if (header.ReadU32BE(rl::kPicturePresent) == 0) return p;
    if (jpegAt136) {
        p.Kind = kPictureJpeg;
        p.Offset = header.ReadU32BE(rl::kPictureOffset);
        p.Size = header.ReadU32BE(rl::kPictureSize);
    } else if (header.ReadU32BE(rl::kPictureKind) == rl::kPictureCompressedBitmap) {
        p.Kind = kPictureCompressedBitmap;
        p.Offset = header.ReadU32BE(rl::kPictureOffset);
        p.Size = header.ReadU32BE(rl::kPictureSize);
    } else {
        p.Kind = kPicturePlainBitmap;
        // For a plain bitmap the word tested above as the kind is itself the offset, and the size
        // sits one word earlier than in the other two layouts.
        p.Offset = header.ReadU32BE(rl::kPictureKind);
        p.Size = header.ReadU32BE(rl::kPictureOffset);
    }
    return p;
}
