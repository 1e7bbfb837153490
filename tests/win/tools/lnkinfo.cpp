// lnkinfo LINK...: prints what each shell link holds, one "field=value" line
// each (target, arguments, workdir, icon, index, description), read back
// through the shell's link object. Exit code 0, or 2 when a link cannot be
// loaded.
#include <cstdio>

#include "../link_reader.h"

int main(int argc, char** argv) {
    int rc = 0;
    for (int i = 1; i < argc; i++) {
        LinkInfo info = ReadLink(argv[i]);
        if (!info.loaded) {
            std::printf("error=cannot load %s\n", argv[i]);
            rc = 2;
            continue;
        }
        std::printf("target=%s\narguments=%s\nworkdir=%s\nicon=%s\nindex=%d\ndescription=%s\n",
                    info.target.c_str(), info.arguments.c_str(), info.workingFolder.c_str(),
                    info.iconPath.c_str(), info.iconIndex, info.description.c_str());
    }
    return rc;
}
