// The CacheUp window: every URL of a CacheUp list file downloaded into the cache
// directory, with the progress bar, each URL's state and Stop; Enter on a saved
// URL opens the cached page in the browser.
#pragma once

#include "companion_records.h"
#include "pmwin.h"

namespace sorbin {

HWND StartCacheUpWindow(const AgentRequest& request);

}  // namespace sorbin
