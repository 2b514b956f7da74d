// The threads of the page information requests (the workers, which carry their
// exchange themselves), remembered so that the end of the program can wait for those
// still running: a thread that runs on while the process takes down its state
// would find that state gone.
#pragma once

#include "pmdos.h"

// How long the end of the program waits for them (milliseconds, scaled by
// PM_TIME_SCALE).
constexpr ULONG kRequestThreadsEndMs = 3000;

// Starts a thread as StartProgramThread does and remembers it. Its id, 0 when it
// could not be created.
TID StartRequestThread(PFNTHREAD procedure, ULONG param, ULONG stack);

// Stops the remembered threads still running (each at its next wait) and waits
// until they have ended, at most timeoutMs. 1 when none runs any more, 0 when one
// still does (a thread waiting for a name server cannot be stopped).
int EndRequestThreads(ULONG timeoutMs);
