// The search dialog of the archived logs.
#pragma once

#include <string>

#include "pmwin.h"

namespace doventa {

// Runs the dialog modally; 1 when the result file holds the lines found, 0 when
// the user cancelled or nothing was found (the user has been told which).
ULONG RunSearchDialog(HWND owner, const std::string& logDir, const std::string& resultPath);

}  // namespace doventa
