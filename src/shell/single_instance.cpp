#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pmdos.h"
#include "pmwin.h"

namespace {

// How often a later start asks again while the first one is still starting.
constexpr ULONG kRetryMs = 100;

// Held open, and so locked, until the process ends; not inherited by the programs
// it starts (the browser), which would otherwise keep the directory after it.
int lockFd = -1;
std::string lockedPath;

bool TakeLock(int fd, const char* path) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  if (lockFd >= 0) close(lockFd);  // a process claims one program directory
  lockedPath = path;
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(getpid()));
  // The process id tells a later start whom to ask; the lock itself is the claim,
  // so a failed write only keeps that start from finding this one.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text, size_t(length), 0) != length)
    std::fprintf(stderr, "lumivane: the lock file of the program directory cannot be written\n");
  lockFd = fd;
  return true;
}

PID HolderOf(int fd) {
  char text[32] = "";
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  text[n] = '\0';
  const long pid = std::strtol(text, nullptr, 10);
  return pid > 0 && pid != getpid() ? PID(pid) : 0;
}

}  // namespace

BOOL BringToolbarForward(PID pid) {
  const ULONG count = WinQuerySwitchList(0, nullptr, 0);
  if (count == 0) return FALSE;
  // Room for one spare entry: the list may grow between the two calls.
  const size_t bytes = sizeof(SWBLOCK) + count * sizeof(SWENTRY);
  std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[bytes]());
  if (!memory) return FALSE;
  auto* block = reinterpret_cast<PSWBLOCK>(memory.get());
  ULONG filled = WinQuerySwitchList(0, block, static_cast<ULONG>(bytes));
  if (filled > count + 1) filled = count + 1;
  for (ULONG i = 0; i < filled; ++i) {
    SWCNTRL& entry = block->aswentry[i].swctl;
    entry.szSwtitle[sizeof entry.szSwtitle - 1] = '\0';
    if (entry.idProcess != pid || std::strcmp(entry.szSwtitle, kToolbarTitle) != 0) continue;
    return WinSetWindowPos(entry.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  }
  return FALSE;
}

InstanceClaim ClaimProgramDirectory(const char* programDir, ULONG waitMs) {
  char path[4200];
  std::snprintf(path, sizeof path, "%s/%s", programDir, kInstanceLockName);
  if (lockFd >= 0 && lockedPath == path) return InstanceClaim::kFirst;  // claimed already
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A directory the user may not write to cannot be claimed; the program runs
    // as it always did.
    std::fprintf(stderr, "lumivane: %s cannot be opened; a second start is not prevented\n", path);
    return InstanceClaim::kFirst;
  }
  // The wait is counted in the layer's sleeps, so that it follows PM_TIME_SCALE as
  // the time-outs of the requests to the other process do.
  for (ULONG waited = 0;; waited += kRetryMs) {
    if (TakeLock(fd, path)) return InstanceClaim::kFirst;
    // The first one may still be starting: its toolbar is not there yet.
    if (const PID pid = HolderOf(fd); pid && BringToolbarForward(pid)) {
      close(fd);
      return InstanceClaim::kBroughtForward;
    }
    if (waited >= waitMs) {
      close(fd);
      return InstanceClaim::kNoAnswer;
    }
    DosSleep(kRetryMs);
  }
}
