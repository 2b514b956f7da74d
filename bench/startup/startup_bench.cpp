// Start-up to a painted toolbar, beside a bare Qt window started as its own small
// program: each is started as a fresh process and timed from the spawn to its
// "visible" line, the two in turn over several rounds.
//   startup_bench [ROUNDS]        default 25
// The program runs from a scratch program directory with its own profile and ipc
// directory, with the stand-in browser netscape.exe running as its own process, so
// that its browser search finds a browser as it usually does; windows are offscreen
// unless a display is set.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "process_runner.h"
#include "test_env.h"

namespace {

// The program's start-up is a profile, a message queue, resources, the browser
// search and a dialog of some twenty controls: twice a bare window is its budget.
constexpr double kGoal = 2.0;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path here = std::filesystem::path(argv[0]).parent_path();
  const std::string probe = (here / "startup_probe").string();
  const std::string bare = (here / "bare_window").string();
  testenv::TempDir dir;  // the program directory, profile and ipc directory
  std::filesystem::create_directories(dir.file("runtime"));
  std::filesystem::permissions(dir.file("runtime"), std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", dir.file("runtime").c_str(), 1);
  setenv("HELP", LUMIVANE_DIST_DIR, 1);
  setenv("LUMIVANE_DIST_DIR", LUMIVANE_DIST_DIR, 0);
  testenv::Background browser(testenv::DistPath("netscape.exe"), {});
  if (testenv::Run(testenv::DistPath("pmctl"), {"wait", "title:Netscape", "--timeout", "30"}).status != 0) {
    std::printf("start-up: the browser did not show its window FAIL\n");
    return 1;
  }

  // One run of each first, with its errors shown: a failing start, or one that
  // found no browser, says so, and the file cache is warm for both.
  if (SecondsToLine({probe, dir.path()}, "visible", true) < 0 || SecondsToLine({bare}, "visible", true) < 0) {
    std::printf("start-up: a program did not show its window FAIL\n");
    return 1;
  }
  std::printf("start-up to a painted toolbar, %d rounds (platform %s)\n", rounds,
              std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "display");
  PrintMachineLoad();
  const Comparison result = CompareRounds(
      "start-up", [&] { return SecondsToLine({probe, dir.path()}, "visible"); }, "bare Qt window",
      [&] { return SecondsToLine({bare}, "visible"); }, rounds, kGoal);
  return result.pass ? 0 : 1;
}
