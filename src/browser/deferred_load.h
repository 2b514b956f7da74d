// Loads that wait for a starting browser: one thread for a URL, one for the
// "Load a new URL" dialog. Each looks for the browser once a second, for at most
// 60 seconds, halts a page still loading, and does its work once the browser's
// URL entry field is enabled.
#pragma once

#include "pmtypes.h"
#include "thread_slot.h"

constexpr ULONG kDeferredCycles = 60;

extern ThreadSlot DeferredLoadThreadId;
extern ThreadSlot DeferredLoadDialogThreadId;

// Queues url for the starting browser. A waiting thread that runs already takes
// the new URL instead of its earlier one (the last URL queued is loaded). Returns
// the waiting thread's id.
TID QueueUrlLoad(const char* url);

// Sends command 207 to window once the browser is ready; a waiting thread that
// runs already is left as it is. Returns the waiting thread's id.
TID QueueLoadDialog(HWND window);
