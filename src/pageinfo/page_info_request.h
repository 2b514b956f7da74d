// The worker of the web page information window: for each new address it asks the
// page's server for its headers (HttpHead) on a thread of its own and reports the
// page's age and headers. The window stays free of the network: it starts and
// stops requests and receives reports, and a stopped request never reports.
#pragma once

#include <cstddef>
#include <memory>

#include "http_head.h"
#include "pmtypes.h"

// What the window shows for one page.
struct PageInfoResult {
  char ageText[32];  // PageAgeText, "Date Not Published" or "error"
  char headerText[1024];
};

// Called on the worker thread with the result, while the request is still the
// window's current one; the window cannot stop the request during the call. It
// must not wait for the window's thread (post to it, do not send), since the
// window may be stopping the request at that moment.
using PageInfoReport = void (*)(void* context, const PageInfoResult& result);

struct PageInfoJob;

// The window's handle on its current request.
struct PageInfoWork {
  std::shared_ptr<PageInfoJob> job;
};

// Takes a new address as the window does: ignores null, "file:///" addresses (any
// case) and addresses of 7 characters or fewer (returns 0); otherwise copies at
// most 799 characters cut at the first "?" (returns 1).
int AcceptPageUrl(const char* address, char* copy, size_t size);

// Stops the running request, if any, and starts the worker (61,440-byte stack) for
// address with the proxy settings and owner window of `settings`. 1 when started.
int StartPageInfoRequest(PageInfoWork* work, const char* address, const HeadRequest& settings,
                         PageInfoReport report, void* context);

// Stops the running request: from now on it reports nothing; its worker is killed
// at its next network wait and closes its connection as it unwinds.
void StopPageInfoRequest(PageInfoWork* work);

// The worker thread of the current request, 0 when none runs.
TID PageInfoWorkerThread(const PageInfoWork& work);
