// Dotted version numbers and the prerequisite decisions: numbers compare as
// numbers ("1.10" above "1.4", "v4.0" above "v2.0"), each component's
// required texts, and the framework folder that counts.
#include <gtest/gtest.h>

#include "sysinfo/directx.h"
#include "sysinfo/versions.h"

// Parts are compared as numbers from left to right, so "1.10" beats "1.4" because 10 is above 4,
// and "2.8" is below "2.80". Missing parts count as 0, a leading v is skipped, an underscore
// separates like a dot, and null equals an empty text.
TEST(Versions, CompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"1.10", "1.4", 1},           {"1.4", "1.10", -1},          {"1.4.2", "1.4.2", 0},
        {"2.0", "2", 0},              {"2.0.0", "2", 0},            {"2.0.1", "2", 1},
        {"v4.0.30319", "v2.0.50727", 1}, {"v2.0.50727", "v1.1.4322", 1}, {"v1.1.4322", "v1.0.3705", 1},
        {"v2.0", "2.0", 0},           {"1.4.2_03", "1.4.2", 1},     {"1.6.0_20", "1.6.0_3", 1},
        {"2.81.1117.0", "2.80.1022.3", 1}, {"2.71.9030.0", "2.80.1022.3", -1}, {"2.8", "2.80", -1},
        {"", "", 0},                  {"", "0", 0},                 {"", "1", -1},
        {"99999999999", "999999999", 0},  // capped, never wrapped
        {nullptr, "1", -1},
    };
    for (const Case& c : cases) {
        int32_t r = CompareVersions(c.a, c.b);
        // Just the sign of the result is compared, so the function may return any positive or
        // negative number.
        int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
        EXPECT_EQ(sign, c.sign) << (c.a ? c.a : "(null)") << " vs " << c.b;
        // Swapping the arguments must turn the sign around; otherwise a search for the highest
        // version would depend on the order of its input.
        int32_t back = CompareVersions(c.b, c.a);
        EXPECT_EQ(back < 0 ? -1 : back > 0 ? 1 : 0, -c.sign) << c.b << " vs " << (c.a ? c.a : "(null)");
    }
}

