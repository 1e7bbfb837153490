// Benchmark floor: copies a folder tree the plainest way, reading each file
// and writing it to a new one, folders made as they are met.
//
//   copytree SOURCE DESTINATION
//
// Exit code 0 when every file was copied, 1 at the first failure.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

char g_Buffer[1 << 16];

bool CopyOne(const std::string& from, const std::string& to) {
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in, g_Buffer, sizeof(g_Buffer), &got, nullptr)) ok = false;
        if (!ok || got == 0) break;
        if (!WriteFile(out, g_Buffer, got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    CloseHandle(in);
    CloseHandle(out);
    return ok;
}

bool CopyTree(const std::string& from, const std::string& to) {
    if (!CreateDirectoryA(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    WIN32_FIND_DATAA f;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &f);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        if (!std::strcmp(f.cFileName, ".") || !std::strcmp(f.cFileName, "..")) continue;
        std::string a = from + "\\" + f.cFileName, b = to + "\\" + f.cFileName;
        ok = (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CopyTree(a, b) : CopyOne(a, b);
    } while (ok && FindNextFileA(find, &f));
    FindClose(find);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return CopyTree(argv[1], argv[2]) ? 0 : 1;
}
