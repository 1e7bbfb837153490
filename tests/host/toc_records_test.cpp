// The record readers on crafted bytes: field order, conditions, the registry
// trees, type translation and the damage rule.
#include <gtest/gtest.h>

#include "package/toc_records.h"
#include "toc_bytes.h"

// Each read starts where the last one stopped, so the order of the calls is the layout. The input
// is 12 bytes: 4 for the word, 3 for "ab" with its NUL, 1 for the empty text and 4 for the 7.
TEST(TocCursor, ReadsBigEndianWordsAndTexts) {
    ByteString data = TocBytes().U32(0x01020304).Text("ab").Text("").U32(7).Get();
    TocCursor c(data);
    EXPECT_EQ(c.U32(), 0x01020304u);
    ByteString t;
    c.Text(t);
    EXPECT_EQ(Str(t), "ab");
    c.Text(t);
    EXPECT_EQ(Str(t), "");
    EXPECT_EQ(c.U32(), 7u);
    // Reaching the exact end is not damage. The flag rises with the first read that needs a byte
    // beyond it, and that read returns 0.
    EXPECT_FALSE(c.Damaged);
    EXPECT_EQ(c.U32(), 0u);  // past the end
    EXPECT_TRUE(c.Damaged);
}

// The end of the data counts once as a terminator. The first read uses it up, so the second fails,
// and it also empties t, which still held "tail".
TEST(TocCursor, ATextAtTheVeryEndIsTerminatedByTheEnd) {
    std::string raw = "tail";  // no NUL
    ByteString data = ByteString::FromBytes(raw.data(), 4);
    TocCursor c(data);
    ByteString t;
    c.Text(t);
    EXPECT_EQ(Str(t), "tail");
    EXPECT_FALSE(c.Damaged);
    c.Text(t);  // nothing left, not even the implied terminator
    EXPECT_TRUE(c.Damaged);
    EXPECT_EQ(t.Length, 0u);
}

// Count reads a word and accepts it only if that many items of minBytes each fit in the bytes that
// remain. Two items of 5 need 10 bytes, so 9 trailing bytes are damage, while one item of 5 in 5
// bytes fits exactly.
TEST(TocCursor, CountsThatCannotFitAreDamage) {
    struct Case {
        uint32_t count, trailing, minBytes;
        bool damaged;
    } cases[] = {
        {0, 0, 5, false},         {1, 5, 5, false}, {2, 9, 5, true},
        {0xFFFFFFFFu, 100, 1, true}, {3, 3, 1, false}, {4, 3, 1, true},
    };
    for (const Case& k : cases) {
        TocBytes b;
        b.U32(k.count);
        // Only the number of trailing bytes matters here, so their content is arbitrary.
        b.b.append(k.trailing, 'x');
        ByteString data = b.Get();
        TocCursor c(data);
        uint32_t n = c.Count(k.minBytes);
        EXPECT_EQ(c.Damaged, k.damaged) << k.count << "/" << k.trailing;
        // A refused count comes back as 0, so a loop driven by it does not run even before the
        // caller looks at Damaged.
        EXPECT_EQ(n, k.damaged ? 0u : k.count);
    }
}

TEST(ConditionSetReader, ZeroFlagsMeansNoSetAndNothingMoreStored) {
    ByteString data = TocBytes().U32(0).U32(0xABCD).Get();
    TocCursor c(data);
    EXPECT_EQ(ReadConditionSet(c), nullptr);
    EXPECT_EQ(c.U32(), 0xABCDu) << "the next word belongs to the next field";
}

