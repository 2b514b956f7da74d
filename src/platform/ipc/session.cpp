// DosStartSession: programs started directly, never through a shell: an
// independent one with posix_spawn, a related child by the related-child starter.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cmdline.h"
#include "pmdos.h"
#include "related_child.h"

extern char** environ;

namespace {

std::mutex childMutex;
std::set<pid_t>& RelatedChildren() {
  static auto* children = new std::set<pid_t>;
  return *children;
}
std::atomic<ULONG> nextSession{1};

// Related children end with the program: told at its normal exit, and by their
// parent-death signal when it is killed.
void EndRelatedChildren() {
  std::lock_guard<std::mutex> lock(childMutex);
  for (pid_t pid : RelatedChildren()) kill(pid, SIGTERM);
  RelatedChildren().clear();
}

// Each child is reaped by a thread of its own, so that no zombie stays behind and
// a related child that has ended is never signalled (its pid may be reused).
void Reap(pid_t pid) {
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(childMutex);
    RelatedChildren().erase(pid);
  }).detach();
}

std::vector<std::string> EnvironmentFrom(const BYTE* block) {
  std::vector<std::string> env;
  const char* p = reinterpret_cast<const char*>(block);
  while (*p) {
    env.emplace_back(p);
    p += env.back().size() + 1;
  }
  return env;
}

APIRET ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  if (!psd || !psd->PgmName || !*psd->PgmName) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> args = pmipc::SplitCommandLine(reinterpret_cast<const char*>(psd->PgmInputs));
  args.insert(args.begin(), psd->PgmName);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  std::vector<char*> envp;
  char** env = environ;
  if (psd->Environment) {
    envStore = EnvironmentFrom(psd->Environment);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    env = envp.data();
  }

  // A name without "/" is looked up on PATH; a name with "/" is a path.
  char found[CCHMAXPATH];
  const char* path = psd->PgmName;
  int rc = 0;
  if (!std::strchr(path, '/')) {
    if (DosSearchPath(SEARCH_ENVIRONMENT, "PATH", path, reinterpret_cast<PBYTE>(found), sizeof found) == NO_ERROR)
      path = found;
    else
      rc = ENOENT;
  }
  pid_t pid = 0;
  if (rc == 0 && psd->Related == SSF_RELATED_CHILD) {
    pid = pmipc::StartRelatedChild(path, argv.data(), env);
    if (pid < 0) rc = -pid;
  } else if (rc == 0) {
    // A started program begins with no signal blocked, whatever the asking thread
    // blocks (the program's threads block its end signals, which one thread takes).
    posix_spawnattr_t attr;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    rc = posix_spawn(&pid, path, nullptr, &attr, argv.data(), env);
    posix_spawnattr_destroy(&attr);
  }
  if (rc != 0) {
    if (psd->ObjectBuffer && psd->ObjectBuffLen > 0) {
      std::strncpy(psd->ObjectBuffer, psd->PgmName, psd->ObjectBuffLen - 1);
      psd->ObjectBuffer[psd->ObjectBuffLen - 1] = '\0';
    }
    return ErrorFromErrno(rc);
  }
  if (psd->Related == SSF_RELATED_CHILD) {
    static const bool registered = [] { return std::atexit(EndRelatedChildren) == 0; }();
    (void)registered;
    std::lock_guard<std::mutex> lock(childMutex);
    RelatedChildren().insert(pid);
  }
  Reap(pid);
  if (pidSession) *pidSession = nextSession++;
  if (ppid) *ppid = static_cast<PID>(pid);
  return NO_ERROR;
}
