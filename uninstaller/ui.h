// The uninstaller's windows: the confirmation, the progress window and the
// closing report. None of them is shown in silent mode.
#pragma once

#include <cstdint>

#include "foundation/byte_string.h"
#include "uninstall/uninstaller_page.h"
#include "uninstaller/removal.h"

struct UninstallTexts {
    const UninstallerPageParts* parts = nullptr;  // the log's page block, or null
    mutable ByteString product;  // CStr adds its terminator
    ByteString Text(int32_t index) const;
};

// Asks the confirmation question (Yes and No, the buttons labelled with the
// page block's texts 11 and 12 when it carries them). True for Yes.
bool AskConfirmation(const UninstallTexts& texts);
// The progress window: opened before the removal, moved on by the removal's
// progress reports, closed after it. Windows messages are handled between
// the reports.
void OpenProgress(const UninstallTexts& texts);
void ShowProgress(int32_t textIndex, uint32_t percent);
void CloseProgress();
// The closing message: done, with the restart note and the list of what
// could not be removed when there is any.
void ShowReport(const UninstallTexts& texts, const RemovalReport& report);
// A message box with the title text and the given text index.
void ShowTextBox(const UninstallTexts& texts, int32_t textIndex, uint32_t icon);
