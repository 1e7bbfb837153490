// The portable parts of cancelling a pending deletion.
#include <gtest/gtest.h>

#include <string>

#include "uninstall/pending_ops.h"

static std::string S(const ByteString& b) { return std::string((const char*)b.Data, b.Length); }
static ByteString B(const std::string& s) { return ByteString::FromBytes(s.data(), (uint32_t)s.size()); }
static const std::string Z(1, '\0');

TEST(PendingPairs, DeletionRemovedRenameKept) {
    struct Case {
        std::string value;
        const char* source;
        const char* target;
        int32_t removed;
        std::string kept;
    } cases[] = {
        // deletion with prefix, other letter case; a rename of the same source stays
        {"\\??\\C:\\APP\\U.EXE" + Z + Z + "\\??\\C:\\App\\u.exe" + Z + "\\??\\C:\\x" + Z + Z, "c:\\app\\u.exe",
         nullptr, 1, "\\??\\C:\\App\\u.exe" + Z + "\\??\\C:\\x" + Z + Z},
        // without prefix; several matches
        {"C:\\u.exe" + Z + Z + "C:\\v" + Z + Z + "c:\\U.exe" + Z + Z + Z, "C:\\u.exe", nullptr, 2, "C:\\v" + Z + Z + Z},
        // a rename asked for: only the pair with that target
        {"C:\\u.exe" + Z + Z + "C:\\u.exe" + Z + "\\??\\C:\\T" + Z + Z, "C:\\u.exe", "c:\\t", 1,
         "C:\\u.exe" + Z + Z + Z},
        // nothing matches
        {"C:\\a" + Z + Z + Z, "C:\\b", nullptr, 0, "C:\\a" + Z + Z + Z},
        // the only pair: nothing stays
        {"\\??\\C:\\u.exe" + Z + Z + Z, "C:\\u.exe", nullptr, 1, Z},
        // a value cut short after a source
        {"C:\\u.exe", "C:\\u.exe", nullptr, 1, Z},
    };
    for (const Case& c : cases) {
        ByteString kept;
        EXPECT_EQ(FilterPendingPairs(B(c.value), c.source, c.target, kept), c.removed) << c.source;
        EXPECT_EQ(S(kept), c.kept) << c.source;
    }
}

TEST(PendingPairs, WininitFirstMatchingLineOnly) {
    ByteString t("[Rename]\r\nNUL=C:\\PROGRA~1\\DEMO\\UNINST~1.EXE\r\nnul=c:\\progra~1\\demo\\uninst~1.exe\r\nX=Y");
    EXPECT_TRUE(RemoveFirstLine(t, "NUL=C:\\Progra~1\\Demo\\Uninst~1.exe"));
    EXPECT_EQ(S(t), "[Rename]\r\nnul=c:\\progra~1\\demo\\uninst~1.exe\r\nX=Y");
    EXPECT_TRUE(RemoveFirstLine(t, "x=y"));  // the last line has no line end
    EXPECT_EQ(S(t), "[Rename]\r\nnul=c:\\progra~1\\demo\\uninst~1.exe\r\n");
    EXPECT_FALSE(RemoveFirstLine(t, "NUL=C:\\other"));
    EXPECT_FALSE(RemoveFirstLine(t, "NUL=C:\\PROGRA~1"));  // whole lines only
}
