// Reading the title of another process's frame (netscape.exe, the stand-in
// browser) through the layer, beside a plain Unix-socket round trip of the same
// shape to a small echo process: connect, send a framed request, read the framed
// answer, close; the two in turn over several rounds of 500 calls. Then the
// other calls the browser link makes, per call, for reading; and with a second
// browser stopped (SIGSTOP), the switch list: the first look that finds it
// stopped, the looks after it, and the look once it runs again.
//   ipc_roundtrip_bench [ROUNDS]      default 9
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "pmdos.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

// A request of the layer goes to the peer's listener thread, which hands it to
// the window's thread and waits for its answer there: twice the wake-ups of the
// plain round trip, plus finding the window and reading its text. Three times the
// plain round trip is its budget.
constexpr double kGoal = 3.0;
constexpr int kCallsPerRound = 500;

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// One framed message: its length as 4 bytes, then the bytes.
bool SendFrame(int fd, const std::string& body) {
  const uint32_t size = static_cast<uint32_t>(body.size());
  return WriteAll(fd, reinterpret_cast<const char*>(&size), 4) && WriteAll(fd, body.data(), body.size());
}

bool ReceiveFrame(int fd, std::string* body) {
  uint32_t size = 0;
  if (!ReadAll(fd, reinterpret_cast<char*>(&size), 4) || size > (1u << 20)) return false;
  body->resize(size);
  return ReadAll(fd, body->data(), size);
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  return addr;
}

// The echo process of the anchor: answers each connection's one request with a
// text the size of a browser's title, until it is ended (or its parent ends).
pid_t StartEcho(const std::string& path) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un addr = AddressOf(path);
  if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener, 64) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid != 0) {
    close(listener);
    return pid;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::string title = "Netscape - [The stand-in browser's page]";
  for (;;) {
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::string request;
    if (ReceiveFrame(fd, &request)) SendFrame(fd, title);
    close(fd);
  }
}

// One plain round trip: connect, a request naming a window, its answer.
bool PlainRoundTrip(const sockaddr_un& addr, std::string* answer) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                  SendFrame(fd, std::string("\x01\x00\x00\x00\x2a\x00\x01\x00", 8)) && ReceiveFrame(fd, answer);
  close(fd);
  return ok;
}

std::vector<SWENTRY> SwitchList() {
  ULONG n = WinQuerySwitchList(0, nullptr, 0);
  std::vector<char> raw(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(raw.data());
  n = WinQuerySwitchList(0, block, static_cast<ULONG>(raw.size()));
  return std::vector<SWENTRY>(block->aswentry, block->aswentry + n);
}

void Time(const char* what, int count, const std::function<void()>& fn) {
  const double start = Seconds();
  for (int i = 0; i < count; ++i) fn();
  std::printf("%-50s %9.1f us per call (%d calls)\n", what, (Seconds() - start) * 1e6 / count, count);
}

// Waits up to 30 s for a frame titled Netscape in the switch list.
HWND FindBrowserFrame() {
  for (int i = 0; i < 3000; ++i) {
    for (const SWENTRY& e : SwitchList()) {
      if (std::strncmp(e.swctl.szSwtitle, "Netscape", 8) == 0) return e.swctl.hwnd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  testenv::TempDir temp;  // a private ipc directory, removed at every end
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Started before this process has threads of its own.
  const std::string echoPath = temp.file("echo.sock");
  const pid_t echo = StartEcho(echoPath);
  if (echo < 0) {
    std::printf("window text round trip: the echo process did not start FAIL\n");
    return 1;
  }

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_CHILD;
  sd.PgmName = const_cast<PSZ>(BROWSER_EXE);
  sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(""));
  PID pid = 0, stopped = 0;
  const auto end = [&](int status) {
    if (stopped) kill(static_cast<pid_t>(stopped), SIGKILL);
    if (pid) kill(static_cast<pid_t>(pid), SIGTERM);
    kill(echo, SIGKILL);
    waitpid(echo, nullptr, 0);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return status;
  };
  if (DosStartSession(&sd, nullptr, &pid) != NO_ERROR) return end(1);
  const HWND frame = FindBrowserFrame();
  if (!frame) {
    std::printf("window text round trip: the browser did not show its frame FAIL\n");
    return end(1);
  }

  char text[801];
  const sockaddr_un echoAddr = AddressOf(echoPath);
  const auto ours = [&] {
    const double start = Seconds();
    for (int i = 0; i < kCallsPerRound; ++i) {
      if (WinQueryWindowText(frame, sizeof text, text) == 0) return -1.0;
    }
    return Seconds() - start;
  };
  const auto plain = [&] {
    std::string answer;
    const double start = Seconds();
    for (int i = 0; i < kCallsPerRound; ++i) {
      if (!PlainRoundTrip(echoAddr, &answer)) return -1.0;
    }
    return Seconds() - start;
  };
  std::printf("reading another process's window title, %d calls a round, %d rounds\n", kCallsPerRound, rounds);
  PrintMachineLoad();
  const Comparison result =
      CompareRounds("window text round trip", ours, "plain Unix-socket round trip", plain, rounds, kGoal);

  Time("WinQuerySwitchList (count and fill)", 200, [] { SwitchList(); });
  Time("WinWindowFromID twice (to the URL field)", 500, [&] { WinWindowFromID(WinWindowFromID(frame, 1015), 1016); });
  Time("monitor cycle (find, field, text, title)", 200, [&] {
    HWND found = 0;
    for (const SWENTRY& e : SwitchList()) {
      if (strncasecmp(e.swctl.szSwtitle, "Netscape", 8) == 0) found = e.swctl.hwnd;
    }
    HWND field = WinWindowFromID(WinWindowFromID(found, 1015), 1016);
    WinQueryWindowText(field, sizeof(text), text);
    WinQueryWindowText(found, sizeof(text), text);
  });

  if (DosStartSession(&sd, nullptr, &stopped) != NO_ERROR) return end(1);
  for (int i = 0; i < 3000 && SwitchList().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(static_cast<pid_t>(stopped), SIGSTOP);
  Time("switch list (count, fill), a peer newly stopped", 1, [] { SwitchList(); });
  Time("switch list (count, fill), a peer stopped before", 5, [] { SwitchList(); });
  Time("switch list until the peer is back (SIGCONT)", 1, [&] {
    kill(static_cast<pid_t>(stopped), SIGCONT);
    while (SwitchList().size() < 2) {
    }
  });
  return end(result.pass ? 0 : 1);
}
