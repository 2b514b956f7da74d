// One program per program directory. The first start holds a lock on a file in
// the directory for the life of its process (the system releases it however the
// process ends, so a dead program never blocks a new one); a later start brings
// the running toolbar forward, shown again when it was hidden or minimized, and
// ends.
#pragma once

#include "pmtypes.h"

// Exit code of a start that found the program directory in use by a program that
// did not answer.
constexpr LONG kExitNoAnswer = 3;

// The lock file, in the program directory.
constexpr char kInstanceLockName[] = "lumivane.lck";

// The title of the toolbar frame, by which another start finds it.
constexpr char kToolbarTitle[] = "Quorrin Lumivane";

enum class InstanceClaim {
  kFirst,           // this process holds the directory now (or it cannot be locked)
  kBroughtForward,  // another process holds it; its toolbar was brought forward
  kNoAnswer,        // another process holds it and its toolbar could not be reached
};

// Claims programDir for this process. When another process holds it, asks that
// process to bring its toolbar forward, asking again for waitMs (scaled by
// PM_TIME_SCALE, plus the time-outs of the requests) while it does not answer; a
// holder that ends meanwhile leaves the directory to this process.
InstanceClaim ClaimProgramDirectory(const char* programDir, ULONG waitMs);

// Brings the toolbar frame of process pid forward: restored, shown, on top and
// active. 1 when that process has a toolbar and took the request.
BOOL BringToolbarForward(PID pid);
