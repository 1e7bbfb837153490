// The dialog-template writer (dialog_writer.h).
#include "write/dialog_writer.h"

#include <cstring>

#include "write/package_image.h"

namespace {

// Appends each field as the format lists it (big-endian words).
struct FieldWriter {
    Bytes& b;
    // The field name each list entry passes is ignored; only the value reaches the bytes.
    void Word(const uint32_t& v, const char*) { PutU32BE(b, v); }
    void Number(const int32_t& v, const char*) { PutU32BE(b, (uint32_t)v); }
    // Two bytes, high one first: 0x0102 is appended as 01 02.
    void Half(const uint16_t& v, const char*) {
        b.push_back((uint8_t)(v >> 8));
        b.push_back((uint8_t)v);
    }
    // A four-byte length, then the bytes with no terminator; an empty text is just a zero length.
    void Text(const ByteString& t, const char*) {
        PutU32BE(b, t.Length);
        b.insert(b.end(), t.Data, t.Data + t.Length);
    }
    // Takes up a full zero word, so the fields after it keep their place.
    void Skip(const char*) { PutU32BE(b, 0); }
};

}  // namespace

static_assert(dlg::kLastVersion >= dlg::kFirstVersionWithBindings, "the written version has bindings");

Bytes WriteDialogTemplate(const DialogModel& d) {
    Bytes b(dlg::kMagic, dlg::kMagic + dlg::kMagicLength);
    const uint32_t version = dlg::kLastVersion;
    PutU32BE(b, version);
    FieldWriter w{b};
    // Each count goes directly before its records, and the bindings come ahead of the header.
    PutU32BE(b, (uint32_t)d.bindings.size());
    for (const ValueBinding& v : d.bindings) dlg::TemplateBindingFields(v, w);
    dlg::TemplateHeaderFields(d.header, w);
    PutU32BE(b, (uint32_t)d.controls.size());
    for (const TemplateControl& c : d.controls) dlg::TemplateControlFields(c, version, w);
    return b;
}

Bytes PageTemplateBytes(const PageModel& page) {
    // A raw page's bytes pass through unchanged, and its `dialog` is not looked at.
    return page.raw ? page.templateBytes : WriteDialogTemplate(page.dialog);
}