// A row fills the one fact that its kind looks at and leaves the others empty or zero. Nothing
// found means missing, as long as the kind and the required text are known; an unknown kind such
// as 9, or an unknown text such as DirectX "10.0", is reported as not missing. For data access the
// required text can't be compared directly: 71 is above 8, so "2.71.9030.0" would pass for "2.8",
// yet the row wants it missing.
TEST(Versions, PrerequisiteDecisions) {
    struct Case {
        uint32_t kind;
        const char* required;
        const char* dotnet;
        const char* java;
        uint64_t htmlHelp;
        const char* dataAccess;
        uint32_t directX;
        bool missing;
    } cases[] = {
        // .NET: the highest framework folder against the required version.
        {kPrereqDotNet, "1.0", "v1.0.3705", "", 0, "", 0, false},
        {kPrereqDotNet, "1.1", "v1.0.3705", "", 0, "", 0, true},
        {kPrereqDotNet, "1.1", "v1.1.4322", "", 0, "", 0, false},
        {kPrereqDotNet, "2.0", "v1.1.4322", "", 0, "", 0, true},
        {kPrereqDotNet, "2.0", "v2.0.50727", "", 0, "", 0, false},
        {kPrereqDotNet, "4.0", "v2.0.50727", "", 0, "", 0, true},
        {kPrereqDotNet, "4.0", "v4.0.30319", "", 0, "", 0, false},
        {kPrereqDotNet, "1.0", "", "", 0, "", 0, true},
        // Java: numbers, not bytes.
        {kPrereqJava, "1.4", "", "1.10.0", 0, "", 0, false},
        {kPrereqJava, "1.10", "", "1.4.2", 0, "", 0, true},
        {kPrereqJava, "1.4.2", "", "1.4.2", 0, "", 0, false},
        {kPrereqJava, "1.4.2", "", "1.4.1_07", 0, "", 0, true},
        {kPrereqJava, "1.4", "", "", 0, "", 0, true},
        // HTML Help: just below and at the required file version; the
        // revision does not count; an unknown text asks for nothing.
        {kPrereqHtmlHelp, "1.3", "", "", FileVersion64(4, 74, 8702, 0), "", 0, false},
        {kPrereqHtmlHelp, "1.3", "", "", FileVersion64(4, 74, 8701, 9), "", 0, true},
        {kPrereqHtmlHelp, "1.3", "", "", FileVersion64(4, 73, 9999, 0), "", 0, true},
        {kPrereqHtmlHelp, "1.3", "", "", FileVersion64(5, 0, 0, 0), "", 0, false},
        {kPrereqHtmlHelp, "1.1a", "", "", FileVersion64(4, 72, 7324, 0), "", 0, true},
        {kPrereqHtmlHelp, "1.1a", "", "", FileVersion64(4, 72, 7325, 0), "", 0, false},
        {kPrereqHtmlHelp, "1.33", "", "", FileVersion64(4, 74, 10000, 0), "", 0, false},  // 10000 > 9273
        {kPrereqHtmlHelp, "1.3", "", "", 0, "", 0, true},
        {kPrereqHtmlHelp, "7", "", "", 0, "", 0, false},
        // Data access components: above and below.
        {kPrereqDataAccess, "2.8", "", "", 0, "2.81.1117.0", 0, false},
        {kPrereqDataAccess, "2.8", "", "", 0, "2.71.9030.0", 0, true},
        {kPrereqDataAccess, "2.8", "", "", 0, "2.80.1022.3", 0, false},
        {kPrereqDataAccess, "2.5", "", "", 0, "2.50.4403.9", 0, true},
        {kPrereqDataAccess, "2.6", "", "", 0, "", 0, true},
        {kPrereqDataAccess, "3.0", "", "", 0, "2.50.4403.12", 0, false},
        // DirectX.
        {kPrereqDirectX, "8.1", "", "", 0, "", MakeDirectXVersion(8, 2), false},
        {kPrereqDirectX, "8.1", "", "", 0, "", MakeDirectXVersion(8, 0), true},
        {kPrereqDirectX, "8.1", "", "", 0, "", MakeDirectXVersion(8, 1), false},
        {kPrereqDirectX, "9.0", "", "", 0, "", MakeDirectXVersion(8, 2), true},
        {kPrereqDirectX, "7.0", "", "", 0, "", MakeDirectXVersion(6, 1), true},
        {kPrereqDirectX, "7.0", "", "", 0, "", MakeDirectXVersion(9, 0), false},
        {kPrereqDirectX, "10.0", "", "", 0, "", 0, false},
        {9, "1.0", "", "", 0, "", 0, false},
    };
    for (const Case& c : cases) {
        // A fresh set of facts for each row keeps values of the row before from deciding the
        // result.
        PrerequisiteFacts f;
        f.DotNet = c.dotnet;
        f.Java = c.java;
        f.HtmlHelp = c.htmlHelp;
        f.DataAccess = c.dataAccess;
        f.DirectX = c.directX;
        // The hexadecimal mode set in the message stays on, so the help version after DirectX is
        // printed in hexadecimal too, while the kind before it is decimal.
        EXPECT_EQ(PrerequisiteMissing(c.kind, c.required, f), c.missing)
            << "kind " << c.kind << " required " << c.required << " .NET '" << c.dotnet << "' Java '" << c.java
            << "' access '" << c.dataAccess << "' DirectX " << std::hex << c.directX << " help " << c.htmlHelp;
    }
}

// The buffer carries the highest name so far from call to call, so the result must not depend on
// the order in which folders are listed; one row rises and another falls. Names that don't start
// with v, such as "config" or ".v9.0", leave it unchanged.
TEST(Versions, TheHighestFrameworkFolderCounts) {
    struct Case {
        // The fifth slot is for the null pointer that ends the loop, so a row can hold four names
        // at most.
        const char* names[5];
        const char* best;
    } cases[] = {
        {{"v1.0.3705", "v1.1.4322", "v2.0.50727", "v4.0.30319", nullptr}, "v4.0.30319"},
        {{"v4.0.30319", "v2.0.50727", "v1.1.4322", nullptr}, "v4.0.30319"},
        {{"v2.0.50727", "v1.0.3705", nullptr}, "v2.0.50727"},
        {{".", "..", ".v9.0", nullptr}, ""},
        {{"config", "v1.1.4322", nullptr}, "v1.1.4322"},
    };
    for (const Case& c : cases) {
        // The buffer must start as an empty string, since the first call already compares against
        // it.
        char best[32] = {};
        for (const char* const* n = c.names; *n; n++) KeepHighestFramework(*n, best, sizeof(best));
        EXPECT_STREQ(best, c.best) << c.names[0];
    }
    // Five bytes hold four characters and the terminator, so "v2.0.50727" is cut after "v2.0".
    char small[5] = {};
    KeepHighestFramework("v2.0.50727", small, sizeof(small));
    EXPECT_STREQ(small, "v2.0");  // cut to the capacity, still terminated
}
