// Test isolation: a temporary folder per test for the program directory, the user
// profile and the ipc directory, and a recorder that answers message boxes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pmwin.h"

namespace testenv {

// Creates a fresh temporary folder, points PM_USER_PROFILE and PM_IPC_DIR into it,
// and removes it with everything inside at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for the scope's life and then gives it back its
// old value (or removes it), so that tests run in one process stay independent.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      hadOld_ = true;
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (hadOld_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool hadOld_ = false;
};

// Reads a whole file as bytes; empty when missing.
std::string ReadFile(const std::string& path);
// Writes bytes to a file, creating or truncating it.
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Whether bytes are well-formed UTF-8, as a text editor expects them.
bool IsUtf8(const std::string& bytes);
// Sets a file's times an hour back, as for a file left by an earlier run.
void Backdate(const std::string& path);

// Runs work in a forked child that is killed (SIGKILL) when it reaches its killAt-th
// crash point (PmCrashPoint; 1 is the first, 0 never kills). Returns the number of
// crash points the child passed when it ran to its end, or -1 when a signal killed
// it: the chosen point's, or one that work invited (SIGXFSZ of a size limit).
int RunKilledAtCrashPoint(int killAt, const std::function<void()>& work);

// Waits at most timeout for a child process to end and reaps it; true, with its wait
// status, when it ended. A child that has not ended is described into *evidence
// (each thread's name, state, wait channel and kernel stack, and the stacks gdb
// finds), then killed and reaped, so that a hang fails the test with what the
// child waited on instead of running into ctest's time-out.
bool WaitForChild(pid_t child, std::chrono::milliseconds timeout, int* status, std::string* evidence);

struct RecordedBox {
  HWND owner;
  std::string text;
  std::string caption;
  ULONG style;
};

// Installs the layer's message box hook for its lifetime; every box is recorded
// and answered with `answer`.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(ULONG answer = MBID_OK);
  ~MessageBoxRecorder();
  std::vector<RecordedBox> boxes() const;
  std::vector<std::string> texts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedBox> boxes_;
  PmMessageBoxHook previous_;
};

// The first visible top-level window with the id, waited for up to ten seconds from
// a thread other than the one whose modal loop shows it; 0 when none came. In
// lumivane_test_windows, which every test with windows links.
HWND WaitForTopWindow(USHORT id);

}  // namespace testenv
