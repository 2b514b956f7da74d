// Commands whose windows come in a later version of the program. Until a window is
// built, the popup menus show its items disabled and a button or key that reaches
// the command says so in a message box, so that nothing the toolbar offers does
// nothing at all. The change that builds a window removes its row.
#pragma once

#include "pmtypes.h"

// What the command opens, as the message names it ("The jump list"); 0 for a
// command the program carries out.
PCSZ PendingCommandName(USHORT id);

// "%s comes in a later version of Lumivane." for a pending command, owned by
// `owner` with the information icon. Returns 1 when the command was pending.
BOOL ShowPendingCommand(HWND owner, USHORT id);
