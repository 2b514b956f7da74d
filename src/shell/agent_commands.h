// The page-mining agent window of the main window: commands 280 and 283, and the
// start-up with an agent ("ip" opens the window on it, "bp" runs it and ends).
#pragma once

#include "pmwin.h"

// Command 280 (mineCurrentPage false) and 283 (true).
void OpenAgentCommand(HWND hwnd, bool mineCurrentPage);
// Agent mode at start-up; false when the argument was refused (the caller closes
// with exit code 5).
bool StartAgentMode(HWND hwnd);
