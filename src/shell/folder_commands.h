// The main window's uses of the bookmark-folder library: bookmarking the browser's
// page (command 203), the folder list (204), the nickname list (251) and the
// folder command window of the "ci" start-up.
#pragma once

#include <string>

#include "pmtypes.h"
#include "url_record.h"

// Command 203. Shows "No URL was found loaded in the web browser." when the
// browser shows no page.
void BookmarkCurrentPage(HWND hwnd);
// Command 204: brings an open folder list forward or opens one.
void ShowFolderList(HWND hwnd);
// Command 251: brings an open nickname list forward or opens one.
void ShowNicknameList(HWND hwnd);
// The "ci" start-up: the folder command window, kept in the agent slot.
void OpenFolderCommandWindow(HWND hwnd);

// The bookmark name of a page: its first 100 characters when the title has 100 or
// more; else the title, a blank, the byte 0x04, a blank and the URL, cut to 100.
std::string MakeBookmarkName(const UrlTexts& page);
