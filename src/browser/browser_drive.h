// Driving the browser through its windows: loading a URL as if typed and entered,
// reloading through its menu, pressing its menu items, bringing it forward.
#pragma once

#include "pmtypes.h"

// A field that is disabled (the browser is loading) is looked at again every
// 2 seconds, at most this many times.
constexpr ULONG kFieldEnableTries = 10;
constexpr ULONG kFieldEnableWait = 2000;

// Puts url into the browser's URL entry field and presses Enter there; 1 on
// success. With no frame while a browser start runs, the URL is queued for the
// starting browser and the result is 0.
ULONG LoadUrlIntoBrowser(HWND frame, const char* url);

// Reloads the current page through the browser's menu; always 1.
ULONG ReloadBrowserPage(HWND frame);

// Sends the browser the command of the first item beginning with itemText in the
// submenu of the first menu bar item beginning with menuText (case matters).
void PressBrowserMenuItem(HWND frame, const char* menuText, const char* itemText);

// Shows and raises the browser (when frame is not 0) and moves the toolbar to the
// LoadPostion corner of the desktop.
void BringBrowserForward(HWND frame);
