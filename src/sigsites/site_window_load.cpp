// The significant sites window's load thread, its records, columns and sort orders.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "list_commands.h"
#include "list_window.h"
#include "program_paths.h"
#include "site_line_reader.h"
#include "site_text.h"
#include "site_totals.h"
#include "site_window.h"
#include "site_window_internal.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"

namespace {

// The container's allocation count is 16 bits.
constexpr ULONG kAllocationPart = 65535;

SiteRecord* AsSite(PRECORDCORE p) { return reinterpret_cast<SiteRecord*>(p); }

SHORT Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
SHORT CompareSites(const char* a, const char* b) {
  int c = strcasecmp(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

SHORT EXPENTRY CountDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return Compare(AsSite(b)->accessCount, AsSite(a)->accessCount); }
SHORT EXPENTRY SiteUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareSites(AsSite(a)->site, AsSite(b)->site); }
SHORT EXPENTRY DateDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return Compare(AsSite(b)->accessKey, AsSite(a)->accessKey); }
SHORT EXPENTRY CountUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return Compare(AsSite(a)->accessCount, AsSite(b)->accessCount); }
SHORT EXPENTRY SiteDown(PRECORDCORE a, PRECORDCORE b, PVOID) { return CompareSites(AsSite(b)->site, AsSite(a)->site); }
SHORT EXPENTRY DateUp(PRECORDCORE a, PRECORDCORE b, PVOID) { return Compare(AsSite(a)->accessKey, AsSite(b)->accessKey); }

// By SigSort 0 to 5.
const PFNCNRSORT kComparisons[6] = {CountDown, SiteUp, DateDown, CountUp, SiteDown, DateUp};

void SetStatus(HWND client, const char* text) { WinSetWindowText(WinWindowFromID(client, kListStatus), text); }

// The lines of the totals file that name a site; a missing file has none.
std::vector<SiteTotal> ReadSites() {
  std::vector<SiteTotal> sites;
  const int fd = open(SigSitesTotPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return sites;
  SiteLineReader reader(fd);
  std::string_view lines;
  SiteTotal total;
  while (reader.NextLines(lines)) {
    while (!lines.empty()) {
      StoreSiteLine(SplitSiteLine(TakeSiteLine(lines)), &total);
      if (total.site[0]) sites.push_back(total);
    }
  }
  close(fd);
  return sites;
}

// Every site of the totals into the container, in file order, with one insertion.
void LoadSiteRecords(HWND container) {
  const std::vector<SiteTotal> sites = ReadSites();
  if (sites.empty()) return;
  const HPOINTER icon = SitePointer(kSiteRecordIcon);
  std::vector<SiteRecord*> records;
  records.reserve(sites.size());
  for (size_t done = 0; done < sites.size();) {
    const ULONG part = static_cast<ULONG>(std::min<size_t>(sites.size() - done, kAllocationPart));
    auto* chain = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
        container, CM_ALLOCRECORD, MPFROMLONG(sizeof(SiteRecord) - sizeof(RECORDCORE)), MPFROMSHORT(part))));
    if (!chain) break;  // the sites without a record are left out
    for (PRECORDCORE r = chain; r; r = r->preccNextRecord) records.push_back(AsSite(r));
    done += part;
  }
  if (records.empty()) return;
  for (size_t i = 0; i < records.size(); ++i) {
    SiteRecord* record = records[i];
    const SiteTotal& total = sites[i];
    CopyText(record->site, sizeof record->site, total.site);
    CopyText(record->lastDate, sizeof record->lastDate, total.lastDate);
    CopyText(record->lastTime, sizeof record->lastTime, total.lastTime);
    FinishSiteRecord(record, static_cast<ULONG>(total.accessCount), icon);
    record->core.preccNextRecord = i + 1 < records.size() ? &records[i + 1]->core : nullptr;
  }
  RECORDINSERT insert{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP,
                      static_cast<ULONG>(records.size())};
  WinSendMsg(container, CM_INSERTRECORD, MPFROMP(&records[0]->core), MPFROMP(&insert));
}

