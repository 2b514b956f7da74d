#include "single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pmwin.h"
#include "test_env.h"

namespace {

// A process that holds the program directory until it is killed; it makes no
// windows, so it cannot be brought forward.
pid_t StartHolder(const std::string& dir) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const char answer = ClaimProgramDirectory(dir.c_str(), 0) == InstanceClaim::kFirst ? '1' : '0';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char answer = 0;
  const bool claimed = read(ready[0], &answer, 1) == 1 && answer == '1';
  close(ready[0]);
  if (!claimed && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

PID LockHolder(const std::string& dir) {
  return PID(std::stol("0" + testenv::ReadFile(dir + "/" + kInstanceLockName)));
}

TEST(SingleInstance, AHeldDirectoryIsRefusedAndADeadHoldersLockDoesNotBlock) {
  testenv::TempDir temp;
  const pid_t holder = StartHolder(temp.path());
  ASSERT_GT(holder, 0);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_EQ(LockHolder(temp.path()), PID(holder));
  // The holder has no toolbar to bring forward: the wait ends, the holder keeps it.
  EXPECT_EQ(ClaimProgramDirectory(temp.path().c_str(), 100), InstanceClaim::kNoAnswer);
  EXPECT_EQ(LockHolder(temp.path()), PID(holder));
  // A holder that dies without a word leaves its lock file behind; the system
  // released the lock itself, so the next start takes the directory at once.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(ClaimProgramDirectory(temp.path().c_str(), 0), InstanceClaim::kFirst);
  EXPECT_EQ(LockHolder(temp.path()), PID(getpid()));
  EXPECT_EQ(ClaimProgramDirectory(temp.path().c_str(), 0), InstanceClaim::kFirst) << "claimed by this process already";
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

TEST(SingleInstance, TheToolbarComesBackFromMinimizedOrHidden) {
  testenv::TempDir temp;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ULONG fcf = FCF_DLGBORDER | FCF_TASKLIST;
  HWND client = 0;
  HWND toolbar = WinCreateStdWindow(HWND_DESKTOP, WS_TOPMOST, &fcf, WC_STATIC, kToolbarTitle, 0, 0, 0, &client);
  ASSERT_NE(toolbar, 0u);
  WinSetWindowPos(toolbar, 0, 100, 100, 200, 40, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  struct Row {
    const char* what;
    ULONG away;
  } rows[] = {{"minimized (Hide toolbar)", SWP_MINIMIZE}, {"hidden", SWP_HIDE}};
  for (const Row& r : rows) {
    WinSetWindowPos(toolbar, 0, 0, 0, 0, 0, r.away);
    EXPECT_TRUE(BringToolbarForward(PID(getpid()))) << r.what;
    SWP swp{};
    WinQueryWindowPos(toolbar, &swp);
    EXPECT_FALSE(swp.fl & SWP_MINIMIZE) << r.what;
    EXPECT_TRUE(WinIsWindowVisible(toolbar)) << r.what;
    EXPECT_EQ(swp.x, 100) << r.what;
  }
  EXPECT_FALSE(BringToolbarForward(PID(getpid() + 100000))) << "no toolbar of that process";
  WinDestroyWindow(toolbar);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
