/* zelvan_plugin.h: the interface between a Zelvan Installer setup and the
 * plug-in DLL that a package carries.
 *
 * A plug-in is a 32-bit Windows DLL. The setup unpacks it into the
 * temporary folder at start-up, loads it and looks its exports up by their
 * plain names (no decoration: with mingw link with -Wl,--kill-at, with MSVC
 * list them in a .def file). Every export is optional. All exports and all
 * services of the table use the standard Windows calling convention
 * (__stdcall: the callee removes its arguments).
 *
 * The setup calls the exports on its one thread, inside a structured
 * exception guard: a fault inside an export counts as the answer
 * ZELVAN_GO_ON. The standard answers of a hook:
 *
 *   ZELVAN_GO_ON (1)    go on; the phase's actions and file operations run
 *   ZELVAN_STAY  (2)    stay on the page being left (its actions do not run);
 *                       outside the wizard the same as ZELVAN_GO_ON
 *   anything else       end the setup: it rolls back and exits with failure
 *
 * Exceptions to that table are noted at each export below.
 */
#ifndef ZELVAN_PLUGIN_H
#define ZELVAN_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ZELVAN_CALL __stdcall
#else
#define ZELVAN_CALL
#endif

#define ZELVAN_GO_ON 1
#define ZELVAN_STAY 2

/* The registry roots that services 1 and 2 take. */
#define ZELVAN_HKCR 0x80000000u
#define ZELVAN_HKCU 0x80000001u
#define ZELVAN_HKLM 0x80000002u
#define ZELVAN_HKU 0x80000003u

/* Size of the buffers of EntryPoint6, EntryPoint7 and EntryPoint8: a text
 * of at most 259 bytes and its terminating NUL. */
#define ZELVAN_BUFFER_SIZE 260

/* The service table, 14 32-bit slots, handed to "AdvancedEntry" by address.
 * The table lives as long as the setup; a plug-in may keep the pointer and
 * use the services in any later hook. Texts are ANSI, NUL-terminated. */
typedef struct ZelvanPluginServices {
    /* 0-5: recorded for the uninstaller (and for the rollback of a
     * cancelled setup). 1 on success, a negative number on refusal. */
    int32_t(ZELVAN_CALL* AddUninstallFile)(const char* path);
    int32_t(ZELVAN_CALL* AddUninstallRegistryKey)(uint32_t root, const char* subkey);
    int32_t(ZELVAN_CALL* AddUninstallRegistryValue)(uint32_t root, const char* subkey, const char* valueName);
    int32_t(ZELVAN_CALL* AddSharedFile)(const char* path);     /* raises its SharedDLLs count */
    int32_t(ZELVAN_CALL* BackupFile)(const char* path);        /* backs the file up, restored on uninstall */
    int32_t(ZELVAN_CALL* CreateUninstallDirectory)(const char* path); /* creates it, records new folders */
    /* 6: the package's plug-in text (project setting plug-in text), with its
     * folder placeholders expanded. */
    const char* PluginText;
    /* 7: the shared wizard bitmap (an HBITMAP; null when there is none). */
    void* WizardBitmap;
    /* 8: 1 when the setup runs silently, else 0. */
    uint32_t Silent;
    /* 9: the setup's option word; the plug-in may read and change its bits. */
    uint32_t* Options;
    /* 10-13: the variable table ("<Name>" with the angle brackets).
     * GetVariableText gives null for an unknown name; the text stays valid
     * until the variable changes. GetVariableNumber gives -1 for an unknown
     * name. The setters create the variable when it does not exist. */
    const char*(ZELVAN_CALL* GetVariableText)(const char* name);
    int32_t(ZELVAN_CALL* GetVariableNumber)(const char* name);
    int32_t(ZELVAN_CALL* SetVariableText)(const char* name, const char* text);
    int32_t(ZELVAN_CALL* SetVariableNumber)(const char* name, int32_t number);
} ZelvanPluginServices;

#if defined(__cplusplus)
static_assert(sizeof(void*) != 4 || sizeof(ZelvanPluginServices) == 56, "14 slots of 32 bits");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(void*) != 4 || sizeof(ZelvanPluginServices) == 56, "14 slots of 32 bits");
#endif

