#include "chromium_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace chromium {

namespace {

// The program as a path: a name with "/" as it is, else the first executable
// of that name on PATH.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = (end > at ? dirs.substr(at, end - at) : std::string(".")) + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return std::string();
}

}  // namespace

std::vector<std::string> ChromiumCommandLine(const bridge::BridgeOptions& options, const std::string& program) {
  std::vector<std::string> args{program, "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check"};
  if (!options.profile.empty()) args.push_back("--user-data-dir=" + options.profile);
  if (options.headless) args.push_back("--headless");
  // Chromium refuses to run as root inside its sandbox; root gets no sandbox
  // (as in containers and CI) rather than no browser.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  return args;
}

bool LaunchChromium(const bridge::BridgeOptions& options, LaunchedBrowser& launched, std::string& error) {
  const std::string program = FindProgram(options.browser.empty() ? "chromium" : options.browser);
  if (program.empty()) {
    error = "browser program " + (options.browser.empty() ? std::string("chromium") : options.browser) + " was not found";
    return false;
  }
  std::vector<std::string> args = ChromiumCommandLine(options, program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int toBrowser[2], fromBrowser[2];
  if (pipe2(toBrowser, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    close(toBrowser[0]);
    close(toBrowser[1]);
    return false;
  }
  const pid_t parent = getpid();
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to the exec.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &byDefault, nullptr);
    // Descriptors 3 and 4 are the debugging pipe; the copies lose O_CLOEXEC.
    int in = fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10), out = fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
    if (in < 0 || out < 0 || dup2(in, 3) != 3 || dup2(out, 4) != 4) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(toBrowser[0]);
  close(fromBrowser[1]);
  if (pid < 0) {
    close(toBrowser[1]);
    close(fromBrowser[0]);
    error = std::strerror(forkError);
    return false;
  }
  launched = LaunchedBrowser{pid, fromBrowser[0], toBrowser[1]};
  return true;
}

}  // namespace chromium
