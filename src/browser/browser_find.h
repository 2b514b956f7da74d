// Finding the browser's frame window through the window list, and starting the
// browser program when it is asked for and not running.
#pragma once

#include <string>

#include "pmtypes.h"
#include "thread_slot.h"

// The running browser-start thread, 0 when none. While it is set no second start
// is made and loads of URLs are queued.
extern ThreadSlot BrowserStartThreadId;

// The browser's frame window: the first window list entry whose title begins with
// the active profile's TasklistStr (without regard to case) and whose URL entry
// field can be located. 0 when there is none; then, when startIfMissing is 1 and
// no start is running, the browser is started with url as the page to open.
HWND FindBrowser(ULONG startIfMissing, const char* url);

// At program start, with no browser found and no other mode asked for: starts the
// browser (no URL) when the active profile's AutoLoad is set.
void AutoStartBrowser();

// The id of the browser-start thread: the running one, else a new one that opens
// url. The id is in BrowserStartThreadId on return (0 when no thread could start).
TID StartBrowserThread(const char* url);

// Starts program with parameters as a session: a child session that ends with the
// program while AutoLoad is set, else an independent one. 1 on success.
ULONG StartBrowserSession(const char* program, const char* parameters);

// Puts a double quote before and after text, in place.
void QuoteText(std::string& text);
