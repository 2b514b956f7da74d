// Starting programs: the splitting of the parameter text, the start itself, and
// the end of a related child with its program.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "cmdline.h"
#include "eventually.h"
#include "pmdos.h"
#include "test_env.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsAtBlanksAndGroupsInDoubleQuotes) {
  struct Case {
    const char* text;
    Args args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"-q -t 4", {"-q", "-t", "4"}},
      {"  lead  and\ttrail  ", {"lead", "and", "trail"}},
      {"-q \"http://host/a b.html\"", {"-q", "http://host/a b.html"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"\"unclosed quote stays one", {"unclosed quote stays one"}},
      {"http://host/?q=1&r=2;ls|cat", {"http://host/?q=1&r=2;ls|cat"}},
      // Backslashes count only before a double quote.
      {"C:\\dir\\ x\\y", {"C:\\dir\\", "x\\y"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a \\\"b\\\\\" c", {"a \"b\\", "c"}},
      {"a\\\\\\\"b \"c d\\\\\"", {"a\\\"b", "c d\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(pmipc::SplitCommandLine(c.text), c.args) << "text: " << c.text;
  EXPECT_TRUE(pmipc::SplitCommandLine(nullptr).empty());
}

STARTDATA StartData(const char* program, const char* inputs, USHORT related) {
  STARTDATA sd{};
  sd.Length = 60;
  sd.Related = related;
  sd.FgBg = SSF_FGBG_FORE;
  sd.PgmName = const_cast<PSZ>(program);
  sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(inputs));
  sd.InheritOpt = SSF_INHERTOPT_SHELL;
  sd.PgmControl = SSF_CONTROL_VISIBLE;
  return sd;
}

TEST(DosStartSession, StartsTheProgramWithSplitArgumentsAndNoShell) {
  testenv::TempDir tmp;
  std::string out = tmp.file("args.txt");
  // Shell characters reach the program as they are.
  std::string inputs = out + " -q \"two words\" $HOME;echo`x`";
  STARTDATA sd = StartData(SESSION_PROBE, inputs.c_str(), SSF_RELATED_INDEPENDENT);
  ULONG session = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&sd, &session, &pid), NO_ERROR);
  EXPECT_NE(session, 0u);
  EXPECT_GT(pid, 0u);
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::FileExists(out); }));
  EXPECT_EQ(testenv::ReadFile(out), "-q\ntwo words\n$HOME;echo`x`\n");

  // An environment block replaces ours.
  std::string out2 = tmp.file("env.txt");
  static char env[] = "PROBE_EXTRA=yes\0OTHER=1\0";
  STARTDATA se = StartData(SESSION_PROBE, out2.c_str(), SSF_RELATED_INDEPENDENT);
  se.Environment = reinterpret_cast<PBYTE>(env);
  ASSERT_EQ(DosStartSession(&se, nullptr, nullptr), NO_ERROR);
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::FileExists(out2); }));
  EXPECT_EQ(testenv::ReadFile(out2), "env:yes\n");
}

