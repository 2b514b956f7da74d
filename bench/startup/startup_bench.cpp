// Start-up to a visible toolbar, against the start-up of a bare window of the layer
// on the same machine: each is started as a fresh process, timed from the spawn to
// its "visible" line, several times in turn; the medians and their ratio are printed.
//   startup_bench [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from the spawn of the probe to its "visible" line; -1 on failure.
double TimeStart(const std::string& probe, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(probe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  const auto end = std::chrono::steady_clock::now();
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (line != "visible") return -1;
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string probe = (std::filesystem::path(argv[0]).parent_path() / "startup_probe").string();
  const std::string dir = (std::filesystem::temp_directory_path() / "lumivane-startup-bench").string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  setenv("PM_USER_PROFILE", (dir + "/user.ini").c_str(), 1);
  setenv("PM_IPC_DIR", (dir + "/ipc").c_str(), 1);
  setenv("HELP", LUMIVANE_DIST_DIR, 1);

  std::vector<double> toolbar, bare;
  TimeStart(probe, {"bare"});  // warms the file cache for both
  for (int i = 0; i < runs; ++i) {
    const double b = TimeStart(probe, {"bare"});
    const double t = TimeStart(probe, {"toolbar", dir});
    if (b < 0 || t < 0) {
      std::fprintf(stderr, "startup_bench: a probe did not show its window\n");
      return 1;
    }
    bare.push_back(b);
    toolbar.push_back(t);
  }
  const double mb = Median(bare), mt = Median(toolbar);
  std::printf("platform: %s\n", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "display");
  std::printf("bare window:  median %.1f ms over %d runs\n", mb, runs);
  std::printf("toolbar:      median %.1f ms over %d runs\n", mt, runs);
  std::printf("ratio toolbar / bare: %.2f\n", mb > 0 ? mt / mb : 0.0);
  std::filesystem::remove_all(dir);
  return 0;
}
