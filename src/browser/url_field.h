// The browser's URL entry field and title bar: locating the field inside the
// browser's window tree, reading the current URL and the page title.
#pragma once

#include "pmtypes.h"

// Ids of the built-in places of the URL entry field.
constexpr ULONG kNavigatorUrlParentId = 1015;  // Navigator: child 1016 of the frame's child 1015
constexpr ULONG kNavigatorUrlFieldId = 1016;
constexpr ULONG kExplorerUrlParentId = 106;  // WebExplorer: topmost child of the frame's child 106

// At most this many characters of an AltLocation id path are used.
constexpr size_t kAltLocationMaxChars = 199;

// The URL entry field of the browser frame: along the active profile's
// AltLocation when it is set, else at the browser's built-in place. 0 when it
// cannot be located or Browser is neither 0 nor 1.
HWND FindUrlField(HWND frame);

// The window at the end of an id path ("1,2,3": the first id is window's own, each
// next one a child of the window matched before) that starts at window, or 0.
HWND FindWindowByIdPath(HWND window, const char* path);

// Copies the URL entry field's text into buffer (at most size - 1 characters) and
// returns the number of characters; 0 when the field is empty or cannot be
// located, which is reported in a message box.
LONG ReadBrowserUrl(HWND frame, char* buffer, LONG size);

// The page title from the frame's title bar text: the text after the active
// profile's TBDelim (empty without it), for Navigator the part inside "[...]",
// cut to size - 1 and to 100 characters and trimmed. 1 with the title in buffer;
// 0 with buffer unchanged when frame is 0 or its title bar text is empty.
ULONG ReadPageTitle(HWND frame, char* buffer, ULONG size);

// Shows "not able to locate the URL entry field" for the browser in use.
void ShowUrlFieldNotFound();
