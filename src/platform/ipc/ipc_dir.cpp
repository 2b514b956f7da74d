// Where the sockets live, and how long the layer waits for a peer.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ipc_internal.h"
#include "pmthread_internal.h"

namespace pmipc {

int EnsurePrivateDirectory(const std::string& path) {
  if (path.empty()) return 0;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return 0;
  struct stat st {};
  // lstat: a symbolic link planted in the directory's place is not followed.
  if (lstat(path.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return 0;
  if ((st.st_mode & 0077) != 0 && chmod(path.c_str(), st.st_mode & 0700) != 0) return 0;
  return 1;
}

namespace {

// Why `path` cannot serve as a private directory, for the message that says so.
std::string RefusalOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return path + " cannot be created";
  if (S_ISLNK(st.st_mode)) return path + " is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
  if (st.st_uid != geteuid()) return path + " belongs to user " + std::to_string(st.st_uid);
  return path + " cannot be made private";
}

}  // namespace

std::string ChooseDirectory(const DirectoryPlaces& places, std::string* refusal) {
  refusal->clear();
  if (!places.ipcDir.empty()) {
    if (EnsurePrivateDirectory(places.ipcDir)) return places.ipcDir;
    *refusal = RefusalOf(places.ipcDir);
    return std::string();
  }
  if (!places.runtimeDir.empty() && EnsurePrivateDirectory(places.runtimeDir + "/pm"))
    return places.runtimeDir + "/pm";
  if (EnsurePrivateDirectory(places.sharedDir)) return places.sharedDir;
  // Anyone can create the shared name first; the user's own cache directory is out
  // of other users' reach.
  *refusal = RefusalOf(places.sharedDir);
  std::string cache = places.cacheHome;
  if (cache.empty() && !places.home.empty()) cache = places.home + "/.cache";
  if (cache.empty()) return std::string();
  mkdir(cache.c_str(), 0700);
  const std::string fallback = cache + "/pm-" + std::to_string(geteuid());
  if (EnsurePrivateDirectory(fallback)) return fallback;
  *refusal += "; " + RefusalOf(fallback);
  return std::string();
}

std::string Directory() {
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  DirectoryPlaces places{env("PM_IPC_DIR"), env("XDG_RUNTIME_DIR"), "/tmp/pm-" + std::to_string(geteuid()),
                         env("XDG_CACHE_HOME"), env("HOME")};
  std::string refusal;
  std::string dir = ChooseDirectory(places, &refusal);
  // Said once a process: without it the window service would be missing silently.
  static std::atomic<bool> said{false};
  if (!refusal.empty() && !said.exchange(true)) {
    if (dir.empty())
      std::fprintf(stderr, "pm: %s; the window service is not available\n", refusal.c_str());
    else
      std::fprintf(stderr, "pm: %s; the window service uses %s instead\n", refusal.c_str(), dir.c_str());
  }
  return dir;
}

int ScaledMs(int ms) {
  double scaled = ms * pm::TimeScale();
  if (scaled < 1 && ms > 0) return 1;
  return scaled > 2e9 ? 2000000000 : static_cast<int>(scaled);
}

int RequestTimeoutMs() {
  int ms = ScaledMs(kRequestTimeoutMs);
  return ms < 1000 ? 1000 : ms;
}

}  // namespace pmipc