TEST(ConditionSetReader, ReadsFlagsAndComparisonsInOrder) {
    // A set is stored as flags, a comparison count, then left text, operator and right text for
    // each comparison. The closing 99 is no part of it and shows that the reader stopped at the
    // right byte.
    ByteString data = TocBytes()
                          .U32(0x80000041)
                          .U32(2)
                          .Text("<RAM>").U32(4).Text("64")
                          .Text("\"a\"").U32(6).Text("<X>")
                          .U32(99)
                          .Get();
    TocCursor c(data);
    ConditionSet* set = ReadConditionSet(c);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->conditionFlags, 0x80000041u);
    ASSERT_EQ(set->count, 2u);
    EXPECT_EQ(Str(set->comparisons[0].left), "<RAM>");
    EXPECT_EQ(set->comparisons[0].op, 4u);
    EXPECT_EQ(Str(set->comparisons[0].right), "64");
    EXPECT_EQ(Str(set->comparisons[1].left), "\"a\"");
    EXPECT_EQ(set->comparisons[1].op, 6u);
    EXPECT_EQ(Str(set->comparisons[1].right), "<X>");
    EXPECT_EQ(c.U32(), 99u);
    // The set belongs to the caller, who releases it with its comparisons.
    FreeConditionSet(set);
}

// Non-zero flags alone are enough to make a set. With no comparisons it has a null array, which
// must stay distinct from the null set that zero flags give.
TEST(ConditionSetReader, FlagsWithZeroComparisons) {
    ByteString data = TocBytes().U32(0x40).U32(0).Get();
    TocCursor c(data);
    ConditionSet* set = ReadConditionSet(c);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 0u);
    EXPECT_EQ(set->comparisons, nullptr);
    FreeConditionSet(set);
}

// A comparison takes at least 6 bytes: two terminators and a 4-byte operator. The 8 bytes after
// the count hold one, not 0x10000000, so the count must be refused before it sizes an array.
TEST(ConditionSetReader, AHugeCountIsDamageNotAnAllocation) {
    ByteString data = TocBytes().U32(1).U32(0x10000000).Text("a").U32(0).Text("b").Get();
    TocCursor c(data);
    EXPECT_EQ(ReadConditionSet(c), nullptr);
    EXPECT_TRUE(c.Damaged);
}

// Stored codes 0 to 4 are an own numbering mapped to the Windows registry types, for example 2 to
// 1 (REG_SZ) and 0 to 3 (REG_BINARY). From 5 up the number passes through unchanged.
TEST(RegistryTypes, StoredCodesTranslate) {
    const uint32_t stored[] = {0, 1, 2, 3, 4, 5, 11, 0xFFFFFFFFu};
    const uint32_t type[] = {3, 4, 1, 7, 2, 5, 11, 0xFFFFFFFFu};
    for (int i = 0; i < 8; i++) EXPECT_EQ(TranslateRegistryType(stored[i]), type[i]) << stored[i];
}

TEST(KeyBodyReader, TwoZeroWordsAreAnEmptyBody) {
    ByteString data = TocBytes().U32(0).U32(0).Get();
    TocCursor c(data);
    RegistryKey root;
    // A start other than 0 shows that the reader adds to the counter and does not reset it.
    uint32_t counter = 5;
    ReadKeyBody(c, root, counter);
    EXPECT_FALSE(c.Damaged);
    EXPECT_EQ(root.values.Count, 0);
    EXPECT_EQ(root.subkeys.Count, 0);
    EXPECT_EQ(counter, 5u);
    EXPECT_EQ(c.Pos, 8u);
}

// Root: value "V" (stored type 2), subkeys A (with child A1 holding a value
// of stored type 5) and B (with a condition).
static ByteString NestedTree() {
    // A key body is a value count, the values, a subkey count and the subkeys. A value is name,
    // data, type, removal code and condition; a subkey is name, removal code and condition,
    // followed by its own body, which is what the indentation follows.
    return TocBytes()
        .U32(1).Text("V").Text("data").U32(2).U32(3).NoCondition()
        .U32(2)
        .Text("A").U32(1).NoCondition()
            .U32(0)
            .U32(1)
            .Text("A1").U32(4).NoCondition()
                .U32(1).Text("").Text("5").U32(5).U32(0).U32(0x1).U32(0)
                .U32(0)
        .Text("B").U32(2).U32(0x20).U32(1).Text("<X>").U32(0).Text("1")
            .U32(0).U32(0)
        .Get();
}

