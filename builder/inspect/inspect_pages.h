// `zelvan-build inspect`: the page records of a package with their dialog
// templates decoded by the setup's own reader, every field of the format's
// field lists (format/dialog_template.h) by name: page types, control
// kinds, styles, colours and browse actions by their project-file names.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ptr_array.h"
#include "wizard/template.h"

struct JsonWriter;

// One shown field: its name and its text; `number` when it is a plain
// number (JSON writes it as one).
struct ShownField {
    std::string name;
    std::string text;     // UTF-8: a number, a name, or a stored text
    bool number = false;
    std::string quoted;   // a stored text as the text report shows it (QuoteBytes); else empty
};

// The fields of a template's header, binding and control, in stored order.
std::vector<ShownField> HeaderFieldsShown(const TemplateHeader& h);
std::vector<ShownField> BindingFieldsShown(const ValueBinding& b);
std::vector<ShownField> ControlFieldsShown(const TemplateControl& c, uint32_t version);

// Prints the page records (PageRecord*) under "  page records:"; false when
// a template does not read.
bool PrintPageRecords(const PtrArray& pages, bool damaged, FILE* out);
// The same as the "pages" array of inspect --json; false as above.
bool WritePageRecordsJson(const PtrArray& pages, JsonWriter& j);
