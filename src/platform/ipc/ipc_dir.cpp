// Where the sockets live, and how long the layer waits for a peer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string Directory() {
  std::string dir;
  if (const char* over = std::getenv("PM_IPC_DIR"); over && *over) {
    dir = over;
  } else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    dir = std::string(run) + "/pm";
  } else {
    dir = "/tmp/pm-" + std::to_string(geteuid());
  }
  return EnsurePrivateDirectory(dir) ? dir : std::string();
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
