// The registry walk of the write-access check, and the confirmation.
#include "update/rights_check.h"

#include "foundation/errors.h"
#include "foundation/state/setup_state.h"
#include "foundation/state/records.h"
#include "text/variables.h"
#include "update/previous_install.h"

// Checks, before anything is installed, that the package's registry keys could be written, and
// asks the user to confirm the start. WalkRegistryTree follows a tree of RegistryKey nodes depth
// first, reaching the registry only through the two functions in RegistryAccessOps. The path
// string is shared by all levels of the recursion and grows and shrinks with it, so after a
// refusal it still names the key at fault for this message. ConfirmInstallation is independent of
// the walk.
const char* const kMsgNoRegistryAccess =
    "You don't have required privileges to continue installation. Please have your system administrator (or "
    "other user with higher privileges) install this software\r\n(Couldn't get write access to \"%s\" registry key)";

namespace {

struct Walk {
    const RegistryAccessOps& ops;
    ByteString& path;  // the names from the root, "\" between them

    // The length before the name is saved in mark so that Pop can cut back to it. An empty name,
    // as for a root node, adds neither a backslash nor text.
    void Push(const ByteString& name, uint32_t& mark) {
        mark = path.Length;
        if (!name.Length) return;
        path.AppendByte('\\');
        path.Append(name);
    }
    void Pop(uint32_t mark) { path.Resize(mark); }

    int32_t Children(void* key, const RegistryKey& node, bool writable) {
        for (int32_t i = 0; i < node.subkeys.Count; i++) {
            int32_t r = Node(key, *(const RegistryKey*)node.subkeys.At(i), writable);
            if (r != kAccessOk) return r;
        }
        return kAccessOk;
    }

    // One node under `parent`; on failure the path still names it.
    int32_t Node(void* parent, const RegistryKey& node, bool parentWritable) {
        uint32_t mark;
        ByteString name = node.name;
        Push(name, mark);
        void* key = nullptr;
        switch (ops.open(parent, name.CStr(), true, &key)) {
            case kRegOpened: {
                int32_t r = Children(key, node, true);
                // Closed before the result is looked at, so a failure deeper down still releases
                // the handle at each level on the way out.
                ops.close(key);
                if (r != kAccessOk) return r;
                break;
            }
            case kRegDenied: {
                // Values would have to be written into this key itself. Without them the key is
                // only passed through, and read access is enough to reach its subkeys.
                if (node.values.Count) return kAccessDenied;
                if (ops.open(parent, name.CStr(), false, &key) != kRegOpened) return kAccessFailedQuietly;
                // Passing false makes a missing child a failure, as it could not be created under
                // this key.
                int32_t r = Children(key, node, false);
                ops.close(key);
                if (r != kAccessOk) return r;
                break;
            }
            case kRegMissing:
                // Under a writable parent the key can be created with all below it, so its subtree
                // is not walked.
                if (!parentWritable) return kAccessDenied;
                break;
            case kRegOtherError:
                break;
        }
        // Reached only on success; the failing returns above skip it to keep the path.
        Pop(mark);
        return kAccessOk;
    }
};

}  // namespace

int32_t WalkRegistryTree(const RegistryAccessOps& ops, void* root, const char* rootName, const RegistryKey& node,
                         ByteString& path) {
    path.Assign(rootName);
    Walk w{ops, path};
    // The predefined key counts as not writable until the root node has been opened for writing.
    return w.Node(root, node, false);
}

bool ConfirmInstallation() {
    if (!(g_Setup.Options & kOptConfirmAtStartup)) return true;
    ByteString product = g_Setup.Toc.AppName, version = g_Setup.Toc.UpdateVersion, text;
    if (g_Setup.Toc.PackageKind & kKindUpdate) {
        text.Format(MessageFromVariable("<__Internal_UpdateVerification__>",
                                        "This will update %s to version %s. Do you want to continue?", 2),
                    product.CStr(), version.CStr());
    } else {
        text.Format(MessageFromVariable("<__Internal_InstallVerification__>",
                                        "This will install %s to your computer. Do you want to continue?", 1),
                    product.CStr());
    }
    // Any answer other than No goes on.
    return ShowMessage(nullptr, text.CStr(), g_Setup.WindowTitle.CStr(), kMbYesNo) != kIdNo;
}
