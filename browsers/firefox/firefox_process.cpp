#include "firefox_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

extern char** environ;

namespace firefox {

namespace {

// A private profile starts as a browser does for a returning user: no first-run
// pages, no default-browser question, no crash-restore prompt.
constexpr const char* kProfilePrefs =
    "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
    "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
    "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
    "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
    "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
    "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
    "user_pref(\"browser.tabs.warnOnClose\", false);\n";

constexpr const char* kEndpointFile = "WebDriverBiDiServer.json";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsExecutable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindBrowserProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
  std::vector<std::string> names;
  if (program.empty()) {
    names = {"firefox-esr", "firefox"};
  } else {
    names = {program};
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& name : names) {
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string dir = dirs.substr(start, end - start);
      // An empty entry of PATH is the current directory.
      std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (IsExecutable(candidate)) return candidate;
      start = end + 1;
    }
  }
  return std::string();
}

std::vector<std::string> BrowserArguments(const LaunchOptions& options, const std::string& profile) {
  std::vector<std::string> args;
  if (options.headless) args.push_back("--headless");
  // A browser of its own beside any the user has open, on this profile only; port
  // 0 lets the browser take a free port on loopback.
  args.insert(args.end(), {"--no-remote", "--new-instance", "--profile", profile, "--remote-debugging-port=0"});
  return args;
}

uint16_t ParseEndpointFile(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return 0;
  auto host = j.find("ws_host");
  auto port = j.find("ws_port");
  if (host == j.end() || !host->is_string() || port == j.end() || !port->is_number_unsigned()) return 0;
  std::string h = host->get<std::string>();
  if (h != "127.0.0.1" && h != "localhost" && h != "::1" && h != "[::1]") return 0;
  uint64_t p = port->get<uint64_t>();
  return p > 0 && p <= 65535 ? static_cast<uint16_t>(p) : 0;
}

FirefoxProcess::~FirefoxProcess() {
  End(5000);
  if (ownProfile_ && !profile_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
  }
}

bool FirefoxProcess::Start(const LaunchOptions& options, int timeoutMs, std::string& error) {
  std::string program = FindBrowserProgram(options.program);
  if (program.empty()) {
    error = "the browser program (" + (options.program.empty() ? std::string("firefox-esr") : options.program) +
            ") was not found";
    return false;
  }
  if (options.profile.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumivane-firefox-XXXXXX";
    // mkdtemp makes the directory with mode 0700: the profile is this user's alone.
    if (!mkdtemp(pattern.data())) {
      error = "cannot make a profile directory in " + std::string(tmp && *tmp ? tmp : "/tmp");
      return false;
    }
    profile_ = pattern;
    ownProfile_ = true;
    std::ofstream prefs(profile_ + "/user.js", std::ios::binary);
    prefs << kProfilePrefs;
  } else {
    profile_ = options.profile;
    // A profile named but not there yet is made, for this user alone.
    if (mkdir(profile_.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the profile directory " + profile_;
      return false;
    }
  }
  std::string endpointFile = profile_ + "/" + kEndpointFile;
  // A file left by an earlier run would name a port that someone else may hold now.
  unlink(endpointFile.c_str());

  LaunchOptions effective = options;
  // Without a display the browser can only run headless.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) effective.headless = true;
  std::vector<std::string> args{program};
  for (std::string& a : BrowserArguments(effective, profile_)) args.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    error = "cannot start " + program;
    return false;
  }
  if (pid == 0) {
    // The browser ends with the bridge, also when the bridge is killed; it gets a
    // process group of its own so that its helper processes end with it.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (null > 2) close(null);
    }
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  pid_ = pid;

  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    port_ = ParseEndpointFile(ReadFile(endpointFile));
    if (port_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = program + " ended at start" +
              (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")" : std::string());
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error = program + " opened no WebDriver BiDi endpoint in time";
      End(2000);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool FirefoxProcess::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Seen ended but not reaped yet: until it is reaped its id names its process
    // group, so the group's helpers can be ended without hitting a stranger.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      pid_ = -1;
      return true;
    }
    if (info.si_pid == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return true;
}

void FirefoxProcess::End(int graceMs) {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!WaitForExit(graceMs)) {
    kill(-pid_, SIGKILL);
    WaitForExit(graceMs);
  }
}

}  // namespace firefox
