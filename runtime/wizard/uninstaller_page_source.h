// The uninstaller's own page, gathered from the package for the uninstall
// log (uninstall/uninstaller_page.h): start-up installs it as the log's page
// collector.
#pragma once

#include "uninstall/uninstaller_page.h"

// The first page record of type 14 (g_Setup.Res.Pages): its template as
// stored, once it parses; the language id and messages 164 to 174, 7 and 5
// of the loaded language set; and, for each control that shows an image (a
// static icon or bitmap, a button with BS_BITMAP or owner-drawn) in
// template order, the extracted file of its image id (after substitution)
// read whole, stored under the id the control names. A control whose file
// is missing or unreadable adds nothing; an id stored already is not
// stored again. False when there is no such record or its template does not
// parse.
bool CollectPackageUninstallerPage(UninstallerPageParts& parts);

// Whether a control of the template shows an image of the package.
bool ControlShowsImage(uint32_t kind, uint32_t subtype, uint32_t style);
