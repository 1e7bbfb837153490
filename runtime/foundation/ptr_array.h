// PtrArray: the ordered list of record pointers; RecordArray: a growable array
// of fixed-size elements whose current address is published into a variable
// of its owner's.
//
// Both keep an exact-size movable block (like ByteString) and reallocate on
// every change; neither owns what its elements point to.
#pragma once

#include <cstdint>

#include "foundation/global_memory.h"

struct PtrArray {
    MemHandle Handle = nullptr;
    void** Items = nullptr;
    int32_t Count = 0;
    uint8_t AllowDuplicates = 0;

    PtrArray();
    ~PtrArray();
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    void* At(int32_t i) const;
    // -1 when duplicates are refused and p is present; else appends p and,
    // when 0 <= pos < the new Count, moves it to pos. Returns 1.
    int32_t Insert(void* p, int32_t pos);
    void Set(int32_t i, void* p);
    int32_t Clear();
    int32_t IndexOf(const void* p) const;
    int32_t Move(int32_t from, int32_t to);
    int32_t Remove(const void* p);

  private:
    void ResizeTo(int32_t count);
};

struct RecordArray {
    MemHandle Handle = nullptr;
    int32_t Count = 0;
    void** DataOut = nullptr;
    uint32_t ElementSize = 4;
    uint8_t Busy = 0;

    RecordArray();
    ~RecordArray();
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    int32_t Bind(void** addressVariable, uint32_t elementSize);
    int32_t Append(const void* element);
    int32_t AppendMany(const void* elements, int32_t n);
    int32_t Clear();
    int32_t RemoveAt(int32_t i);

  private:
    uint8_t* ResizeTo(int32_t count);
};
