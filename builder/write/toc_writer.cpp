// The table of contents in stored order: the four registry trees, the seven
// lists, the settings block (through the runtime's settings table).
#include "write/toc_writer.h"

#include "foundation/byte_string.h"

namespace {

struct Out {
    Bytes& b;
    // Most significant byte first: 0x01020304 is stored as 01 02 03 04.
    void U32(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(v >> s));
    }
    void Text(const std::string& t) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    void Text(const ByteString& t) {
        b.insert(b.end(), t.Data, t.Data + t.Length);
        b.push_back(0);
    }
    // An absent condition is a single zero word, with no comparison count after it.
    void Condition(const MaybeCondition& c) {
        if (!c) {
            U32(0);
            return;
        }
        U32(c->flags);
        U32((uint32_t)c->comparisons.size());
        for (const ComparisonModel& k : c->comparisons) {
            Text(k.left);
            U32(k.op);
            Text(k.right);
        }
    }
    // Writes only what lies inside a key. Its name, removal and condition are written by the
    // parent's loop just before the recursion, so the root of a tree, which has no parent, gets
    // none of them.
    void KeyBody(const RegistryKeyModel& k) {
        U32((uint32_t)k.values.size());
        for (const RegistryValueModel& v : k.values) {
            Text(v.name);
            Text(v.data);
            U32(v.storedType);
            U32(v.removal);
            Condition(v.condition);
        }
        U32((uint32_t)k.subkeys.size());
        for (const RegistryKeyModel& s : k.subkeys) {
            Text(s.name);
            U32(s.removal);
            Condition(s.condition);
            KeyBody(s);
        }
    }
};

// Writes each field of a record's schema (foundation/state/records.h).
struct FieldWriter {
    // Record types pass their fields to this visitor in stored order; the field names are ignored,
    // and a signed number keeps its bit pattern, so -1 becomes FF FF FF FF.
    Out& o;
    void Text(const std::string& t, const char*) { o.Text(t); }
    void Word(const uint32_t& w, const char*) { o.U32(w); }
    void Number(const int32_t& n, const char*) { o.U32((uint32_t)n); }
    void Condition(const MaybeCondition& c, const char*) { o.Condition(c); }
};

// A list: its count, then each record by its schema.
template <class M>
void WriteList(Out& o, const std::vector<M>& list) {
    o.U32((uint32_t)list.size());
    FieldWriter w{o};
    for (const M& r : list) M::Fields(r, w);
}

uint32_t Fnv1a(const Bytes& data) {
    uint32_t h = 2166136261u;
    for (uint8_t c : data) h = (h ^ c) * 16777619u;
    return h;
}

// Sealing works in place, so it runs on a ByteString copy and the caller's data stays unchanged.
Bytes SealOnce(const Bytes& data) {
    uint8_t step, start;
    SealParametersFor(data, step, start);
    ByteString b = ByteString::FromBytes(data.data(), (uint32_t)data.size());
    b.SealWith(step, start);
    return Bytes(b.Data, b.Data + b.Length);
}

}  // namespace

// The order of these calls is the stored format: nothing in the bytes marks where a tree, list or
// setting begins. toc.settings must be set, as it is dereferenced unchecked.
Bytes WriteTocPlain(TocModel& toc) {
    Bytes bytes;
    Out o{bytes};
    for (const RegistryKeyModel& tree : toc.trees) o.KeyBody(tree);
    WriteList(o, toc.shortcuts);
    WriteList(o, toc.iniEntries);
    WriteList(o, toc.textEdits);
    WriteList(o, toc.fileOperations);
    WriteList(o, toc.variables);
    WriteList(o, toc.actions);
    WriteList(o, toc.prerequisites);
    SettingsModel& s = *toc.settings;
    SettingField fields[kSettingCount];
    GetSettingFields(s.toc, s.Homes(), fields);
    for (const SettingField& f : fields) {
        switch (f.kind) {
            case kSettingText: o.Text(*f.text); break;
            case kSettingWord: o.U32(*f.word); break;
            // Flags share a word in the model, but each is stored as a whole word of its own, 1 or
            // 0.
            case kSettingFlag: o.U32((*f.word & f.bit) ? 1 : 0); break;
        }
    }
    return bytes;
}

// The step lies in 1 to 255 and is never 0; the start is the hash's second lowest byte. Empty data
// hashes to 0x811C9DC5, which gives step 2 and start 0x9D.
void SealParametersFor(const Bytes& data, uint8_t& step, uint8_t& start) {
    uint32_t h = Fnv1a(data);
    step = (uint8_t)(1 + h % 255);
    start = (uint8_t)(h >> 8);
}

// The second pass derives its parameters from the output of the first, not from the plain bytes.
Bytes SealTwiceReproducibly(const Bytes& plain) { return SealOnce(SealOnce(plain)); }
