// The Firefox that a bridge starts: its own private profile (a new directory of
// mode 0700, removed at the end, unless the user names a profile), the WebDriver
// BiDi endpoint on a free loopback port that the browser picks and writes into the
// profile, and its end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace firefox {

struct LaunchOptions {
  std::string program;  // empty: firefox-esr, else firefox, on PATH
  std::string profile;  // empty: a private temporary profile
  bool headless = false;
};

// The words of the browser's command line after the program (for the profile
// directory `profile`).
std::vector<std::string> BrowserArguments(const LaunchOptions& options, const std::string& profile);

// Reads the endpoint's port from the file the browser writes into its profile
// ({"ws_host": "127.0.0.1", "ws_port": N}); 0 when the text holds no loopback port.
uint16_t ParseEndpointFile(const std::string& text);

class FirefoxProcess {
 public:
  FirefoxProcess() = default;
  ~FirefoxProcess();  // ends the browser when it still runs and removes a private profile
  FirefoxProcess(const FirefoxProcess&) = delete;
  FirefoxProcess& operator=(const FirefoxProcess&) = delete;

  // Starts the browser and waits up to timeoutMs for its endpoint; false with a
  // one-line reason in `error` (the browser is then ended).
  bool Start(const LaunchOptions& options, int timeoutMs, std::string& error);
  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Waits up to timeoutMs for the browser to end by itself; true when it has.
  bool WaitForExit(int timeoutMs);
  // Ends the browser: SIGTERM, then SIGKILL to its process group after graceMs.
  void End(int graceMs);

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string profile_;
  bool ownProfile_ = false;
};

// The program to start: `program` when it names a path, else the first of the
// names found on PATH; empty when none is.
std::string FindBrowserProgram(const std::string& program);

}  // namespace firefox
