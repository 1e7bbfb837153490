/*
 * Parses the runtime image's resources into a tree, edits the tree and writes it back into the
 * image as the last step. The icon is replaced only when the project names one, while the version
 * resource and the manifest's execution level are set on every run that finds resources.
 * ReplaceResources is reached only after each edit has succeeded, so a bad icon or a missing
 * manifest ends the call before the rewrite.
 */
#include "write/executable_resources.h"

#include "os/os_paths.h"
#include "write/package_image.h"
#include "pe/pe_resources.h"

bool SetExecutableResources(const Project& project, std::vector<uint8_t>& image, const std::string& runtimePath,
                            std::string& error) {
    const ExecutableSettings& x = project.executable;
    // Decides whether an image without readable resources is an error or is passed over.
    bool asked = !x.icon.empty() || x.levelGiven;
    ResTree tree;
    std::string why;
    if (!ReadResources(image, tree, why) || tree.types.empty()) {
        if (!asked) return true;  // a stand-in runtime: nothing to set
        error = runtimePath + ": cannot set the executable's resources: " + (why.empty() ? "it has none" : why);
        return false;
    }
    if (!x.icon.empty()) {
        std::string path = x.icon;
        path = ResolveAgainst(project.dir, path);
        Bytes ico;
        if (!ReadWholeFile(path, ico)) {
            error = path + ": cannot read the icon file ([product] icon)";
            return false;
        }
        if (!SetIcon(tree, kProgramIconGroup, ico, why)) {
            error = path + ": not a valid icon file: " + why;
            return false;
        }
    }
    VersionStrings v;
    v.productName = project.product.name;
    v.version = project.product.version;
    v.company = project.product.publisher;
    // With no description given, a product named "Demo" gets "Demo Setup".
    v.description = x.description.empty() ? project.product.name + " Setup" : x.description;
    v.copyright = x.copyright;
    uint32_t language = 0x0409;
    // An existing version resource passes its language on to the new one; 0x0409 serves only when
    // there is none.
    if (ResLeaf* old = tree.Find(kRtVersion, kVersionId)) language = old->language;
    tree.Put(kRtVersion, kVersionId, language, BuildVersionInfo(v));

    ResLeaf* manifest = tree.Find(kRtManifest, kManifestId);
    if (!manifest) {
        error = runtimePath + ": the runtime has no manifest (resource 24/1)";
        return false;
    }
    std::string text(manifest->data.begin(), manifest->data.end());
    // An empty level is written as "admin", even when the project gave none.
    if (!SetExecutionLevel(text, ExecutionLevelName(x.executionLevel.empty() ? "admin" : x.executionLevel))) {
        error = runtimePath + ": the runtime's manifest has no </assembly>";
        return false;
    }
    // Copied out first, so the call that changes the tree does not depend on a pointer into it.
    uint32_t manifestLanguage = manifest->language;
    tree.Put(kRtManifest, kManifestId, manifestLanguage, Bytes(text.begin(), text.end()));
    if (!ReplaceResources(image, tree, why)) {
        error = runtimePath + ": cannot rewrite the resource section: " + why;
        return false;
    }
    return true;
}
