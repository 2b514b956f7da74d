// Netscape Navigator's bookmark file becomes a bookmark folder (command 463): the
// file is asked for in dialog 503, the folder picked or made, and every link of the
// file added to it, all on a thread of its own.
#pragma once

#include <cstddef>

#include "pmwin.h"

// The file name dialog 503 carries in and out (300 characters).
constexpr size_t kBookmarkFileSize = 301;

// Registers dialog 503 once.
void RegisterNavigatorDialog();
// The initial file name: the directory of the Navigator's program and
// "bookmark.htm", or "bookmark.htm" alone when its path names no directory.
void InitialBookmarkFile(char* path, size_t size);
// Runs dialog 503 owned by owner; 1 with a readable file in path
// (kBookmarkFileSize bytes), 0 when the user cancelled.
ULONG ChooseBookmarkFile(HWND owner, char* path);
// Adds the links of file to the folder path and says how many, or that none were
// found, in a box owned by owner. 1 when it added any.
ULONG ConvertNavigatorBookmarks(HWND owner, const char* file, const char* folder);
// Starts a converter thread for owner (the main toolbar window); each call starts
// one, also beside a running one. Returns its id, 0 when it could not start.
TID StartNavigatorConversion(HWND owner);

MRESULT NavigatorDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
