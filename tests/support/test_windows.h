// Helpers of the tests that show windows.
#pragma once

#include "pmwin.h"

namespace testenv {

// The first visible top-level window with the id, waited for up to ten seconds from
// a thread other than the one whose modal loop shows it; 0 when none came.
HWND WaitForTopWindow(USHORT id);

}  // namespace testenv
