// Project-file sections of the table of contents: the settings block.
// The record lists are in project_records.cpp.
#include "project/project_toc.h"

#include "project/launcher_project.h"
#include "project/named_codes.h"
#include "pe/pe_resources.h"
#include "project/project.h"

namespace {

// Fills the settings block and the project's executable and uninstall-entry data from the single
// tables of the project file. ReadTocSections runs one reader per section in a fixed order and
// then hands over to ReadTocRecords for the lists. A section left out is mostly read as an empty
// table, so its defaults apply; for some sections mere presence switches a feature on, and those
// are tested for first. The readers share one Problem and one SettingsModel, which must exist
// beforehand, and ReadUpdate must follow ReadProduct because it may replace the version stored
// there.
void Put(ByteString& b, const std::string& s) { b.AssignBytes(s.data(), (uint32_t)s.size()); }

// Lives at namespace scope because Section returns a reference to it, which a Fields object goes
// on using after the call.
const toml::table kEmpty;

// A section's table, or an empty one when the project leaves it out.
const toml::table& Section(const toml::table& root, const char* name) {
    const toml::table* t = root[name].as_table();
    return t ? *t : kEmpty;
}

// One row ties a key to its bit and default. ReadOptions builds both its list of allowed keys and
// its reading loop from these rows, so a new option needs just a row here.
struct OptionName {
    const char* name;
    uint32_t bit;
    bool def;
};

// The option bits a project sets by name. Bit 13 comes from [update], bit
// 21 from [destination_from_registry]; bits 7, 10, 11 and 24 have no
// behaviour and are written as 0.
const OptionName kOptions[] = {
    {"confirm_user_info", kOptConfirmUserInfo, false},
    {"restart_at_end", kOptRestartComputer, false},
    {"open_readme_at_end", kOptOpenReadme, false},
    {"launch_program_at_end", kOptLaunchProgram, false},
    {"backup_replaced_files", kOptBackupReplacedFiles, false},
    {"components_tree_root_lines", kOptComponentTreeRootLines, false},
    {"two_progress_bars", kOptTwoProgressBars, false},
    {"license_plain_text", kOptLicensePlainText, false},
    {"readme_plain_text", kOptReadmePlainText, false},
    {"confirm_at_startup", kOptConfirmAtStartup, false},
    {"launch_program_checked", kOptLaunchChecked, false},
    {"open_readme_checked", kOptReadmeChecked, false},
    {"open_program_group_at_end", kOptOpenProgramGroup, false},
    {"no_uninstaller", kOptNoUninstaller, false},
    {"scale_dialogs", kOptScaleDialogs, false},
    {"slideshow_progress_at_bottom", kOptSlideshowProgressLow, false},
    {"restart_mandatory", kOptRestartMandatory, false},
    {"replace_in_use_at_restart", kOptReplaceInUseAtRestart, true},
    {"all_users_start_menu", kOptAllUsersStartMenu, false},
    {"common_page_title", kOptCommonPageTitle, false},
    {"keep_browsed_folder", kOptKeepBrowsedFolder, false},
    {"offer_second_program", kOptOfferSecondProgram, false},
};

// Each value fits in two bits, and "required" (3) includes the "shown" bit (1). ReadSmallSections
// packs two of these fields into one number and relies on that width.
const std::vector<NamedValue> kUserField = {{"hidden", 0}, {"shown", 1}, {"required", 3}};
const std::vector<NamedValue> kCpuVendor = {{"any", 0}, {"intel", 1}, {"amd", 2}};
const std::vector<NamedValue> kDotNet = {{"none", 0}, {"1.0", 1}, {"1.1", 2}};
// One separate bit per name, so that NameBits can OR any selection together; the same goes for
// kAllowedSystems.
const std::vector<NamedValue> kReportRows = {
    {"os", 0x1},          {"memory", 0x2},         {"cpu_type", 0x4},       {"cpu_speed", 0x8},
    {"disk_space", 0x10}, {"directx", 0x20},       {"java", 0x40},          {"dotnet", 0x80},
    {"display", 0x100},   {"wave_output", 0x200},  {"midi_output", 0x400},  {"joystick", 0x800},
    {"machine", 0x1000},  {"installed_products", 0x2000},
};
const std::vector<NamedValue> kAllowedSystems = {{"95", 0x1}, {"98", 0x2}, {"nt", 0x4}, {"me", 0x8}};

// Upper limit for numbers that must stay positive in a signed 32-bit field.
const int64_t kMaxI32 = 0x7FFFFFFFll;

// A list of names from `names` OR-ed together.
uint32_t NameBits(Fields& f, const char* key, const std::vector<NamedValue>& names) {
    // A missing list gives 0, the same result as an empty one.
    const toml::node* n = f.Node(key);
    if (!n) return 0;
    uint32_t bits = 0;
    // Relies on the caller having checked the key as an Array, since as_array() gives null for
    // anything else. Because of the OR, repeats and order do not matter: ["95", "nt", "95"] gives
    // 0x1 | 0x4 = 0x5.
    for (const toml::node& e : *n->as_array()) {
        const auto* s = e.as_string();
        bool found = false;
        for (const NamedValue& v : names)
            if (s && s->get() == v.name) {
                bits |= v.value;
                found = true;
            }
        // Elements that are not strings also end up here, since they match no name.
        if (!found) f.problem.At(e, f.section + " " + key + ": use " + NameList(names));
    }
    return bits;
}

// Many defaults are built from the product name. With name "Demo" and nothing else given, the
// folder is "<ProgramFiles>\Demo", the window title "Demo Setup" and the registry key
// "Software\Demo". Changing how the name is read therefore changes all of these at once.
void ReadProduct(const toml::table& root, Project& p, Problem& pr) {
    SettingsModel& s = *p.toc.settings;
    Fields f(pr, Section(root, "product"), "[product]");
    std::string name = f.Text("name");
    Put(s.toc.AppName, name);
    // The publisher stands in when no vendor_key is given.
    Put(s.toc.VendorKeyName, f.Text("vendor_key", f.Text("publisher")));
    Put(s.installDir, f.Text("install_dir", "<ProgramFiles>\\" + name));
    Put(s.programGroup, f.Text("program_group", name));
    Put(s.windowTitle, f.Text("window_title", name + " Setup"));
    s.toc.ProductRoot = f.Choice("registry_root", RootKeyNames(), 0x80000002u);
    Put(s.toc.ProductSubkey, f.Text("registry_key", "Software\\" + name));
    Put(s.toc.VersionValueName, f.Text("version_value"));
    Put(s.uninstallerName, f.Text("uninstaller", "<InstallDir>\\Uninstall.exe"));
    Put(s.toc.UninstallRoot, f.Text("uninstall_root", "<InstallDir>"));
    Put(s.toc.PluginText, f.Text("plugin_text"));
    // A first value for UpdateVersion. ReadUpdate runs later and overwrites it if [update] has its
    // own version.
    Put(s.toc.UpdateVersion, f.Text("version", "1.0"));
    UninstallEntrySettings& u = p.uninstallEntry;
    u.enabled = f.Bool("uninstall_entry", true);
    u.key = f.Text("uninstall_key", name);
    // The text has to be a single key name, because a backslash would turn it into a path of
    // nested keys. With the entry switched off the text is not checked.
    if (u.enabled && (u.key.empty() || u.key.find('\\') != std::string::npos))
        f.Fail("uninstall_key", "is one key name, not empty and without '\\'");
    u.displayName = name;
    // Read from [product] again rather than from UpdateVersion, so a version in [update] does not
    // change what the uninstall entry displays.
    u.displayVersion = f.Text("version", "1.0");
    u.publisher = f.Text("publisher");
    u.icon = f.Text("uninstall_icon", "<UninstallerName>");
    p.executable.icon = f.Text("icon");
    p.executable.description = f.Text("description");
    p.executable.copyright = f.Text("copyright");
}

void ReadOptions(const toml::table& root, Project& p, Problem& pr) {
    Fields f(pr, Section(root, "options"), "[options]");
    std::vector<KeySpec> keys;
    // Generated from kOptions, so the keys that are accepted and the keys that are read cannot
    // drift apart.
    for (const OptionName& o : kOptions) keys.push_back({o.name, ValueKind::Boolean});
    keys.push_back({"deployment_exit_codes", ValueKind::Boolean});  // the executables, not the package
    keys.push_back({"execution_level", ValueKind::String});
    keys.push_back({"file_times", ValueKind::String});
    if (!f.Check(keys)) return;
    static const std::vector<NamedValue> kFileTimes = {
        {"source", (uint32_t)FileTimes::Source}, {"build", (uint32_t)FileTimes::Build},
        {"install", (uint32_t)FileTimes::Install}};
    p.fileTimes = (FileTimes)f.Choice("file_times", kFileTimes, (uint32_t)FileTimes::Source);
    // Remembers whether the level was written in the project, which the text alone cannot show
    // once "admin" has been filled in as the default.
    p.executable.levelGiven = f.Has("execution_level");
    p.executable.executionLevel = f.Text("execution_level", "admin");
    if (!ExecutionLevelName(p.executable.executionLevel))
        f.Fail("execution_level", "must be \"admin\", \"highest\" or \"user\"");
    // Bits are only ever set here, never cleared, so bits that are already in `options` survive.
    // replace_in_use_at_restart is the one row with a default of true; a project has to write
    // false to leave its bit out.
    for (const OptionName& o : kOptions)
        if (f.Bool(o.name, o.def)) p.toc.settings->options |= o.bit;
    p.executable.deploymentExitCodes = f.Bool("deployment_exit_codes", false);
}

void ReadDestinationFromRegistry(const toml::table& root, Project& p, Problem& pr) {
    // The section's presence alone sets the option bit below, so an absent section must return
    // early instead of being read as an empty table.
    if (!root.contains("destination_from_registry")) return;
    SettingsModel& s = *p.toc.settings;
    Fields f(pr, Section(root, "destination_from_registry"), "[destination_from_registry]");
    if (!f.Check({{"root", ValueKind::String}, {"key", ValueKind::String}, {"value", ValueKind::String}})) return;
    // `value` is not in this list: when it is left out, an empty text is stored for it.
    for (const char* k : {"root", "key"})
        if (!f.Has(k)) f.Fail(nullptr, std::string("'") + k + "' is required");
    s.options |= kOptDestinationFromRegistry;
    s.toc.DestinationRoot = f.Choice("root", RootKeyNames(), 0x80000002u);
    Put(s.toc.DestinationSubkey, f.Text("key"));
    Put(s.toc.DestinationValue, f.Text("value"));
}

void ReadBackground(const toml::table& root, Project& p, Problem& pr) {
    Toc& t = p.toc.settings->toc;
    Fields f(pr, Section(root, "background"), "[background]");
    const std::vector<KeySpec> keys = {
        {"enabled", ValueKind::Boolean},        {"full_screen", ValueKind::Boolean},
        {"windowed", ValueKind::Boolean},       {"stretch_picture", ValueKind::Boolean},
        {"tile_picture", ValueKind::Boolean},   {"black_transparent", ValueKind::Boolean},
        {"title", ValueKind::String},           {"subtitle", ValueKind::String},
        {"corner_text", ValueKind::String},     {"gradient_top", ValueKind::String},
        {"gradient_middle", ValueKind::String}, {"gradient_bottom", ValueKind::String},
        {"gradient_middle_position", ValueKind::Integer},
        {"picture_x", ValueKind::Integer},      {"picture_y", ValueKind::Integer},
        {"title_colour", ValueKind::String},    {"title_shadow_colour", ValueKind::String},
        {"subtitle_colour", ValueKind::String}, {"subtitle_shadow_colour", ValueKind::String},
        {"corner_colour", ValueKind::String},
    };
    if (!f.Check(keys)) return;
    // Pairs each switch with its bit in BackgroundOptions. The order of rows has no effect, since
    // the bits are OR-ed.
    const struct { const char* name; uint32_t bit; } bits[] = {
        {"full_screen", kBgFullScreen},         {"enabled", kBgEnabled},
        {"stretch_picture", kBgStretchPicture}, {"tile_picture", kBgTilePicture},
        {"windowed", kBgWindowed},              {"black_transparent", kBgBlackTransparent},
    };
    for (const auto& b : bits)
        if (f.Bool(b.name)) t.BackgroundOptions |= b.bit;
    // Tests the collected bits rather than the keys, so a project may write both keys as long as
    // one of them is false.
    if ((t.BackgroundOptions & kBgStretchPicture) && (t.BackgroundOptions & kBgTilePicture))
        f.Fail("tile_picture", "cannot be set together with stretch_picture");
    // The default comes from p.product.name, which no reader here fills, so it must be set before
    // ReadTocSections runs.
    Put(t.BackgroundTitle, f.Text("title", p.product.name));
    Put(t.BackgroundSubtitle, f.Text("subtitle"));
    Put(t.CornerText, f.Text("corner_text"));
    // Colours are stored with blue in the highest of the three bytes and red in the lowest, the
    // reverse of the #RRGGBB order. A default written here must be swapped the same way: #000080
    // is 0x800000.
    t.GradientTop = f.Colour("gradient_top", 0x800000);      // #000080
    t.GradientMiddle = f.Colour("gradient_middle", 0xFF0000);  // #0000FF
    t.GradientBottom = f.Colour("gradient_bottom", 0x000000);
    // At 0 or 100 one of the gradient's two bands has no height to spread
    // its colours over: the middle lies strictly inside.
    t.GradientMiddlePosition = f.Number("gradient_middle_position", 1, 99, 50);
    t.PictureX = f.Number("picture_x", 0, 65535, 0);
    t.PictureY = f.Number("picture_y", 0, 65535, 0);
    t.TitleColour = f.Colour("title_colour", 0xFFFFFF);
    t.TitleShadowColour = f.Colour("title_shadow_colour", 0x000000);
    t.SubtitleColour = f.Colour("subtitle_colour", 0xFFFFFF);
    t.SubtitleShadowColour = f.Colour("subtitle_shadow_colour", 0x000000);
    t.CornerColour = f.Colour("corner_colour", 0xFFFFFF);
}

// Stores just the texts, empty when left out. The related switches, such as launch_program_at_end
// and open_readme_at_end, are option bits set by ReadOptions; naming a program here does not set
// them.
void ReadFinish(const toml::table& root, Project& p, Problem& pr) {
    Toc& t = p.toc.settings->toc;
    Fields f(pr, Section(root, "finish"), "[finish]");
    if (!f.Check({{"program", ValueKind::String}, {"readme", ValueKind::String},
                  {"second_program", ValueKind::String}}))
        return;
    Put(t.FinishProgram, f.Text("program"));
    Put(t.FinishReadme, f.Text("readme"));
    Put(t.SecondProgram, f.Text("second_program"));
}

void ReadUpdate(const toml::table& root, Project& p, Problem& pr) {
    // An [update] table, even an empty one, marks the package as an update below, so its absence
    // has to be told apart from an empty table.
    if (!root.contains("update")) return;
    SettingsModel& s = *p.toc.settings;
    Fields f(pr, Section(root, "update"), "[update]");
    if (!f.Check({{"from", ValueKind::String}, {"versions", ValueKind::Array},
                  {"version", ValueKind::String}, {"fallback_to_full_install", ValueKind::Boolean}}))
        return;
    s.toc.PackageKind |= kKindUpdate;
    if (f.Has("from") && f.Has("versions")) f.Fail("versions", "cannot be given together with 'from'");
    // `from` and `versions` share the field SupportedVersions. The option bit tells them apart:
    // set, the text is a version range; clear, it is a list.
    if (f.Has("from")) {
        s.options |= kOptVersionRange;
        Put(s.toc.SupportedVersions, f.Text("from"));
    } else if (const toml::node* list = f.Node("versions")) {
        std::string joined;
        for (const toml::node& e : *list->as_array()) {
            std::string v;
            if (!e.is_string()) {
                pr.At(e, "[update] versions: each version is a string");
                break;
            }
            NodeText(pr, e, "[update] versions", v);
            // The versions are joined with '|', so that ["1.0", "1.1"] becomes "1.0|1.1". A '|'
            // inside a version would read as two versions, and an empty one would leave a gap
            // between separators.
            if (v.empty() || v.find('|') != std::string::npos)
                pr.At(e, "[update] versions: a version is not empty and holds no '|'");
            joined += (joined.empty() ? "" : "|") + v;
        }
        Put(s.toc.SupportedVersions, joined);
    }
    // Written only when given; an unconditional Put would replace the version from [product] with
    // an empty text.
    if (f.Has("version")) Put(s.toc.UpdateVersion, f.Text("version"));
    s.toc.UpdateFallback = f.Bool("fallback_to_full_install") ? 1 : 0;
}

// Each section has its own block, so each gets its own Fields object and section name. A failed
// key check skips the assignments of that section alone, and the following sections are still
// read.
void ReadSmallSections(const toml::table& root, Project& p, Problem& pr) {
    Toc& t = p.toc.settings->toc;
    {
        Fields f(pr, Section(root, "language_page"), "[language_page]");
        if (f.Check({{"title", ValueKind::String}, {"text", ValueKind::String}})) {
            Put(t.LanguagePageTitle, f.Text("title"));
            Put(t.LanguagePageText, f.Text("text"));
        }
    }
    // Presence matters here as well: a [launcher] table turns LauncherMode on, so the section is
    // not read when it is absent.
    if (root.contains("launcher")) {
        Fields f(pr, Section(root, "launcher"), "[launcher]");
        if (f.Check({{"command", ValueKind::String}, {"inner", ValueKind::String}})) {
            if (!f.Has("command") && !f.Has("inner")) f.Fail(nullptr, "'command' or 'inner' is required");
            t.LauncherMode = 1;
            // `inner` is carried as a file unpacked to the launcher's folder
            // (LauncherInnerTarget); the command starts it unless given.
            Put(t.LauncherCommand, f.Has("command") ? f.Text("command") : LauncherInnerTarget(f.Text("inner")));
        }
    }
    {
        Fields f(pr, Section(root, "setup"), "[setup]");
        if (f.Check({{"silent", ValueKind::Boolean}, {"require_admin", ValueKind::Boolean},
                     {"collect_system_info", ValueKind::Boolean}, {"inner_installer", ValueKind::Boolean},
                     {"default_overwrite_mode", ValueKind::Code},
                     {"license_accept_caption", ValueKind::Boolean}})) {
            // The switches in this block are stored as numbers, 1 for true and 0 for false or left
            // out.
            t.SilentFlag = f.Bool("silent") ? 1 : 0;
            t.RequireAdmin = f.Bool("require_admin") ? 1 : 0;
            t.CollectSystemInfo = f.Bool("collect_system_info") ? 1 : 0;
            t.InnerInstaller = f.Bool("inner_installer") ? 1 : 0;
            t.DefaultOverwriteMode = f.Code("default_overwrite_mode", DefaultOverwriteModeNames(), 15, 0);
            t.LicenseAcceptCaption = f.Bool("license_accept_caption") ? 1 : 0;
        }
    }
    {
        Fields f(pr, Section(root, "user_info"), "[user_info]");
        // Packs two 2-bit fields: the name in bits 0 and 1, the company in bits 2 and 3. A
        // required name with a shown company gives 3 | (1 << 2) = 7; with both left out the
        // default "shown" gives 1 | 4 = 5.
        if (f.Check({{"name", ValueKind::String}, {"company", ValueKind::String}}))
            t.UserInfoFields = f.Choice("name", kUserField, 1) | (f.Choice("company", kUserField, 1) << 2);
    }
}

void ReadSystemCheck(const toml::table& root, Project& p, Problem& pr) {
    SystemCheckSettings& s = p.toc.settings->toc.SystemCheck;
    Fields f(pr, Section(root, "system_check"), "[system_check]");
    const std::vector<KeySpec> keys = {
        {"rows", ValueKind::Array},            {"min_cpu_mhz", ValueKind::Integer},
        {"cpu_vendor", ValueKind::String},     {"min_intel_class", ValueKind::Integer},
        {"min_amd_class", ValueKind::Integer}, {"require_mmx", ValueKind::Boolean},
        {"require_3dnow", ValueKind::Boolean}, {"min_ram_mb", ValueKind::Integer},
        {"allowed_systems", ValueKind::Array}, {"min_9x_build", ValueKind::Integer},
        {"min_nt_major", ValueKind::Integer},  {"min_nt_minor", ValueKind::Integer},
        {"min_service_pack", ValueKind::Integer}, {"min_directx", ValueKind::String},
        {"min_screen_width", ValueKind::Integer}, {"min_screen_height", ValueKind::Integer},
        {"min_colour_depth", ValueKind::Integer}, {"dotnet", ValueKind::String},
        {"java", ValueKind::String},           {"joystick", ValueKind::Boolean},
        {"wave_output", ValueKind::Boolean},   {"midi_output", ValueKind::Boolean},
    };
    // Must precede the reads: NameBits dereferences its key as an array, which is sound once
    // `rows` and `allowed_systems` have passed as Array.
    if (!f.Check(keys)) return;
    // Chooses the rows by name, independently of the minimums below: setting min_ram_mb does not
    // add "memory" to the selection.
    s.CheckSelection = NameBits(f, "rows", kReportRows);
    s.MinCpuMHz = f.Number("min_cpu_mhz", 0, kMaxI32, 0);
    s.RequiredCpuVendor = f.Choice("cpu_vendor", kCpuVendor, 0);
    // Two class numbers share one field, Intel in the low byte and AMD from bit 8 up. Intel class
    // 6 with AMD class 2 gives 6 | 0x200 = 0x206. The ranges keep either from spilling into the
    // other.
    s.RequiredCpuType = f.Number("min_intel_class", 0, 7, 0) | (f.Number("min_amd_class", 0, 4, 0) << 8);
    // Sets bit 23 for MMX and bit 31 for 3DNow!. The u suffixes keep the arithmetic unsigned,
    // which the top bit needs.
    s.RequiredCpuFeatures = (f.Bool("require_mmx") ? 0x800000u : 0) | (f.Bool("require_3dnow") ? 0x80000000u : 0);
    s.MinRamMB = f.Number("min_ram_mb", 0, kMaxI32, 0);
    s.AllowedSystems = NameBits(f, "allowed_systems", kAllowedSystems);
    s.Min9xBuild = f.Number("min_9x_build", 0, 65535, 0);
    s.MinNtMajor = f.Number("min_nt_major", 0, 255, 0);
    s.MinNtMinor = f.Number("min_nt_minor", 0, 255, 0);
    s.MinServicePack = f.Number("min_service_pack", 0, 255, 0);
    // Guarded by Has because the default empty text would fail the version format; without the key
    // the field is not touched.
    if (f.Has("min_directx")) {
        std::string v = f.Text("min_directx");
        unsigned major = 0, minor = 0;
        char extra;
        // The extra %c catches anything after the minor number: "9.0" converts two items and
        // passes, "9.0c" converts three and "9" just one, and both are refused. The limit of 65535
        // keeps each part within its 16 bits.
        if (std::sscanf(v.c_str(), "%u.%u%c", &major, &minor, &extra) != 2 || major > 65535 || minor > 65535)
            f.Fail("min_directx", "must be a version \"MAJOR.MINOR\", such as \"9.0\"");
        // The major number goes into the upper 16 bits, so plain comparison orders versions: 8.1
        // is 0x00080001 and 9.0 is 0x00090000. The minor part is a whole number, so "8.10" ranks
        // above "8.2".
        s.MinDirectX = (major << 16) | minor;
    }
    s.MinScreenWidth = f.Number("min_screen_width", 0, 65535, 0);
    s.MinScreenHeight = f.Number("min_screen_height", 0, 65535, 0);
    s.MinColourDepth = f.Number("min_colour_depth", 0, 64, 0);
    s.RequiredDotNet = f.Choice("dotnet", kDotNet, 0);
    Put(s.RequiredJava, f.Text("java"));
    // One bit per device: joystick and midi_output together give 0x1 | 0x4 = 0x5.
    s.RequiredDevices = (f.Bool("joystick") ? 0x1u : 0) | (f.Bool("wave_output") ? 0x2u : 0) |
                        (f.Bool("midi_output") ? 0x4u : 0);
}

}  // namespace

