// PtrArray and RecordArray rules.
#include <gtest/gtest.h>

#include "foundation/ptr_array.h"

// Drives PtrArray and RecordArray with small local data and checks their return codes, counts and
// element order. The stored pointers are addresses of local ints whose values are never read; they
// serve as distinct identities. Items reads an array through At from 0 to Count - 1 into a vector,
// so that a whole order can be compared in one step. The RecordArray tests look at the elements
// through the caller's variable given to Bind, which has to outlive the array.
static std::vector<void*> Items(const PtrArray& a) {
    std::vector<void*> v;
    for (int32_t i = 0; i < a.Count; i++) v.push_back(a.At(i));
    return v;
}

TEST(PtrArray, InsertRefusesDuplicatesUnlessAllowed) {
    int x;
    PtrArray a;
    EXPECT_EQ(a.Insert(&x, -1), 1);
    EXPECT_EQ(a.Insert(&x, -1), -1);
    EXPECT_EQ(a.Count, 1);
    // The flag takes effect on the next Insert, so it can be raised while the array already holds
    // elements.
    a.AllowDuplicates = 1;
    EXPECT_EQ(a.Insert(&x, -1), 1);
    EXPECT_EQ(a.Count, 2);
    EXPECT_EQ(a.At(-1), nullptr);
    EXPECT_EQ(a.At(2), nullptr);
}

TEST(PtrArray, InsertPositionsAndMoves) {
    int A, B, C, p;
    // Position 5 lies past the two elements and appends, just as -1 does.
    struct Case {
        int32_t pos;
        std::vector<void*> want;
    } inserts[] = {{0, {&p, &A, &B}}, {1, {&A, &p, &B}}, {5, {&A, &B, &p}}, {-1, {&A, &B, &p}}};
    for (const Case& c : inserts) {
        PtrArray a;
        a.Insert(&A, -1);
        a.Insert(&B, -1);
        a.Insert(&p, c.pos);
        EXPECT_EQ(Items(a), c.want) << c.pos;
    }
    // Move(0, 2) takes A out and puts it back at index 2: A B C becomes B C A. Index 3 equals
    // Count and is refused, though Insert accepts positions past the end.
    struct MoveCase {
        int32_t from, to, result;
        std::vector<void*> want;
    } moves[] = {
        {0, 2, 1, {&B, &C, &A}}, {2, 0, 1, {&C, &A, &B}}, {1, 1, -1, {&A, &B, &C}}, {0, 3, -1, {&A, &B, &C}}};
    for (const MoveCase& m : moves) {
        PtrArray a;
        a.Insert(&A, -1);
        a.Insert(&B, -1);
        a.Insert(&C, -1);
        EXPECT_EQ(a.Move(m.from, m.to), m.result);
        EXPECT_EQ(Items(a), m.want) << m.from << "->" << m.to;
    }
}

TEST(PtrArray, RemoveTakesTheFirstOccurrence) {
    int A, B;
    PtrArray a;
    a.AllowDuplicates = 1;
    a.Insert(&A, -1);
    a.Insert(&B, -1);
    a.Insert(&A, -1);
    EXPECT_EQ(a.Remove(&A), 1);
    EXPECT_EQ(Items(a), (std::vector<void*>{&B, &A}));
    // The array's own address was never inserted, so nothing matches.
    EXPECT_EQ(a.Remove(&a), -1);
    EXPECT_EQ(a.Clear(), 1);
    EXPECT_EQ(a.Count, 0);
}

TEST(RecordArray, ByteBufferPublishesItsAddress) {
    uint8_t* bytes = nullptr;
    {
        RecordArray r;
        r.Bind((void**)&bytes, 1);
        const uint8_t v[3] = {7, 8, 9};
        for (uint8_t b : v) r.Append(&b);
        ASSERT_EQ(r.Count, 3);
        EXPECT_EQ(bytes[0], 7);
        EXPECT_EQ(bytes[2], 9);
        EXPECT_EQ(r.RemoveAt(0), 1);
        EXPECT_EQ(r.Count, 2);
        EXPECT_EQ(bytes[0], 8);
        EXPECT_EQ(bytes[1], 9);
        // Two elements are left, so index 2 is one past the last.
        EXPECT_EQ(r.RemoveAt(2), -1);
        EXPECT_EQ(r.Busy, 0);
        uint32_t words[2] = {1, 2};
        uint32_t* wp = nullptr;  // declared first: the array clears it when destroyed
        RecordArray w;
        w.Bind((void**)&wp, 4);
        w.AppendMany(words, 2);
        EXPECT_EQ(wp[1], 2u);
        r.Clear();
        EXPECT_EQ(r.Count, 0);
    }
    EXPECT_EQ(bytes, nullptr);  // destruction clears the owner's variable
}

// Clear empties the array, answers 1, leaves it not busy, publishes the
// (empty) block to the owner's variable, and the array takes new elements.
TEST(RecordArray, ClearEmptiesAndTheArrayGoesOn) {
    uint32_t* words = nullptr;
    RecordArray r;
    r.Bind((void**)&words, 4);
    const uint32_t v[3] = {7, 8, 9};
    r.AppendMany(v, 3);
    ASSERT_EQ(r.Count, 3);
    uint32_t* before = words;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(r.Clear(), 1);
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Busy, 0);
    const uint32_t w = 42;
    r.Append(&w);
    ASSERT_EQ(r.Count, 1);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[0], 42u);
    EXPECT_EQ(r.Clear(), 1);
    EXPECT_EQ(r.Count, 0);
    r.AppendMany(v, 3);
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[2], 9u);
}
