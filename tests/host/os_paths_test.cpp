// The builder's path rules under both systems' conventions, and its own
// wildcard match against the C library's fnmatch (which the Windows build
// does not have): the same sources must match on both builders.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>

#include "os/os_paths.h"

// Every row states the folder and the last component separately, because a root keeps its
// separator as parent: "/b.txt" gives "/" and "C:\b.txt" gives "C:\", since "C:" alone would mean
// the drive's current folder. A path with no folder part gives "." rather than an empty text.
TEST(OsPaths, AbsoluteParentAndLastComponentUnderBothRules) {
    struct Case {
        const char* path;
        PathRules rules;
        bool absolute;
        const char* parent;
        const char* last;
    };
    const PathRules P = PathRules::Posix, W = PathRules::Windows;
    const Case cases[] = {
        {"a/b.txt", P, false, "a", "b.txt"},
        {"/b.txt", P, true, "/", "b.txt"},
        {"/x/y/b.txt", P, true, "/x/y", "b.txt"},
        {"b.txt", P, false, ".", "b.txt"},
        {"a\\b.txt", P, false, ".", "a\\b.txt"},  // a plain character on POSIX
        {"C:\\b.txt", P, false, ".", "C:\\b.txt"},
        {"a\\b.txt", W, false, "a", "b.txt"},
        {"a/b\\c.txt", W, false, "a/b", "c.txt"},
        {"C:\\b.txt", W, true, "C:\\", "b.txt"},
        {"c:/dir/b.txt", W, true, "c:/dir", "b.txt"},
        {"C:b.txt", W, false, ".", "C:b.txt"},  // relative to the drive's own folder
        {"\\\\server\\share\\b.txt", W, true, "\\\\server\\share", "b.txt"},
        {"\\b.txt", W, true, "\\", "b.txt"},
        {"Z:\\", W, true, "Z:\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsolutePath(c.path, c.rules), c.absolute) << c.path;
        EXPECT_EQ(ParentFolder(c.path, c.rules), c.parent) << c.path;
        EXPECT_EQ(LastComponent(c.path, c.rules), c.last) << c.path;
    }
    EXPECT_EQ(ResolveAgainst("proj", "src/a.txt", W), "proj/src/a.txt");
    // An absolute path replaces the base folder entirely, while a relative one is joined with "/"
    // under Windows rules too.
    EXPECT_EQ(ResolveAgainst("proj", "D:\\src\\a.txt", W), "D:\\src\\a.txt");
    // The same text is relative under POSIX rules, where a drive letter means nothing, so it is
    // appended unchanged.
    EXPECT_EQ(ResolveAgainst("proj", "D:\\src\\a.txt", P), "proj/D:\\src\\a.txt");
    // An empty base adds no separator; "/a.txt" would turn a relative path into an absolute one.
    EXPECT_EQ(ResolveAgainst("", "a.txt", P), "a.txt");
    EXPECT_EQ(ResolveAgainst("proj", "/abs/a.txt", P), "/abs/a.txt");
}

TEST(OsPaths, WildcardMatchesAsFnmatchDoes) {
    // The C++ escapes hide the real patterns: "\\*.txt" is \*.txt, which matches only the name
    // "*.txt". In "[]]x" the first bracket after the opening one is a member of the set, so it
    // matches "]x".
    const char* patterns[] = {
        "*",     "*.txt",   "a*",      "*a*",     "a?c",     "?",       "??",      "*.t?t",   "[abc].txt",
        "[a-c]*", "[!a-c]*", "[^a-c]*", "[]]x",    "[!]]x",   "[a-]x",   "[-a]x",   "a[",      "a[b",
        "\\*.txt", "a\\?c",  "*\\[*",   "**.txt",  "*a*b*c",  "x*y*z*",  "[z-a]",   "*.[lL][oO][gG]",
        "a*b?c*", "[\\]]x", "[a\\-z]", "",
    };
    // "aabbcc" forces a retry in "*a*b*c": stopping at the first c would leave another c
    // unmatched.
    const char* names[] = {
        "",      "a",     "b",      "c.txt",  "abc",   "a.txt",  "x.tXt", "aXc",   "]x",   "-x",
        "ax",    "bx",    "a[",     "a[b",    "*.txt", "a?c",    "[x",    "aabbcc", "xyz", "xaybzc",
        "z",     "q.LoG", "b.log",  "a b?c d", "\\x",  "a-z",    "Grüße.txt",
    };
    // Every pattern meets every name, and fnmatch supplies the expected answer, so a new entry
    // needs no expected value.
    for (const char* p : patterns)
        for (const char* n : names)
            EXPECT_EQ(WildcardMatch(p, n), fnmatch(p, n, 0) == 0) << "pattern '" << p << "' name '" << n << "'";
}