// Maps the short and the long spelling of each root to the same Windows predefined key handle
// value. ReadRegistry uses the distance from 0x80000000 as an index, so the values must stay
// consecutive from there.
const std::vector<NamedValue>& RootKeyNames() {
    static const std::vector<NamedValue> roots = {
        {"HKCR", 0x80000000u}, {"HKEY_CLASSES_ROOT", 0x80000000u},
        {"HKCU", 0x80000001u}, {"HKEY_CURRENT_USER", 0x80000001u},
        {"HKLM", 0x80000002u}, {"HKEY_LOCAL_MACHINE", 0x80000002u},
        {"HKU", 0x80000003u},  {"HKEY_USERS", 0x80000003u},
    };
    return roots;
}

// Names the top-level keys that the section and list readers take, with their types. The
// ArrayOfTables entries matter to EachTable, which dereferences each element as a table. [product]
// is not listed here; its own keys are in ProductKeys.
const std::vector<KeySpec>& TocTopLevelKeys() {
    static const std::vector<KeySpec> keys = {
        {"options", ValueKind::Table},      {"destination_from_registry", ValueKind::Table},
        {"background", ValueKind::Table},   {"finish", ValueKind::Table},
        {"update", ValueKind::Table},       {"language_page", ValueKind::Table},
        {"launcher", ValueKind::Table},     {"setup", ValueKind::Table},
        {"user_info", ValueKind::Table},    {"system_check", ValueKind::Table},
        {"registry", ValueKind::ArrayOfTables},  {"shortcut", ValueKind::ArrayOfTables},
        {"ini", ValueKind::ArrayOfTables},       {"text_edit", ValueKind::ArrayOfTables},
        {"file_operation", ValueKind::ArrayOfTables}, {"variable", ValueKind::ArrayOfTables},
        {"action", ValueKind::ArrayOfTables},    {"prerequisite", ValueKind::ArrayOfTables},
    };
    return keys;
}

