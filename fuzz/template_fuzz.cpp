// Fuzz target: the dialog-template reader on any bytes, as stored and
// prepared (language sections, colours, a scale of 1250), then the
// hyperlink markers of every control text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wizard/template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteString bytes = ByteString::FromBytes(data, (uint32_t)size);
    PageTemplate t;
    TemplatePreparation prep;
    prep.LanguageId = 1031;
    prep.DpiScale = 1250;
    const TemplatePreparation* const preparations[2] = {nullptr, &prep};
    for (const TemplatePreparation* p : preparations) {
        int32_t r = ParseTemplate(bytes, t, p);
        if (r != kTemplateOk && (t.Controls.Count != 0 || t.Bindings.Count != 0)) abort();  // a refusal leaves it empty
        if (r == kTemplateOk && (uint64_t)t.Controls.Count * 52 > size) abort();  // no control without its bytes
        for (int32_t i = 0; i < t.Controls.Count; i++) {
            ByteString caption, target;
            ParseHyperlink(t.Control(i)->Text, caption, target);
        }
    }
    return 0;
}
