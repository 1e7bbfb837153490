// The administrator test: membership of the built-in Administrators group in
// the process token.
#include <windows.h>

#include "foundation/setup_state.h"
#include "update/admin_check.h"

// Compares the SID of each group in the process token with the built-in Administrators SID.
// Windows 95 has no such tokens, hence the early true.
bool IsAdministrator() {
    if (!g_Setup.IsNT) return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD size = 0;
    // Expected to fail: with no buffer it just reports the size needed, and a size left at 0 leads
    // to false.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    bool admin = false;
    TOKEN_GROUPS* groups = size ? (TOKEN_GROUPS*)LocalAlloc(LPTR, size) : nullptr;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // The SID is allocated last, so it needs freeing only inside this branch.
    if (groups && GetTokenInformation(token, TokenGroups, groups, size, &size) &&
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                 0, 0, 0, 0, 0, &administrators)) {
        for (DWORD i = 0; i < groups->GroupCount && !admin; i++)
            if (EqualSid(groups->Groups[i].Sid, administrators)) admin = true;
        FreeSid(administrators);
    }
    if (groups) LocalFree(groups);
    CloseHandle(token);
    return admin;
}
