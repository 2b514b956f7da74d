// The URL monitor at rest: the stand-in browser netscape.exe runs as its own
// process on a page of a local HTTP server that does not change, and the program
// itself (copied into a scratch program directory, as installed) watches it once a
// second. Prints the program's CPU per minute (goal: at most 0.3 s) and the CPU the
// browser spends serving the monitor: its CPU while the program watches minus its
// CPU alone, over windows of the same length, the two in turn round by round.
//
//   monitor_rest_bench [SECONDS] [ROUNDS] [BRIDGE]   default 6 s windows, 3 rounds
//
// BRIDGE "firefox" or "chromium" watches that bridge (headless, with its real
// browser) instead of netscape.exe: the settings name it as the Navigator, and
// "browser" below is the bridge's own process.
//
// Each window runs at the program's real pace and is scaled to a minute; the
// program is started anew for each watched window and measured once its start-up
// work (the page recorded, the earlier visits totalled) is done.
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"
#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "settings.h"
#include "text.h"

namespace {

constexpr double kGoal = 0.3;  // the program's CPU seconds per minute at rest

// CPU seconds a process has used so far, all its threads together (also those
// that ended), to the nanosecond; negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  clockid_t clock = 0;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1.0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

testenv::RunResult Pmctl(const std::vector<std::string>& args) {
  return testenv::Run(testenv::DistPath("pmctl"), args);
}

bool WaitForWindow(const std::string& titlePrefix) {
  return Pmctl({"wait", "title:" + titlePrefix, "--timeout", "30"}).status == 0;
}

// Seconds per minute of the CPU the processes use during one window; a negative
// value for a process that could not be read or ended meanwhile.
std::vector<double> CpuPerMinute(const std::vector<pid_t>& pids, double seconds) {
  std::vector<double> before;
  for (pid_t pid : pids) before.push_back(ProcessCpuSeconds(pid));
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  std::vector<double> used;
  for (size_t i = 0; i < pids.size(); ++i) {
    const double after = ProcessCpuSeconds(pids[i]);
    const bool running = waitpid(pids[i], nullptr, WNOHANG) == 0;
    used.push_back(before[i] >= 0 && after >= 0 && running ? (after - before[i]) * 60.0 / seconds : -1.0);
  }
  return used;
}

void PrintStats(const char* what, const std::vector<double>& samples) {
  const RoundStats stats = StatsOf(samples);
  std::printf("  %-28s min %.3f s  median %.3f s CPU per minute\n", what, stats.min, stats.median);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 && std::atof(argv[1]) > 0 ? std::atof(argv[1]) : 6.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string bridge = argc > 3 ? argv[3] : "";
  if (!bridge.empty() && bridge != "firefox" && bridge != "chromium") {
    std::printf("monitor at rest: BRIDGE is firefox or chromium FAIL\n");
    return 1;
  }
  // The window list title that finds the browser, and how it is started.
  const std::string family = bridge.empty() ? "Netscape" : bridge == "firefox" ? "Firefox" : "Chromium";
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LUMIVANE_DIST_DIR", LUMIVANE_DIST_DIR, 0);
  testenv::TempDir temp;  // program directory, profile and ipc directory
  const std::string runtime = temp.file("runtime");
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string dir = temp.file("prog");
  if (!e2e::MakeProgramDirectory(dir)) {
    std::printf("monitor at rest: no program directory could be made FAIL\n");
    return 1;
  }
  mkdir((dir + "/log").c_str(), 0700);

  testenv::LocalHttpServer server;
  server.Route("/rest", e2e::TitledPage("Resting Page"));
  if (!bridge.empty()) {
    SetDefaultSettings(&ProgramSettings);
    CopyText(ProgramSettings.Navigator.TasklistStr, sizeof ProgramSettings.Navigator.TasklistStr, family.c_str());
    if (WriteSettings(&ProgramSettings) != 1) {
      std::printf("monitor at rest: the settings could not be written FAIL\n");
      return 1;
    }
  }
  testenv::Background browser(bridge.empty() ? dir + "/netscape.exe" : testenv::DistPath(bridge + "-bridge"),
                              bridge.empty() ? std::vector<std::string>{server.Url("/rest")}
                                             : std::vector<std::string>{"--headless", server.Url("/rest")});
  if (!WaitForWindow(family)) {
    std::printf("monitor at rest: the browser did not show its window FAIL\n");
    return 1;
  }

  std::printf("monitor at rest: %.0f s windows scaled to a minute, %d rounds, the browser (%s) alone and watched in turn\n",
              seconds, rounds, bridge.empty() ? "netscape.exe" : (bridge + "-bridge").c_str());
  PrintMachineLoad();
  std::vector<double> program, alone, watched, serving;
  for (int round = 0; round < rounds; ++round) {
    double aloneNow = -1, watchedNow = -1;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (round % 2 == 0)) {
        aloneNow = CpuPerMinute({browser.pid()}, seconds)[0];
        if (aloneNow < 0) {
          std::printf("monitor at rest: the browser ended FAIL\n");
          return 1;
        }
        continue;
      }
      // An access of an earlier run, which the program totals shortly after its
      // start: once the file is gone, the start-up work is over.
      testenv::WriteFile(dir + "/log/sigsites.log", "03/01/97\x04" "02:05pm\x04old.example\x04\r\n");
      testenv::Background lumivane(dir + "/lumivane", {}, dir);
      const bool settled =
          WaitForWindow("Quorrin Lumivane") &&
          testenv::Eventually([&] { return !testenv::FileExists(dir + "/log/sigsites.log"); }) &&
          testenv::Eventually([&] { return e2e::CountLines(testenv::ReadFile(dir + "/log/MAINLOG.FIL")) >= 1; });
      if (!settled) {
        std::printf("monitor at rest: the program did not start and record the page FAIL\n");
        return 1;
      }
      const std::vector<double> used = CpuPerMinute({lumivane.pid(), browser.pid()}, seconds);
      if (used[0] < 0 || used[1] < 0) {
        std::printf("monitor at rest: the program or the browser ended while measured FAIL\n");
        return 1;
      }
      program.push_back(used[0]);
      watchedNow = used[1];
      lumivane.End();
    }
    alone.push_back(aloneNow);
    watched.push_back(watchedNow);
    serving.push_back(watchedNow - aloneNow);
  }
  PrintStats("Lumivane", program);
  PrintStats("browser alone", alone);
  PrintStats("browser watched", watched);
  PrintStats("browser serving the monitor", serving);
  const RoundStats ours = StatsOf(program), served = StatsOf(serving);
  const bool pass = ours.median <= kGoal;
  std::printf(
      "monitor at rest: Lumivane min %.3f s median %.3f s | browser serving it min %.3f s median %.3f s | CPU per "
      "minute (goal: Lumivane <= %.2f) %s\n",
      ours.min, ours.median, served.min, served.median, kGoal, pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