// The keys allowed inside [product]. ReadProduct makes no Check call of its own, so a key added
// there has to be added to this list as well.
const std::vector<KeySpec>& ProductKeys() {
    static const std::vector<KeySpec> keys = {
        {"name", ValueKind::String},          {"version", ValueKind::String},
        {"publisher", ValueKind::String},     {"vendor_key", ValueKind::String},
        {"install_dir", ValueKind::String},   {"program_group", ValueKind::String},
        {"window_title", ValueKind::String},  {"registry_root", ValueKind::String},
        {"registry_key", ValueKind::String},  {"version_value", ValueKind::String},
        {"uninstaller", ValueKind::String},   {"uninstall_root", ValueKind::String},
        {"plugin_text", ValueKind::String},   {"icon", ValueKind::String},
        {"description", ValueKind::String},   {"copyright", ValueKind::String},
        {"uninstall_entry", ValueKind::Boolean}, {"uninstall_key", ValueKind::String},
        {"uninstall_icon", ValueKind::String},
    };
    return keys;
}

// Defined in project_records.cpp, outside its unnamed namespace so that it can be linked from
// here.
bool ReadTocRecords(const toml::table& root, Project& project, Problem& problem);

// A problem in one section does not keep the next from being read, but the record lists are
// skipped once there is one. On false the project may be partly filled and must not be used as if
// complete.
bool ReadTocSections(const toml::table& root, Project& p, Problem& pr) {
    ReadProduct(root, p, pr);
    ReadOptions(root, p, pr);
    ReadDestinationFromRegistry(root, p, pr);
    ReadBackground(root, p, pr);
    ReadFinish(root, p, pr);
    ReadUpdate(root, p, pr);
    ReadSmallSections(root, p, pr);
    ReadSystemCheck(root, p, pr);
    ReadTocRecords(root, p, pr);
    return pr.ok();
}
