// The access log sigsites.log: one line per recorded address, date, time and site.
#pragma once

#include "pmtypes.h"

// Appends the site of url with dateText (MM/DD/YY) and timeText while SaveSigSites
// is on; the recorder gives both from its one reading of the clock. A log that
// cannot be opened loses this access silently.
void AppendSiteAccess(const char* url, const char* dateText, const char* timeText);