void SetUpSiteColumns(HWND container) {
  PFIELDINFO first = static_cast<PFIELDINFO>(PVOIDFROMMR(WinSendMsg(container, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(4), MPVOID)));
  if (first) {
    const ULONG lined = CFA_SEPARATOR | CFA_HORZSEPARATOR;
    const struct {
      const char* title;
      ULONG data;
      ULONG titleAttr;
      size_t offset;
    } columns[4] = {
        {"", CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER, CFA_STRING | CFA_CENTER, offsetof(RECORDCORE, hptrIcon)},
        {"Site Address", CFA_STRING | CFA_LEFT | lined, CFA_STRING | CFA_LEFT, offsetof(SiteRecord, siteText)},
        {"Accesses", CFA_ULONG | CFA_RIGHT | lined, CFA_STRING | CFA_CENTER, offsetof(SiteRecord, accessCount)},
        {"Last Access", CFA_STRING | CFA_LEFT | lined, CFA_STRING | CFA_LEFT, offsetof(SiteRecord, lastAccessTextPtr)},
    };
    PFIELDINFO field = first;
    for (const auto& c : columns) {
      if (!field) break;
      field->flData = c.data;
      field->flTitle = c.titleAttr;
      field->pTitleData = const_cast<char*>(c.title);
      field->offStruct = static_cast<ULONG>(c.offset);
      field = field->pNextFieldInfo;
    }
    FIELDINFOINSERT insert{sizeof(FIELDINFOINSERT), reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 4};
    WinSendMsg(container, CM_INSERTDETAILFIELDINFO, MPFROMP(first), MPFROMP(&insert));
  }
  SetDetailsView(container);
}

// Clears the state's thread id at the end of the load thread, also when the
// window ends it and it unwinds.
class LoadThreadRelease {
 public:
  explicit LoadThreadRelease(SigSiteWindowState* state) : state_(state), tid_(DosQueryCurrentThreadId()) {}
  ~LoadThreadRelease() {
    if (!state_) return;
    std::lock_guard<std::mutex> lock(state_->lock);
    if (state_->loadThread == tid_) state_->loadThread = 0;
  }
  LoadThreadRelease(const LoadThreadRelease&) = delete;
  LoadThreadRelease& operator=(const LoadThreadRelease&) = delete;

 private:
  SigSiteWindowState* state_;
  TID tid_;
};

// Totals first, then the totals file into the container, sorted by SigSort.
void SiteLoadThread(ULONG param) {
  const HWND client = static_cast<HWND>(param);
  SigSiteWindowState* state = SiteState(client);
  LoadThreadRelease release(state);
  ThreadQueue queue;
  const HWND container = WinWindowFromID(client, kListContainer);
  SetStatus(client, "Totaling significant sites...");
  TotalSites(state);
  SetStatus(client, "Loading significant sites...");
  WinShowWindow(container, FALSE);
  ClearSites(container);
  LoadSiteRecords(container);
  SetUpSiteColumns(container);
  if (auto changed = FindCompanionEntry(pellimar::ListWindowChanged, client)) changed(client);
  WinShowWindow(container, TRUE);
  SetStatus(client, "");
  SortSites(container, SigSort.load());
}

}  // namespace

void FinishSiteRecord(SiteRecord* record, ULONG accessCount, HPOINTER icon) {
  record->core.cb = sizeof(RECORDCORE);
  record->core.hptrIcon = icon;
  const std::string text = std::string(record->lastDate) + " " + record->lastTime;
  CopyText(record->lastAccessText, sizeof record->lastAccessText, text.c_str());
  record->accessKey = LastAccessKey(record->lastDate, record->lastTime);
  record->accessCount = accessCount;
  record->siteText = record->site;
  record->lastAccessTextPtr = record->lastAccessText;
}

void SortSites(HWND container, LONG order) {
  ClearListSelection(container);
  if (order >= 0 && order < 6)
    WinSendMsg(container, CM_SORTRECORD, MPFROMP(reinterpret_cast<PVOID>(kComparisons[order])), MPVOID);
  PVOID first = PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
  if (first) WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(first), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

void ClearSites(HWND container) {
  WinSendMsg(container, CM_REMOVERECORD, MPVOID, MPFROM2SHORT(0, CMA_FREE));
  WinSendMsg(container, CM_REMOVEDETAILFIELDINFO, MPVOID, MPFROM2SHORT(0, CMA_FREE));
}

TID StartSiteLoad(HWND client) {
  SigSiteWindowState* state = SiteState(client);
  if (!state) return 0;
  std::lock_guard<std::mutex> lock(state->lock);
  if (state->loadThread) return 0;
  TID tid = StartProgramThread(SiteLoadThread, client);
  state->loadThread = tid;
  return tid;
}

void EndSiteLoad(SigSiteWindowState* state) {
  TID tid;
  {
    std::lock_guard<std::mutex> lock(state->lock);
    tid = state->loadThread.exchange(0);
  }
  if (!tid) return;
  // The thread unwinds at its next wait: the lock of the totals is given back by
  // its guard, and the totals file is only ever replaced whole.
  DosKillThread(tid);
  DosWaitThread(&tid, DCWW_WAIT);
}
