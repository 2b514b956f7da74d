// What the toolbar says and which icon each button takes: the button descriptions
// of the strip, the icon names, and the lookup in the user's icon list "myicons".
#pragma once

#include <cstddef>

#include "pmtypes.h"

#define DESCRIPTION_SIZE 50  // a description of at most 49 characters
#define STRIP_TEXT_SIZE 60   // "Lumivane: %s", at most 59 characters

// The description of a window id, "Switch to %s" filled with the browser's short
// name for 206, empty for ids outside the toolbar.
void DescribeButton(ULONG id, PCSZ browserShortName, CHAR description[DESCRIPTION_SIZE]);

// "Lumivane: %s" filled with the description of `id`.
void FormatStripText(ULONG id, PCSZ browserShortName, CHAR text[STRIP_TEXT_SIZE]);

// The icon name of a button: "ICON1" ... "ICON7N"/"ICON7W"; 0 for other ids.
PCSZ ToolbarIconName(ULONG id, SHORT browser);

// The browser icon file of the browser in use: the program directory, "/" and
// "tavrile.ico" (Navigator, 0) or "webicon.ico" (WebExplorer).
void BrowserIconPath(PCSZ programDirectory, SHORT browser, CHAR* path, size_t size);

// Looks `name` up in the icon list file `listPath`: the first line that begins with
// the name (any case) followed by a blank is the entry; its icon file path (after
// the blanks, without the line end) goes into `path`. Returns 1 when the entry was
// found, 0 when the file or the entry is missing.
BOOL FindListedIconFile(PCSZ listPath, PCSZ name, CHAR* path, size_t size);
