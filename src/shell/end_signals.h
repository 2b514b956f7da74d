// The system's requests to end the program: SIGTERM, SIGINT and SIGHUP.
#pragma once

#include "pmtypes.h"

// The end signals become a WM_QUIT without a window in the main queue, once
// DirectEndSignalsTo has named it (a request before that waits for it);
// RemoveEndSignals restores the handling they had before. InstallEndSignals comes
// before the program starts any thread: the threads started after it block the end
// signals, which only the watcher takes; RemoveEndSignals, on the same thread,
// unblocks them again.
void InstallEndSignals();
void DirectEndSignalsTo(HMQ hmq);
void RemoveEndSignals();
