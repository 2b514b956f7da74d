// The URL monitor: once a second it finds the browser, reads its URL entry field
// and page title, and when the title changed it tells the web page information
// window, records the page and brings the browser forward. Before its first look
// it loads the last recorded page from the jump list and prunes the jump list.
#pragma once

#include "pmwin.h"
#include "program_state.h"
#include "thread_slot.h"
#include "url_record.h"

// Sent (WinSendMsg) to the web page information window with a new page's URL as
// first parameter and 0 as second.
#define UM_NEWPAGEURL (WM_USER + 362)

extern ThreadSlot UrlMonitorThreadId;

// The slot of the web page information window (0 while it is not open), read by
// the monitor at every new page. The main window hands in its slot's address.
void SetPageInfoSlot(const WindowSlot* slot);

// Starts the monitor thread unless it runs; returns its id (also in
// UrlMonitorThreadId). The recorder reads titles with ReadPageTitle from then on.
TID StartUrlMonitor();

// The monitor's start-up: CurrentPage from the last line of the jump list, and the
// jump list pruned to JumpListMin lines when it holds more well-formed lines.
void InitFromJumpList();

// What one look at the browser keeps between looks.
struct UrlMonitorState {
  char url[kUrlSize];         // the URL read now
  char title[200];            // the title read now
  char lastTitle[200];        // the title last recorded
};

// One look at the browser: the monitor's cycle without its one-second wait.
void WatchBrowserOnce(UrlMonitorState& state);