TEST(DosStartSession, MissingProgramFailsAndNamesItInTheObjectBuffer) {
  testenv::TempDir tmp;
  std::string missing = tmp.file("no-such-browser.exe");
  STARTDATA sd = StartData(missing.c_str(), "x", SSF_RELATED_CHILD);
  char object[100] = "";
  sd.ObjectBuffer = object;
  sd.ObjectBuffLen = sizeof(object);
  EXPECT_EQ(DosStartSession(&sd, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(object), missing);

  STARTDATA none = StartData("", "", SSF_RELATED_CHILD);
  EXPECT_NE(DosStartSession(&none, nullptr, nullptr), NO_ERROR);
}

// A program starts two sessions and ends: the related one ends with it, the
// independent one lives on.
TEST(DosStartSession, RelatedChildEndsWithTheProgramIndependentOneStays) {
  testenv::TempDir tmp;
  // Orphaned grandchildren come to us, so we can see and reap them.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::string relatedPid = tmp.file("related.pid");
  std::string independentPid = tmp.file("independent.pid");
  pid_t program = fork();
  if (program == 0) {
    std::string a = "--wait " + relatedPid, b = "--wait " + independentPid;
    STARTDATA r = StartData(SESSION_PROBE, a.c_str(), SSF_RELATED_CHILD);
    STARTDATA i = StartData(SESSION_PROBE, b.c_str(), SSF_RELATED_INDEPENDENT);
    if (DosStartSession(&r, nullptr, nullptr) != NO_ERROR || DosStartSession(&i, nullptr, nullptr) != NO_ERROR) _exit(2);
    if (!testenv::Eventually([&] { return testenv::FileExists(relatedPid) && testenv::FileExists(independentPid); }))
      _exit(3);
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  pid_t related = std::stoi(testenv::ReadFile(relatedPid));
  pid_t independent = std::stoi(testenv::ReadFile(independentPid));
  // The related child was told to end (it may come to us to be reaped).
  EXPECT_TRUE(testenv::Eventually([&] {
    waitpid(related, nullptr, WNOHANG);
    return kill(related, 0) != 0 && errno == ESRCH;
  }));
  EXPECT_EQ(kill(independent, 0), 0);
  kill(independent, SIGKILL);
  EXPECT_TRUE(testenv::Eventually([&] { return waitpid(independent, nullptr, WNOHANG) == independent; }));
}

// The program that the next test kills: it starts a related child from a thread
// that ends at once, as the browser-start thread does, makes sure that the child
// still runs once that thread is gone, says so in ready and waits. A nonzero
// result names the step that failed.
int StartFromAThreadThatEnds(const std::string& childPid, const std::string& ready) {
  std::atomic<pid_t> starter{0};
  std::atomic<APIRET> rc{ERROR_INVALID_FUNCTION};
  std::thread([&] {
    starter = gettid();
    std::string inputs = "--echo " + childPid;
    STARTDATA sd = StartData(SESSION_PROBE, inputs.c_str(), SSF_RELATED_CHILD);
    rc = DosStartSession(&sd, nullptr, nullptr);
  }).join();
  if (rc != NO_ERROR) return 2;
  // Once the thread has left the kernel's task list, its end has been dealt with,
  // a parent-death signal tied to it included.
  const std::string task = "/proc/self/task/" + std::to_string(starter.load());
  if (!testenv::Eventually([&] { return access(task.c_str(), F_OK) != 0; })) return 3;
  if (!testenv::Eventually([&] { return testenv::FileExists(childPid); })) return 4;
  int fifo = open((childPid + ".fifo").c_str(), O_WRONLY | O_NONBLOCK);
  if (fifo < 0 || write(fifo, "alive\n", 6) != 6) return 5;
  if (!testenv::Eventually([&] { return testenv::ReadFile(childPid + ".echo") == "alive"; })) return 6;
  testenv::WriteFile(ready, "ready");
  for (;;) pause();
}

// A program that is killed takes its related child with it.
TEST(DosStartSession, RelatedChildEndsWhenTheProgramIsKilled) {
  testenv::TempDir tmp;
  // The orphaned child comes to us, so we can see it end and reap it.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string childPid = tmp.file("child.pid"), ready = tmp.file("ready");
  ASSERT_EQ(mkfifo((childPid + ".fifo").c_str(), 0600), 0);
  pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) _exit(StartFromAThreadThatEnds(childPid, ready));
  struct EndChild {
    const std::string& pidFile;
    ~EndChild() {
      if (!testenv::FileExists(pidFile)) return;
      pid_t pid = std::stoi(testenv::ReadFile(pidFile));
      if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } endChild{childPid};

  int status = 0;
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::FileExists(ready) || waitpid(program, &status, WNOHANG) == program; }));
  ASSERT_TRUE(testenv::FileExists(ready)) << "the program failed at step " << WEXITSTATUS(status);
  const pid_t child = std::stoi(testenv::ReadFile(childPid));
  ASSERT_EQ(kill(program, SIGKILL), 0);
  ASSERT_EQ(waitpid(program, nullptr, 0), program);
  // Gone: reaped by us, or by the dying program's own reaper before it died.
  EXPECT_TRUE(testenv::Eventually([&] {
    waitpid(child, nullptr, WNOHANG);
    return kill(child, 0) != 0 && errno == ESRCH;
  }));
}

}  // namespace
