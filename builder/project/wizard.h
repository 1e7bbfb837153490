// The [wizard] section of the project file: the wizard bitmap and the page
// list, each page with the template it is built from.
//
//   [wizard]
//   bitmap = "art/wizard.bmp"   # the wizard image (templates ask for it as image "default")
//   [[wizard.page]]
//   type = "welcome"            # a page type by name, or a number >= 15 (custom)
//   show_once = false
//   condition = { ... }
//   template = "welcome.bin"    # a template file, checked with the setup's reader; or
//   caption = "..."             # a page description (keys below) compiled to a template; or
//                               # neither: the built-in template of the type
//   [[wizard.page.control]]
//   kind = "static"
//   ...
//
// A project without [[wizard.page]] gets kDefaultPageList with the built-in
// templates. A page list must hold a progress page; an uninstaller page
// (type 14) may only be the last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/fields.h"
#include "project/toc_model.h"
#include "wizard/template.h"

typedef std::vector<uint8_t> Bytes;
struct Project;

// A page description: the header, the bindings and the controls of a
// template as its fields (written by WriteDialogTemplate, builder/write).
struct DialogModel {
    TemplateHeader header;
    std::vector<ValueBinding> bindings;
    std::vector<TemplateControl> controls;
};

struct PageModel {
    uint32_t type = 0;
    bool showOnce = false;
    MaybeCondition condition;
    // Either the bytes of a template file (checked) or a description.
    bool raw = false;
    Bytes templateBytes;
    DialogModel dialog;
};

struct WizardModel {
    Bytes bitmap;  // the wizard image in the plain 40-byte-header form; empty: none
    std::vector<PageModel> pages;
    std::vector<std::string> files;  // the bitmap and template files read
};

// The page list of a project that gives none. Widen it as the standard page
// classes come.
extern const std::vector<uint32_t> kDefaultPageList;

// The [wizard] key of the top level.
KeySpec WizardTopLevelKey();
// Reads [wizard] of `root` into project.wizard (the default page list when
// it lists no page).
void ReadWizardSection(const toml::table& root, Project& project, Problem& problem);

// The built-in template of `type` as a page description: true with `out`
// set, false when the type has none.
bool DefaultPageDialog(uint32_t type, DialogModel& out);
// The built-in description of `type` as TOML text (keys of [[wizard.page]]
// without type), or null when there is none.
const char* DefaultPageText(uint32_t type);

// Reads the page-description keys of one [[wizard.page]] table `t` into
// `out` (section names the table in messages). `type` gives the page id's
// default. False with the problem set.
bool ReadPageDescription(Problem& problem, const toml::table& t, const std::string& section, uint32_t type,
                         DialogModel& out);
// The keys of a page description (besides type, show_once, condition, template).
const std::vector<KeySpec>& PageDescriptionKeys();
