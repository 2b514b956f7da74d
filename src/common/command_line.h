// The command-line state: the "ip", "bp" and "ci" option flags and the argument
// that follows an option. Read by the main window and handed to the agent library.
#pragma once

#include "pmtypes.h"

constexpr size_t kCommandArgumentSize = 301;

extern LONG OptionIp;
extern LONG OptionBp;
extern LONG OptionCi;
extern char CommandArgument[kCommandArgumentSize];

// Reads the options of argv[1..argc): "/" or "-" followed by ip|pi, bp|pb or ci|ic
// in any case sets its flag; the next argument, when there is one, becomes the
// command-line argument but is examined in its own turn as well.
void ReadCommandLine(int argc, char** argv);
