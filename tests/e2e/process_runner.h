// Starting programs of the program directory for end-to-end tests, without a shell.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "eventually.h"

extern char** environ;

namespace testenv {

inline std::string DistPath(const std::string& name) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  return std::string(dist ? dist : ".") + "/" + name;
}

struct RunResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs a program to its end and collects what it writes.
inline RunResult Run(const std::string& program, const std::vector<std::string>& args) {
  RunResult r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    return r;
  }
  auto drain = [](int fd, std::string* to) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0) to->append(buf, static_cast<size_t>(n));
    close(fd);
  };
  drain(out[0], &r.out);
  drain(err[0], &r.err);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A program that runs beside the test and is ended with it; started in directory
// when one is given, as a program object starts its program.
class Background {
 public:
  Background(const std::string& program, const std::vector<std::string>& args, const std::string& directory = "") {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&fa, directory.c_str());
    if (posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  // SIGTERM asks for the orderly end; a program that has not ended after 30
  // seconds is killed, so that a test that fails does not hang.
  ~Background() { End(); }
  // Ends the program now, as the destructor does; true when it ended on SIGTERM.
  bool End() {
    if (pid_ <= 0) return false;
    pid_t pid = pid_;
    pid_ = -1;
    kill(pid, SIGTERM);
    if (Eventually([pid] {
          pid_t ended = waitpid(pid, nullptr, WNOHANG);
          return ended == pid || ended < 0;
        }))
      return true;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  pid_t pid() const { return pid_; }

  // Waits at most seconds for the program to end and reaps it: its exit status,
  // -1 when it ended by a signal, -2 when it has not ended (it is then ended
  // with the test).
  int WaitForExit(int seconds) {
    int status = 0;
    if (pid_ <= 0 || !Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(seconds)))
      return -2;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace testenv
