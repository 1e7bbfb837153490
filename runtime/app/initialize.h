// The steps between reading the table of contents and the wizard: folders,
// package texts, the early checks, initialisation; the message loop and the
// clean-up at the end.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"

// SourceFolder and TempFolder (the latter not created here).
void PrepareFolders();
// True when the product key's "AutorunCommand" was started (the setup ends).
bool RunAutorunCommand();
// True when another installer of this product runs (its window is brought
// to the front; the setup ends). The mutex stays open until the process ends.
bool CheckSingleInstance();
// 1, or a negative code shown as "Initialization failed. Aborting. Error
// code: %d": -20 (destination not found in the registry) and the codes of
// LoadResources.
int32_t Initialize();
// The wizard's loop: the quit message's wParam.
int32_t MessageLoop();
// 1 after dispatching a message, 0 when none waits, -1 on the quit message.
int32_t PumpOneMessage();
// The full clean-up (the only one the setup runs: at the end of the wizard,
// in ExitSetup and before a restart): the active page, the background DC,
// the plug-in and the libraries, every extracted file, the wizard bitmap.
// Returns 1.
int32_t Cleanup();
// The wizard's pages, destroyed by the clean-up's first step and by the
// exit path: start-up installs the wizard's destroyer when it runs the
// wizard (a hook, so that the uninstaller, which shares the clean-up, does
// not carry the page engine). Null: nothing to destroy.
void SetWizardPageCleanup(void (*destroyPages)());
void RunWizardPageCleanup();

// --- portable parts (initialize.cpp) ---

// `name` with each of : / \ | * ? " < > replaced by '_'.
ByteString FileSafeName(const ByteString& name);
// The first "%sinst%d" (temp, n), (temp, n + 1), ... for which `exists`
// answers false; `temp` ends with a backslash.
ByteString FirstFreeTempFolder(const ByteString& temp, uint32_t n, bool (*exists)(const char* path));
// The command an "AutorunCommand" value starts: quoted unless it begins with a quote.
ByteString AutorunCommandLine(const ByteString& value);
// The folder `path` ends in: up to, not including, its last backslash.
ByteString FolderOf(const ByteString& path);
