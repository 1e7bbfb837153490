// PtrArray and RecordArray: exact-size blocks, reallocated on every change.
#include "foundation/ptr_array.h"

#include <cstring>

#include "foundation/errors.h"

// ---------------------------------------------------------------- PtrArray

PtrArray::PtrArray() { ResizeTo(0); }

PtrArray::~PtrArray() {
    if (Handle) {
        MemUnlock(Handle);
        MemFree(Handle);
    }
}

// Each change of size passes through here. The block may move, so it is unlocked, resized and
// locked again, and Items is refreshed; addresses taken from Items earlier are then stale.
void PtrArray::ResizeTo(int32_t count) {
    uint32_t bytes = (uint32_t)count * (uint32_t)sizeof(void*);
    MemHandle h;
    if (!Handle) {
        h = MemAlloc(bytes);
    } else {
        MemUnlock(Handle);
        h = MemRealloc(Handle, bytes);
    }
    if (!h) FatalOutOfMemory();
    Handle = h;
    Items = (void**)MemLock(Handle);
    // With a count of 0 a null address is normal, as MemLock gives null for an empty block.
    if (!Items && count) FatalOutOfMemory();
    Count = count;
}

void* PtrArray::At(int32_t i) const { return (i < 0 || i >= Count) ? nullptr : Items[i]; }

int32_t PtrArray::Insert(void* p, int32_t pos) {
    // This search makes each insert linear in Count unless AllowDuplicates is set.
    if (!AllowDuplicates && IndexOf(p) >= 0) return -1;
    ResizeTo(Count + 1);
    Items[Count - 1] = p;
    // Inserting X at 1 into A, B, C first appends it at index 3, then Move(3, 1) gives A, X, B, C.
    // A negative or too large position leaves it at the end.
    if (pos >= 0 && pos < Count) Move(Count - 1, pos);
    return 1;
}

void PtrArray::Set(int32_t i, void* p) {
    if (i >= 0 && i < Count) Items[i] = p;
}

int32_t PtrArray::Clear() {
    ResizeTo(0);
    return 1;
}

int32_t PtrArray::IndexOf(const void* p) const {
    for (int32_t i = 0; i < Count; i++)
        if (Items[i] == p) return i;
    return -1;
}

int32_t PtrArray::Move(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= Count || to >= Count) return -1;
    void* moving = Items[from];
    // The entries between the two places shift by one to close the gap: Move(0, 2) on A, B, C, D
    // gives B, C, A, D.
    if (from < to)
        std::memmove(Items + from, Items + from + 1, (size_t)(to - from) * sizeof(void*));
    else
        std::memmove(Items + to + 1, Items + to, (size_t)(from - to) * sizeof(void*));
    Items[to] = moving;
    return 1;
}

int32_t PtrArray::Remove(const void* p) {
    int32_t i = IndexOf(p);
    if (i < 0) return -1;
    // The gap is closed before shrinking, because shrinking cuts off the last slot. Only the first
    // match goes.
    std::memmove(Items + i, Items + i + 1, (size_t)(Count - i - 1) * sizeof(void*));
    ResizeTo(Count - 1);
    return 1;
}

// ---------------------------------------------------------------- RecordArray

RecordArray::RecordArray() {
    // An empty block rather than null, since ResizeTo here reallocates Handle without checking for
    // a missing one.
    Handle = MemAlloc(0);
    if (!Handle) FatalOutOfMemory();
}

RecordArray::~RecordArray() {
    if (Handle) {
        MemUnlock(Handle);
        MemFree(Handle);
        Handle = nullptr;
    }
    // Keeps the owner from holding a freed address; the bound variable must therefore still exist
    // when the array is destroyed.
    if (DataOut) *DataOut = nullptr;
    DataOut = nullptr;
}

uint8_t* RecordArray::ResizeTo(int32_t count) {
    MemUnlock(Handle);
    MemHandle h = MemRealloc(Handle, (uint32_t)count * ElementSize);
    if (!h) {
        // FatalOutOfMemory does not return, so the caller's own reset of Busy would not run.
        Busy = 0;
        FatalOutOfMemory();
    }
    Handle = h;
    uint8_t* data = MemLock(Handle);
    if (!data && count) {
        Busy = 0;
        FatalOutOfMemory();
    }
    Count = count;
    if (DataOut) *DataOut = data;
    return data;
}

// Starts over with an empty array, dropping earlier elements. It must come before the first
// append, as the element size fixes every offset.
int32_t RecordArray::Bind(void** addressVariable, uint32_t elementSize) {
    ElementSize = elementSize;
    DataOut = addressVariable;
    if (Handle) {
        MemUnlock(Handle);
        MemFree(Handle);
    }
    Handle = MemAlloc(0);
    if (!Handle) FatalOutOfMemory();
    Count = 0;
    if (DataOut) *DataOut = MemLock(Handle);
    return 1;
}

int32_t RecordArray::Append(const void* element) { return AppendMany(element, 1); }

int32_t RecordArray::AppendMany(const void* elements, int32_t n) {
    Busy = 1;
    int32_t old = Count;
    uint8_t* data = ResizeTo(old + n);
    // With 12-byte elements, adding 2 to 3 copies 24 bytes to offset 36. The source must lie
    // outside this array, whose block may just have moved.
    if (n) std::memcpy(data + (size_t)old * ElementSize, elements, (size_t)n * ElementSize);
    Busy = 0;
    return 1;
}

int32_t RecordArray::Clear() {
    Busy = 1;
    ResizeTo(0);
    Busy = 0;
    return 1;
}

int32_t RecordArray::RemoveAt(int32_t i) {
    if (i < 0 || i >= Count) return -1;
    Busy = 1;
    // This second lock is paired with the unlock below; the lasting one is released in ResizeTo.
    uint8_t* data = MemLock(Handle);
    std::memmove(data + (size_t)i * ElementSize, data + (size_t)(i + 1) * ElementSize,
                 (size_t)(Count - i - 1) * ElementSize);
    MemUnlock(Handle);
    ResizeTo(Count - 1);
    Busy = 0;
    return 1;
}
