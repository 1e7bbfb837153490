// The administrator test: an access check of the caller's token against a
// descriptor that grants access to the built-in Administrators group only.
#include <windows.h>

#include "foundation/state/setup_state.h"
#include "sysinfo/admin_check.h"

namespace {

// The impersonation token of the thread, else of the process; null when neither opens.
HANDLE ImpersonationToken() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_QUERY, TRUE, &token)) {
        if (GetLastError() != ERROR_NO_TOKEN) return nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &token)) return nullptr;
    }
    HANDLE impersonation = nullptr;
    if (!DuplicateToken(token, SecurityImpersonation, &impersonation)) impersonation = nullptr;
    CloseHandle(token);
    return impersonation;
}

}  // namespace

bool IsAdministrator() {
    if (!g_Setup.IsNT) return true;
    HANDLE token = ImpersonationToken();
    if (!token) return false;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    bool result = false;
    if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &admins)) {
        DWORD aclSize = GetLengthSid(admins) + 16;  // the header, one entry's header and mask, the SID
        PACL acl = (PACL)LocalAlloc(LPTR, aclSize);
        SECURITY_DESCRIPTOR sd;
        const DWORD kRead = 0x1, kWrite = 0x2;
        if (acl && InitializeAcl(acl, aclSize, ACL_REVISION2) &&
            AddAccessAllowedAce(acl, ACL_REVISION2, kRead | kWrite, admins) &&
            InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) && SetSecurityDescriptorOwner(&sd, admins, FALSE) &&
            SetSecurityDescriptorGroup(&sd, admins, FALSE)) {
            GENERIC_MAPPING mapping = {kRead, kWrite, 0, kRead | kWrite};
            PRIVILEGE_SET privileges;
            DWORD privilegesSize = sizeof(privileges), granted = 0;
            BOOL status = FALSE;
            if (AccessCheck(&sd, token, kRead, &mapping, &privileges, &privilegesSize, &granted, &status))
                result = status != FALSE;
        }
        if (acl) LocalFree(acl);
        FreeSid(admins);
    }
    CloseHandle(token);
    return result;
}
