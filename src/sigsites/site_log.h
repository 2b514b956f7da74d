// The access log sigsites.log: one line per recorded address, date, time and site.
#pragma once

#include "pmtypes.h"

// Appends the site of url with today's date and timeText while SaveSigSites is on.
// A log that cannot be opened loses this access silently.
void AppendSiteAccess(const char* url, const char* timeText);
