// The significant sites window (class "SigSiteWindow", at most one): the totals
// of sigsites.tot, one row per site with its number of accesses and its last
// access, sortable by count, site or date; a site opens in the browser or goes to
// the clipboard.
#pragma once

#include <atomic>
#include <mutex>

#include "list_window.h"
#include "pmwin.h"
#include "program_state.h"
#include "resource_ids.h"
#include "site_text.h"

// Resources: the frame's menu, accelerator table and icon; the record icon.
constexpr ULONG kSigSiteResources = 162;
constexpr ULONG kSiteRecordIcon = 905;
// The client's children are those of every list window (kListContainer,
// kListStatus and kListRightStatus).
// Commands of the window: CMD_OPENURL, CMD_COPYURL, CMD_REFRESH and the sort
// orders CMD_SITESORT_FIRST to CMD_SITESORT_LAST (resource_ids.h).

// The window state, in the client's first window word: the running load thread,
// 0 when none runs. Set by the window when it starts the thread, cleared by the
// thread at its end (or by the window when it ends the thread at close), both
// under the lock, so that a thread that ends at once never leaves its stale id.
struct SigSiteWindowState {
  std::mutex lock;
  std::atomic<TID> loadThread{0};
};

// A container record: one site of the totals.
struct SiteRecord {
  RECORDCORE core;
  char site[kSiteSize];
  char lastDate[kSiteDateSize];
  char lastTime[kSiteTimeSize];
  char lastAccessText[25];  // "lastDate lastTime"
  double accessKey;         // LastAccessKey(lastDate, lastTime)
  ULONG accessCount;
  PSZ siteText;
  PSZ lastAccessTextPtr;
};

// The sort order 0 to 5 of the window, kept under "SigSort" in the profile.
extern std::atomic<SHORT> SigSort;

// Registers the menu, accelerator table and icons of the window once.
void RegisterSigSiteResources();
// The help the window's commands 295 and 298 show (installed by the shell).
void SetSigSiteHelp(void (*showContents)(), void (*showPanel)(ULONG panel));

// Opens the window, or brings the open one forward unchanged; returns its frame.
// slot is where the main window keeps the frame: the window clears it at close.
HWND OpenSigSiteWindow(HWND owner, WindowSlot* slot);

// Sorts the container by an order 0 to 5 and selects its first record; another
// order sorts nothing but still selects the first record.
void SortSites(HWND container, LONG order);
// The address that opening a site loads: the site itself when it begins with
// "http" (any case), else "http://" and the site.
void SiteAddress(const char* site, char* address, size_t size);

MRESULT EXPENTRY SigSiteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
