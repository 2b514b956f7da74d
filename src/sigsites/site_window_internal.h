// What the parts of the significant sites window share.
#pragma once

#include "site_window.h"

// The state of the window's client, 0 when it has none.
SigSiteWindowState* SiteState(HWND client);
// The window's pointers (the record icon), each loaded once for the program's run.
HPOINTER SitePointer(ULONG id);
// Sets the derived fields of a record whose site, date and time are filled.
void FinishSiteRecord(SiteRecord* record, ULONG accessCount, HPOINTER icon);
// Removes and frees all records and columns.
void ClearSites(HWND container);
// Starts the load thread (totals, then the list) unless one runs; its id or 0.
TID StartSiteLoad(HWND client);
// Ends a running load thread and waits until it has unwound.
void EndSiteLoad(SigSiteWindowState* state);
