// One run of the program from its executable's path: start-up, the browser
// search, the main window, the message loop and the end.
#pragma once

#include "pmtypes.h"

// Called once the main window exists, before the message loop starts: lets a
// timing program watch the real start-up without a second copy of it.
using MainWindowCreated = void (*)(HWND frame);

// Runs the program as started with argc and argv from executable (its full path);
// returns the status the process ends with.
int RunProgram(const char* executable, int argc, char** argv, MainWindowCreated created = nullptr);
