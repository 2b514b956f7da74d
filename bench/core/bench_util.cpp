#include "bench_util.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "program_paths.h"

BenchProgramDir::BenchProgramDir() {
  char tooLong[512];
  SetProgramPaths(temp_.file("lumivane").c_str(), tooLong, sizeof tooLong);
  mkdir(LogDir, 0777);
}

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double AwkSeconds(const std::string& file) {
  return RunSeconds({"awk", "-F\\004", "{n[$3]++} END {for (s in n) print s, n[s]}", file});
}

double RunSeconds(const std::vector<std::string>& argv, const std::string& stdinFile, const std::string& stdoutFile) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY, 0);
  if (stdoutFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  extern char** environ;
  const double start = Seconds();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1.0;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double elapsed = Seconds() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1.0;
}

double SecondsToLine(const std::vector<std::string>& argv, const std::string& line, bool showErrors) {
  int out[2];
  if (pipe(out) != 0) return -1.0;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  if (!showErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  extern char** environ;
  const double start = Seconds();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1.0;
  }
  std::string first;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
  const double elapsed = Seconds() - start;
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return first == line && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1.0;
}

void PrintMachineLoad() {
  double loads[3] = {-1, -1, -1};
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf %lf %lf", &loads[0], &loads[1], &loads[2]) != 3) loads[0] = -1;
    std::fclose(file);
  }
  std::printf("machine load: %.2f %.2f %.2f on %ld cores\n", loads[0], loads[1], loads[2], sysconf(_SC_NPROCESSORS_ONLN));
  std::fflush(stdout);
}

RoundStats StatsOf(std::vector<double> samples) {
  RoundStats stats;
  if (samples.empty()) return stats;
  std::sort(samples.begin(), samples.end());
  stats.min = samples.front();
  const size_t middle = samples.size() / 2;
  stats.median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
  return stats;
}

Comparison CompareRounds(const std::string& name, const TimedRun& ours, const std::string& anchorName,
                         const TimedRun& anchor, int rounds, double goal) {
  std::vector<double> oursTimes, anchorTimes;
  bool failed = false;
  for (int round = 0; round < rounds && !failed; ++round) {
    const bool oursFirst = round % 2 == 0;
    const double first = oursFirst ? ours() : anchor();
    const double second = oursFirst ? anchor() : ours();
    const double oursTime = oursFirst ? first : second;
    const double anchorTime = oursFirst ? second : first;
    if (oursTime < 0 || anchorTime < 0) failed = true;
    oursTimes.push_back(oursTime);
    anchorTimes.push_back(anchorTime);
  }
  Comparison result;
  if (failed) {
    std::printf("%s: could not run (ours %.4f s, %s %.4f s) FAIL\n", name.c_str(), oursTimes.back(),
                anchorName.c_str(), anchorTimes.back());
    std::fflush(stdout);
    return result;
  }
  result.ours = StatsOf(oursTimes);
  result.anchor = StatsOf(anchorTimes);
  result.ratio = result.anchor.median > 0 ? result.ours.median / result.anchor.median : -1.0;
  result.pass = result.ratio >= 0 && result.ratio <= goal;
  std::printf("%s: ours min %.4f s median %.4f s | %s min %.4f s median %.4f s | ratio %.2f (goal <= %.2f) %s\n",
              name.c_str(), result.ours.min, result.ours.median, anchorName.c_str(), result.anchor.min,
              result.anchor.median, result.ratio, goal, result.pass ? "PASS" : "FAIL");
  std::fflush(stdout);
  return result;
}
