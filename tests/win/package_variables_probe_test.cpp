// Run by tests/e2e/package_variables.sh (skipped otherwise): reads the
// package of the setup named by ZELVAN_PACKAGE as start-up does (folder
// values first), then prints every variable's text and number and the
// standard expansion of ZELVAN_EXPAND, one "VAR name=text|number" line each,
// for the script to compare.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/state/setup_state.h"
#include "package/toc.h"
#include "text/folder_values.h"
#include "text/variables.h"
#include "win_test_util.h"

TEST(PackageVariablesProbe, PrintsEveryVariable) {
    const char* package = getenv("ZELVAN_PACKAGE");
    if (!package) GTEST_SKIP() << "run by tests/e2e/package_variables.sh";
    wintest::ResetVariables();
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    GetVersionExA(&v);
    g_Setup.IsNT = v.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
    g_Setup.Silent = 1;
    InitFolderValues();
    ASSERT_EQ(ReadTocFrom(package), kTocOk);
    // Names first: evaluation order is the script's (the listed order), so a
    // read of one variable cannot be mistaken for the table's own order.
    for (int32_t i = 0; i < g_Setup.Variables.Count; i++) {
        Variable* r = (Variable*)g_Setup.Variables.At(i);
        std::string name = wintest::Str(r->name);
        const char* text = GetVariableText(name.c_str());
        printf("VAR %s=%s|%d\n", name.c_str(), text ? text : "(null)", GetVariableNumber(name.c_str()));
    }
    if (const char* expand = getenv("ZELVAN_EXPAND")) {
        ByteString s(expand);
        ExpandStandard(s);
        printf("EXPANDED=%s\n", s.CStr());
    }
    fflush(stdout);
    ClearToc();
    g_Setup.Silent = 0;
}
