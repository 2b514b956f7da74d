// Event semaphores: post counts, waits with (scaled) time-outs, names within the
// process.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "pmdos.h"
#include "pmthread_internal.h"

namespace {

// The most posts a semaphore counts, as on OS/2.
constexpr ULONG kMaxPostCount = 0xFFFF;

struct EventSem {
  std::mutex mutex;
  std::condition_variable cv;
  ULONG postCount = 0;
  ULONG waiters = 0;
  ULONG opens = 1;
  std::string name;  // upper case; empty when unnamed
};

struct SemTable {
  std::mutex mutex;
  std::map<HEV, std::shared_ptr<EventSem>> byHandle;
  HEV next = 0x5E000001u;
};

SemTable& table() {
  static SemTable* t = new SemTable;
  return *t;
}

std::shared_ptr<EventSem> Find(HEV hev) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byHandle.find(hev);
  return it == table().byHandle.end() ? nullptr : it->second;
}

// Names are "\SEM32\..." and compared without regard to case.
bool NormalName(PCSZ name, std::string& out) {
  std::string text(name);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  if (text.rfind("\\SEM32\\", 0) != 0 || text.size() == 7) return false;
  out = text;
  return true;
}

HEV FindByName(const std::string& name) {
  for (auto& entry : table().byHandle)
    if (entry.second->name == name) return entry.first;
  return 0;
}

}  // namespace

APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG, BOOL32 fState) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  std::string name;
  if (pszName && !NormalName(pszName, name)) return ERROR_INVALID_NAME;
  auto sem = std::make_shared<EventSem>();
  sem->postCount = fState ? 1 : 0;
  sem->name = name;
  std::lock_guard<std::mutex> lock(table().mutex);
  if (!name.empty() && FindByName(name)) return ERROR_DUPLICATE_NAME;
  HEV hev = table().next++;
  table().byHandle[hev] = sem;
  *phev = hev;
  return NO_ERROR;
}

// By name, or, without a name, by the handle in *phev.
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev) {
  if (!phev) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(table().mutex);
  HEV hev = *phev;
  if (pszName) {
    std::string name;
    if (!NormalName(pszName, name)) return ERROR_INVALID_NAME;
    hev = FindByName(name);
    if (!hev) return ERROR_SEM_NOT_FOUND;
  }
  auto it = table().byHandle.find(hev);
  if (it == table().byHandle.end()) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> semLock(it->second->mutex);
  it->second->opens++;
  *phev = hev;
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byHandle.find(hev);
  if (it == table().byHandle.end()) return ERROR_INVALID_HANDLE;
  // The last close erases the table's reference while the semaphore's own lock is
  // held: this one keeps the semaphore alive until that lock is given back.
  const std::shared_ptr<EventSem> sem = it->second;
  std::lock_guard<std::mutex> semLock(sem->mutex);
  if (sem->waiters > 0) return ERROR_SEM_BUSY;
  if (--sem->opens == 0) table().byHandle.erase(it);
  return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
  auto sem = Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(sem->mutex);
  if (sem->postCount >= kMaxPostCount) return ERROR_TOO_MANY_POSTS;
  // A post to a posted semaphore still counts, and says so.
  bool wasPosted = sem->postCount > 0;
  sem->postCount++;
  sem->cv.notify_all();
  return wasPosted ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  auto sem = Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(sem->mutex);
  if (pulPostCt) *pulPostCt = sem->postCount;
  if (sem->postCount == 0) return ERROR_ALREADY_RESET;
  sem->postCount = 0;
  return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  auto sem = Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  auto deadline = pm::ScaledDeadline(ulTimeout);
  std::unique_lock<std::mutex> lock(sem->mutex);
  sem->waiters++;
  struct Leave {
    EventSem& sem;
    ~Leave() { sem.waiters--; }
  } leave{*sem};
  bool posted = pm::WaitCondition(lock, sem->cv, deadline, [&] { return sem->postCount > 0; });
  return posted ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  auto sem = Find(hev);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(sem->mutex);
  *pulPostCt = sem->postCount;
  return NO_ERROR;
}