/* The exports, by name, with the arguments the setup passes. `window` is the
 * setup's main window (an HWND; null in a silent setup). */

/* Once, during initialisation, before EntryPoint0. The answer is ignored. */
typedef int32_t(ZELVAN_CALL* ZelvanAdvancedEntry)(ZelvanPluginServices* services);
/* At the end of initialisation. `backgroundDc` is the HDC of the background
 * picture in memory (null when silent). Answer 1 goes on, any other answer
 * ends the setup. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint0)(void* window, void* backgroundDc);
/* When the wizard starts. 1 goes on, any other answer ends the setup. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint1)(void* window);
/* Leaving the language page: the chosen language identifier. Standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint1_5)(void* window, uint32_t languageId);
/* EntryPoint2 (welcome), 3 (licence), 4 (readme), 10 (components),
 * 11 (summary): standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPointWindow)(void* window);
/* Leaving the system-information page: the 56-byte block of system-check
 * results. Standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint5)(void* window, const uint8_t* systemCheck);
/* Leaving the user-information page: name and company (260-byte buffers the
 * plug-in may rewrite; the setup takes them back), and a third zero-filled
 * 260-byte buffer that is not taken back. Standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint6)(void* window, char* name, char* company, char* spare);
/* Leaving the destination page: the destination folder (260 bytes; what the
 * plug-in writes there becomes the destination). Standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint7)(void* window, char* folder);
/* Leaving the program-group page: the group name (260 bytes, taken back). */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint8)(void* window, char* group);
/* Leaving the installation-type page: 1 Minimal, 2 Typical, 4 Custom. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPoint9)(void* window, uint32_t installType);
/* EntryPoint12: after the progress page (the files are installed);
 * EntryPoint13: the last hook of a setup. 1 goes on, any other answer ends
 * the setup; what the plug-in recorded through services 0-5 in them reaches
 * the installed uninstaller's log. */
/* Leaving a custom page of type 15 or above: its type. Standard. */
typedef int32_t(ZELVAN_CALL* ZelvanEntryPointCustom)(void* window, uint32_t pageType);
/* From the system check: three values passed through; the answer is
 * returned to the check. */
typedef int32_t(ZELVAN_CALL* ZelvanSystemInformation)(uint32_t a, uint32_t b, uint32_t c);
/* Every message of a wizard page's window: non-zero means handled. `pageId`
 * is the page's ID (0 when there is none). */
typedef int32_t(ZELVAN_CALL* ZelvanOnMessage)(void* window, uint32_t message, uint32_t wParam, uint32_t lParam,
                                               uint32_t pageId);

/* Declarations for a plug-in's own source (define ZELVAN_PLUGIN_EXPORTS
 * before including this header): each export the plug-in defines must match. */
#if defined(ZELVAN_PLUGIN_EXPORTS)
#define ZELVAN_EXPORT __declspec(dllexport)
ZELVAN_EXPORT int32_t ZELVAN_CALL AdvancedEntry(ZelvanPluginServices* services);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint0(void* window, void* backgroundDc);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint1(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint1_5(void* window, uint32_t languageId);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint2(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint3(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint4(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint5(void* window, const uint8_t* systemCheck);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint6(void* window, char* name, char* company, char* spare);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint7(void* window, char* folder);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint8(void* window, char* group);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint9(void* window, uint32_t installType);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint10(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint11(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint12(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPoint13(void* window);
ZELVAN_EXPORT int32_t ZELVAN_CALL EntryPointCustom(void* window, uint32_t pageType);
ZELVAN_EXPORT int32_t ZELVAN_CALL SystemInformation(uint32_t a, uint32_t b, uint32_t c);
ZELVAN_EXPORT int32_t ZELVAN_CALL OnMessage(void* window, uint32_t message, uint32_t wParam, uint32_t lParam,
                                            uint32_t pageId);
#endif

#ifdef __cplusplus
}
#endif

#endif /* ZELVAN_PLUGIN_H */
