// The stand-in browser's windows: a frame with the layout's title and menus, a bar
// (a child of the frame) whose topmost child is the URL entry field, and the page
// text in the frame's client window.
#pragma once

#include <string>

#include "browser_layout.h"
#include "page_fetch.h"
#include "pmwin.h"

namespace browser {

// Creates and shows the browser's frame window; 0 on failure.
HWND CreateBrowserWindow(HAB hab, const Layout& layout, const FetchOptions& options);
// The whole text of a window.
std::string WindowText(HWND hwnd);
// Loads `url` as if it had been typed into the field and Enter pressed.
void LoadAddress(const std::string& url);

}  // namespace browser
