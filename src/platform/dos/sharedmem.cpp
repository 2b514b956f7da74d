// Giveable shared memory. Within this process an allocation is plain memory; its
// size and the processes it was given to stay findable from its address for the
// ipc family, which carries it to another process.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pmdos.h"
#include "pmmem_internal.h"

namespace {

struct Allocation {
  ULONG size;
  std::string name;
  std::vector<PID> givenTo;
};

struct MemTable {
  std::mutex mutex;
  std::map<const char*, Allocation> byBase;  // ordered: an address finds its block
};

MemTable& table() {
  static MemTable* t = new MemTable;
  return *t;
}

std::map<const char*, Allocation>::iterator Containing(const void* address) {
  auto& blocks = table().byBase;
  const char* p = static_cast<const char*>(address);
  auto it = blocks.upper_bound(p);
  if (it == blocks.begin()) return blocks.end();
  --it;
  return p < it->first + it->second.size ? it : blocks.end();
}

}  // namespace

namespace pm {

bool FindSharedMem(const void* address, void** base, ULONG* size) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = Containing(address);
  if (it == table().byBase.end()) return false;
  if (base) *base = const_cast<char*>(it->first);
  if (size) *size = it->second.size;
  return true;
}

std::vector<PID> SharedMemGivenTo(const void* base) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byBase.find(static_cast<const char*>(base));
  return it == table().byBase.end() ? std::vector<PID>{} : it->second.givenTo;
}

}  // namespace pm

// Unnamed, or named "\SHAREMEM\..." (unique without regard to case). The memory is
// zero-filled and committed whatever the flags say.
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG) {
  if (!ppb || cb == 0) return ERROR_INVALID_PARAMETER;
  std::string name;
  if (pszName) {
    name = pszName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name.rfind("\\SHAREMEM\\", 0) != 0 || name.size() == 10) return ERROR_INVALID_NAME;
  }
  std::lock_guard<std::mutex> lock(table().mutex);
  if (!name.empty())
    for (const auto& entry : table().byBase)
      if (entry.second.name == name) return ERROR_ALREADY_EXISTS;
  void* p = mmap(nullptr, cb, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  table().byBase[static_cast<const char*>(p)] = Allocation{cb, name, {}};
  *ppb = p;
  return NO_ERROR;
}

APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG) {
  if (pid == 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return ERROR_INVALID_PROCID;
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byBase.find(static_cast<const char*>(pb));
  if (it == table().byBase.end()) return ERROR_INVALID_ADDRESS;
  auto& given = it->second.givenTo;
  if (std::find(given.begin(), given.end(), pid) == given.end()) given.push_back(pid);
  return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
  std::lock_guard<std::mutex> lock(table().mutex);
  auto it = table().byBase.find(static_cast<const char*>(pb));
  if (it == table().byBase.end()) return ERROR_INVALID_ADDRESS;
  munmap(pb, it->second.size);
  table().byBase.erase(it);
  return NO_ERROR;
}
