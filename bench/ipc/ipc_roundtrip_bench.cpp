// Starts netscape.exe in a private ipc directory and times, per call: the switch
// list (one request per process), reading the frame's title, following the path
// to the URL field, and one cycle of what the URL monitor does. Then it stops a
// second browser (SIGSTOP) and times the switch list again: the first look that
// finds it stopped, and the looks after it.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pmdos.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

std::vector<SWENTRY> SwitchList() {
  ULONG n = WinQuerySwitchList(0, nullptr, 0);
  std::vector<char> raw(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(raw.data());
  n = WinQuerySwitchList(0, block, static_cast<ULONG>(raw.size()));
  return std::vector<SWENTRY>(block->aswentry, block->aswentry + n);
}

void Time(const char* what, int count, const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) fn();
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / count;
  std::printf("%-44s %9.1f us per call (%d calls)\n", what, us, count);
}

}  // namespace

int main() {
  testenv::TempDir temp;  // a private ipc directory, removed at every end
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = SSF_RELATED_CHILD;
  sd.PgmName = const_cast<PSZ>(BROWSER_EXE);
  sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(""));
  PID pid = 0;
  if (DosStartSession(&sd, nullptr, &pid) != NO_ERROR) return 1;
  HWND frame = 0;
  for (int i = 0; i < 3000 && !frame; ++i) {
    for (const SWENTRY& e : SwitchList()) {
      if (std::strncmp(e.swctl.szSwtitle, "Netscape", 8) == 0) frame = e.swctl.hwnd;
    }
    if (!frame) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!frame) return 1;

  char text[801];
  Time("WinQuerySwitchList (count and fill)", 500, [] { SwitchList(); });
  Time("WinQueryWindowText of the frame", 2000, [&] { WinQueryWindowText(frame, sizeof(text), text); });
  Time("WinWindowFromID twice (to the URL field)", 1000,
       [&] { WinWindowFromID(WinWindowFromID(frame, 1015), 1016); });
  Time("monitor cycle (find, field, text, title)", 500, [&] {
    HWND found = 0;
    for (const SWENTRY& e : SwitchList()) {
      if (strncasecmp(e.swctl.szSwtitle, "Netscape", 8) == 0) found = e.swctl.hwnd;
    }
    HWND field = WinWindowFromID(WinWindowFromID(found, 1015), 1016);
    WinQueryWindowText(field, sizeof(text), text);
    WinQueryWindowText(found, sizeof(text), text);
  });

  PID stopped = 0;
  if (DosStartSession(&sd, nullptr, &stopped) != NO_ERROR) return 1;
  for (size_t n = SwitchList().size(); n < 2; n = SwitchList().size()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(static_cast<pid_t>(stopped), SIGSTOP);
  Time("switch list (count, fill), a peer newly stopped", 1, [] { SwitchList(); });
  Time("switch list (count, fill), a peer stopped before", 20, [] { SwitchList(); });
  Time("switch list until the peer is back (SIGCONT)", 1, [&] {
    kill(static_cast<pid_t>(stopped), SIGCONT);
    while (SwitchList().size() < 2) {
    }
  });
  kill(static_cast<pid_t>(stopped), SIGTERM);
  kill(static_cast<pid_t>(pid), SIGTERM);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