TEST(KeyBodyReader, SubkeysAreReadDepthFirstAndCounted) {
    ByteString data = NestedTree();
    TocCursor c(data);
    RegistryKey root;
    // The caller sets the root handle on the top key only. The reader hands it down, so A and A1
    // are expected to carry the same one.
    root.root = 0x80000002u;
    uint32_t counter = 0;
    ReadKeyBody(c, root, counter);
    ASSERT_FALSE(c.Damaged);
    EXPECT_EQ(c.Pos, data.Length);
    EXPECT_EQ(counter, 5u);  // V, A, A1, A1's value, B
    ASSERT_EQ(root.values.Count, 1);
    RegistryValue* v = (RegistryValue*)root.values.At(0);
    EXPECT_EQ(Str(v->name), "V");
    EXPECT_EQ(Str(v->data), "data");
    EXPECT_EQ(v->type, kRegSz);
    EXPECT_EQ(v->removalCode, 3u);
    EXPECT_EQ(v->condition, nullptr);
    ASSERT_EQ(root.subkeys.Count, 2);
    RegistryKey* a = (RegistryKey*)root.subkeys.At(0);
    RegistryKey* b = (RegistryKey*)root.subkeys.At(1);
    EXPECT_EQ(Str(a->name), "A");
    EXPECT_EQ(a->root, 0x80000002u);
    EXPECT_EQ(a->removalCode, 1u);
    ASSERT_EQ(a->subkeys.Count, 1);
    RegistryKey* a1 = (RegistryKey*)a->subkeys.At(0);
    EXPECT_EQ(Str(a1->name), "A1");
    EXPECT_EQ(a1->root, 0x80000002u);
    ASSERT_EQ(a1->values.Count, 1);
    RegistryValue* dv = (RegistryValue*)a1->values.At(0);
    EXPECT_EQ(Str(dv->name), "");
    EXPECT_EQ(dv->type, 5u) << "stored type 5 stays 5";
    ASSERT_NE(dv->condition, nullptr);
    EXPECT_EQ(dv->condition->conditionFlags, 1u);
    EXPECT_EQ(Str(b->name), "B");
    EXPECT_EQ(b->removalCode, 2u);
    ASSERT_NE(b->condition, nullptr);
    EXPECT_EQ(b->condition->count, 1u);
    EXPECT_EQ(Str(b->condition->comparisons[0].left), "<X>");
    // This releases everything below the key but not the key itself, which lives on the stack
    // here.
    FreeKeyContents(root);
    EXPECT_EQ(root.subkeys.Count, 0);
}

// A cut inside a text is not damage by itself, since the end terminates it, but then a later field
// is missing. The tree ends in a count word, so even the loss of the last byte shows.
TEST(KeyBodyReader, EveryTruncationIsDamage) {
    ByteString full = NestedTree();
    for (uint32_t n = 0; n < full.Length; n++) {
        ByteString cut = ByteString::FromBytes(full.Data, n);
        TocCursor c(cut);
        RegistryKey root;
        uint32_t counter = 0;
        ReadKeyBody(c, root, counter);
        EXPECT_TRUE(c.Damaged) << "cut at " << n;
        // The partly read tree must be in a state that can be freed, whichever field the cut fell
        // on.
        FreeKeyContents(root);
    }
}

TEST(KeyBodyReader, NestingDeeperThanTheLimitIsDamage) {
    TocBytes b;
    b.U32(0);
    // Each pass opens one subkey: subkey count 1, name, removal code, no condition and value count
    // 0. Its subkey count is left to the next pass, which makes a chain of kMaxRegistryDepth + 2
    // keys.
    for (uint32_t d = 0; d <= kMaxRegistryDepth + 1; d++) b.U32(1).Text("k").U32(0).U32(0).U32(0);
    // The innermost key gets its subkey count, so the data is complete and only the depth can
    // cause the damage.
    b.U32(0);
    ByteString data = b.Get();
    TocCursor c(data);
    RegistryKey root;
    uint32_t counter = 0;
    ReadKeyBody(c, root, counter);
    EXPECT_TRUE(c.Damaged);
    FreeKeyContents(root);
}

