// Path rules of the system the builder runs on: which characters separate
// folders, which paths are absolute, the folder part of a path, and the
// wildcard match of `source` patterns. Portable: both rule sets build
// everywhere (the host tests check the Windows rules too); the defaults are
// the running system's.
#pragma once

#include <cstddef>
#include <string>

enum class PathRules { Posix, Windows };
#ifdef _WIN32
const PathRules kHostPathRules = PathRules::Windows;
#else
const PathRules kHostPathRules = PathRules::Posix;
#endif

// '/' always; '\' also under Windows rules.
bool IsPathSeparator(char c, PathRules rules = kHostPathRules);
// The position of the last separator, or npos.
size_t LastSeparator(const std::string& path, PathRules rules = kHostPathRules);
// "/x", and under Windows rules also "\x", "C:\x", "C:/x" and "\\server\share".
// A drive-relative "C:x" is not absolute (it depends on the drive's current folder).
bool IsAbsolutePath(const std::string& path, PathRules rules = kHostPathRules);
// The folder part of `path`: "." without a separator, the root itself for
// a path right under it ("/", "C:\").
std::string ParentFolder(const std::string& path, PathRules rules = kHostPathRules);
// The part after the last separator.
std::string LastComponent(const std::string& path, PathRules rules = kHostPathRules);
// `name` resolved against folder `dir` (unchanged when absolute or `dir` is empty).
std::string ResolveAgainst(const std::string& dir, const std::string& name, PathRules rules = kHostPathRules);

// The shell's wildcard match of one path component: '*' any run, '?' one
// character, "[abc]", "[a-z]" and "[!a-z]" (or "[^...]") one of a set, '\'
// makes the next character plain; a '[' without its ']' is a plain '['.
// Byte-wise (a UTF-8 character is several bytes for '?'), letter case counts.
bool WildcardMatch(const char* pattern, const char* name);
