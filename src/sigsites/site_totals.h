// The totals file sigsites.tot: one line per site with its last access and its
// number of accesses, folded from the access log from time to time.
#pragma once

#include "pmtypes.h"

struct SigSiteWindowState;

// Folds sigsites.log into sigsites.tot and deletes the log. Sites last visited
// before the current month and the three months before it are dropped. The whole
// run holds SigSitesLock, so two runs never overlap and an access appended during a
// run waits and is counted at the next one. The log is moved aside before it is
// read and deleted only after the totals that count it are in place; a run killed
// at any moment leaves files from which the next run counts every access once.
// Failures are shown after the lock is given back; the log then stays. A file that
// is there but cannot be opened stops the run, as a missing one would lose totals
// or accesses. windowState is the significant sites window's state or none; the
// run is the same either way. 1 when nothing failed.
ULONG TotalSites(SigSiteWindowState* windowState);

// Starts the start-up totalling thread: 3 seconds after it starts it totals once.
// Returns its thread id (0 when it could not be started).
TID StartSiteTotalling();
