// The demo's list window (a container of 1,000 records in two panes with an
// owner-drawn icon column) and its notebook window (three pages, one with a
// read-only spin button).
#pragma once

#include "pmwin.h"

// Each opens a visible frame and returns it (0 on failure).
HWND DemoOpenContainerWindow(HAB hab);
HWND DemoOpenNotebookWindow(HAB hab);
