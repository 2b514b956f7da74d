// Replacing a file as one step: temporary file beside it, fsync, rename, fsync of
// the directory. A crash leaves the old file or the new one, never half of one;
// the temporary copy it may leave is removed at the next start.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "pmdos.h"
#include "pmfile_internal.h"

namespace {

std::atomic<PmCrashPointHook> crashPointHook{nullptr};

// A second before the layer was loaded, that is before the process started.
const timespec staleBefore = [] {
  timespec start{};
  clock_gettime(CLOCK_REALTIME, &start);
  start.tv_sec -= 1;
  return start;
}();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr size_t kCopySuffix = 6;  // the XXXXXX that mkostemp fills with letters and digits

// The NAME of a copy ".NAME.XXXXXX", or "" when name is not of that form.
std::string ReplacedName(const char* name) {
  size_t length = std::strlen(name);
  if (name[0] != '.' || length < 2 + kCopySuffix + 1 || name[length - kCopySuffix - 1] != '.') return "";
  for (size_t i = length - kCopySuffix; i < length; ++i) {
    char c = name[i];
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return "";
  }
  return std::string(name + 1, length - kCopySuffix - 2);
}

}  // namespace

void PmSetCrashPointHook(PmCrashPointHook hook) { crashPointHook.store(hook); }

void PmCrashPoint(const char* point, const char* path) {
  PmCrashPointHook hook = crashPointHook.load();
  if (hook) hook(point, path);
}

void PmSyncDirectoryOf(PCSZ pszPath) {
  int dirFd = open(pm::DirectoryOf(pszPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  fsync(dirFd);
  close(dirFd);
}

void PmDeleteStaleCopies(PCSZ pszDir, PCSZ pszName) {
  if (!pszDir || !pszName) return;
  DIR* dir = opendir(pszDir);
  if (!dir) return;
  int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    std::string replaced = ReplacedName(entry->d_name);
    if (replaced.empty() || !pm::MatchFileName(pszName, replaced)) continue;
    int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // The writer locks its copy right after creating it; a copy changed since
    // shortly before this process started may be one whose writer has not got that
    // far yet (file times lag the clock by a tick).
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Before(st.st_mtim, staleBefore) &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale) unlinkat(dirFd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

namespace pm {

APIRET WriteAll(int fd, const void* data, size_t size, const std::string& path) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno, path);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return NO_ERROR;
}

APIRET ReplaceFileAtomically(const std::string& target, mode_t mode, const std::function<APIRET(int fd)>& fill) {
  std::string::size_type slash = target.find_last_of('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno, target);
  temp = name.data();
  // Held until the copy is renamed or removed: the clean-up at start leaves a
  // locked copy alone, its writer is still at work.
  flock(fd, LOCK_EX);
  PmCrashPoint("copy made", temp.c_str());
  APIRET rc = fill(fd);
  if (rc == NO_ERROR && fchmod(fd, mode & 07777) != 0) rc = ErrorFromErrno(errno, target);
  if (rc == NO_ERROR && fsync(fd) != 0) rc = errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno, target);
  if (rc == NO_ERROR) PmCrashPoint("copy written", temp.c_str());
  if (rc == NO_ERROR && rename(temp.c_str(), target.c_str()) != 0) rc = ErrorFromErrno(errno, target);
  if (rc != NO_ERROR) {
    unlink(temp.c_str());
    close(fd);
    return rc;
  }
  close(fd);  // the data is synced: a late error of close changes nothing on disk
  PmCrashPoint("copy renamed", target.c_str());
  PmSyncDirectoryOf(target.c_str());
  return NO_ERROR;
}

}  // namespace pm