// The seven records lie end to end, so a field read in the wrong order or width would shift all
// that follows. The final position check proves that nothing was left over.
TEST(FlatRecords, FieldsComeInStoredOrder) {
    ByteString data = TocBytes()
        .Text("t").Text("l").Text("a").Text("w").Text("i").NoCondition()        // shortcut
        .Text("f.ini").Text("S").Text("k=v").U32(0x1).U32(0)                   // ini
        .U32(7).Text("file").Text("anchor").Text("text").NoCondition()         // text edit
        .U32(3).Text("src").Text("dst").U32(0xFFFFFFFFu).NoCondition()         // file op
        .Text("<V>").U32(1).U32(0xFFFFFFFFu).Text("d").Text("f").Text("l").Text("k").U32(6)
        .U32(9).Text("T").Text("P").Text("F").U32(13).U32(0xFFFFFFFFu).U32(1).NoCondition()
        .U32(5).U32(1).Text("9.0").Text(" suffix").Text("http://x").NoCondition()
        .Get();
    TocCursor c(data);
    ShortcutEntry* s = ReadShortcutEntry(c);
    ASSERT_NE(s, nullptr);
    // Joining one-letter fields checks their order in one go: two swapped fields would change the
    // string.
    EXPECT_EQ(Str(s->target) + Str(s->linkPath) + Str(s->arguments) + Str(s->workingFolder) +
                  Str(s->iconLocation), "tlawi");
    IniEntry* ini = ReadIniEntry(c);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(Str(ini->line), "k=v");
    ASSERT_NE(ini->condition, nullptr);
    EXPECT_EQ(ini->condition->count, 0u);
    TextEdit* te = ReadTextEdit(c);
    ASSERT_NE(te, nullptr);
    EXPECT_EQ(te->action, 7u);
    EXPECT_EQ(Str(te->anchor), "anchor");
    FileOperation* fo = ReadFileOperation(c);
    ASSERT_NE(fo, nullptr);
    EXPECT_EQ(fo->operation, 3u);
    // The event is a signed field, so the stored 0xFFFFFFFF reads as -1.
    EXPECT_EQ(fo->event, -1);
    Variable* v = ReadVariableFields(c);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Str(v->name), "<V>");
    EXPECT_EQ(v->kind, 1u);
    EXPECT_EQ(v->source, kSourceConstant);
    EXPECT_EQ(Str(v->defaultText) + Str(v->sourceFile) + Str(v->sourceLocation) + Str(v->sourceKey),
              "dflk");
    EXPECT_EQ(v->sourceFlags, 6u);
    EXPECT_EQ(v->text.Length, 0u) << "the reader only stores fields";
    ActionRecord* a = ReadActionRecord(c);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Type, 9u);
    EXPECT_EQ(Str(a->Target) + Str(a->Parameters) + Str(a->Folder), "TPF");
    EXPECT_EQ(a->Phase, 13u);
    EXPECT_EQ(a->Repeat, 0xFFFFFFFFu);
    EXPECT_EQ(a->Flags, 1u);
    Prerequisite* p = ReadPrerequisite(c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->componentKind, 5u);
    EXPECT_EQ(p->delivery, 1u);
    EXPECT_EQ(Str(p->requiredVersion), "9.0");
    EXPECT_EQ(Str(p->titleSuffix), " suffix");
    EXPECT_EQ(Str(p->source), "http://x");
    EXPECT_FALSE(c.Damaged);
    EXPECT_EQ(c.Pos, data.Length);
    // The ini entry is the one record here stored with a condition, so its set is released before
    // the records are deleted.
    FreeConditionSet(ini->condition);
    delete s; delete ini; delete te; delete fo; delete v; delete a; delete p;
}

// The destination is the first field that is absent. A null result leaves the caller no
// half-filled record to free.
TEST(FlatRecords, ATruncatedRecordIsNullAndDamage) {
    ByteString data = TocBytes().U32(3).Text("src").Get();  // a file operation cut short
    TocCursor c(data);
    EXPECT_EQ(ReadFileOperation(c), nullptr);
    EXPECT_TRUE(c.Damaged);
}
