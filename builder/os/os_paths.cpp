// Path rules and the wildcard match (os_paths.h).
#include "os/os_paths.h"

bool IsPathSeparator(char c, PathRules rules) { return c == '/' || (rules == PathRules::Windows && c == '\\'); }

size_t LastSeparator(const std::string& path, PathRules rules) {
    return path.find_last_of(rules == PathRules::Windows ? "/\\" : "/");
}

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the root at the start of `path` ("/", "C:\", "\\"), 0 for none.
size_t RootLength(const std::string& path, PathRules rules) {
    if (path.empty()) return 0;
    if (rules == PathRules::Windows && path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' &&
        IsPathSeparator(path[2], rules))
        return 3;
    return IsPathSeparator(path[0], rules) ? 1 : 0;
}

}  // namespace

bool IsAbsolutePath(const std::string& path, PathRules rules) { return RootLength(path, rules) > 0; }

std::string ParentFolder(const std::string& path, PathRules rules) {
    size_t slash = LastSeparator(path, rules);
    if (slash == std::string::npos) return ".";
    size_t root = RootLength(path, rules);
    if (slash < root) return path.substr(0, root);
    return path.substr(0, slash);
}

std::string LastComponent(const std::string& path, PathRules rules) {
    size_t slash = LastSeparator(path, rules);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolveAgainst(const std::string& dir, const std::string& name, PathRules rules) {
    if (IsAbsolutePath(name, rules) || dir.empty()) return name;
    return dir + "/" + name;
}

namespace {

// The set at `p` (just after '['): true with `end` after its ']' when the
// set is complete, `hit` whether `c` is in it.
bool MatchSet(const char* p, unsigned char c, const char*& end, bool& hit) {
    bool negate = *p == '!' || *p == '^';
    if (negate) p++;
    hit = false;
    bool first = true;
    while (*p && (first || *p != ']')) {
        first = false;
        unsigned char lo = (unsigned char)*p;
        if (lo == '\\' && p[1]) lo = (unsigned char)*++p;
        p++;
        unsigned char hi = lo;
        if (*p == '-' && p[1] && p[1] != ']') {
            const char* q = p + 1;
            if (*q == '\\' && q[1]) q++;
            hi = (unsigned char)*q;
            p = q + 1;
        }
        if (lo <= c && c <= hi) hit = true;
    }
    if (*p != ']') return false;
    end = p + 1;
    hit = hit != negate;
    return true;
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
    // The usual backtracking over the last '*': each star retries at one
    // character further; a later star replaces the earlier one.
    const char* star = nullptr;
    const char* resume = nullptr;
    const char* p = pattern;
    const char* n = name;
    while (*n) {
        bool step = false;
        const char* next = p + 1;
        if (*p == '*') {
            while (*p == '*') p++;
            star = p;
            resume = n;
            continue;
        }
        if (*p == '?') {
            step = true;
        } else if (*p == '[') {
            const char* end;
            bool hit;
            if (MatchSet(p + 1, (unsigned char)*n, end, hit)) {
                step = hit;
                next = end;
            } else {
                step = *n == '[';
            }
        } else if (*p == '\\' && p[1]) {
            step = p[1] == *n;
            next = p + 2;
        } else {
            step = *p && *p == *n;
        }
        if (step) {
            p = next;
            n++;
        } else if (star) {
            p = star;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') p++;
    return *p == 0;
}
