// The URL monitor at rest: a browser window is open and shows one page that does
// not change. Prints the CPU time the process takes per minute while the monitor
// looks at the browser once a second (the goal is under 0.3 s per minute).
//
//   monitor_rest_bench [SECONDS] [--netscape]        default 60
//
// Without --netscape the browser window lives in this process, with the Navigator
// layout, and every call of the monitor on it goes through the main thread. With
// --netscape the stand-in browser netscape.exe beside this program runs as its own
// process, showing a local file, and every call crosses to it; its own CPU time
// is printed too.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "current_page.h"
#include "pmdos.h"
#include "pmwin.h"
#include "program_paths.h"
#include "settings.h"
#include "test_env.h"
#include "url_monitor.h"

extern char** environ;

namespace {

HMQ mainQueue = 0;
pid_t browserPid = -1;

// CPU seconds of another process (user and system, from /proc).
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  unsigned long user = 0, system = 0;
  if (std::sscanf(text.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
    return 0;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
double browserStart = 0;
double browserEnd = 0;
ULONG measureSeconds = 60;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double startCpu = 0;
double endCpu = 0;

// Lets the first page be recorded, measures, then ends the message loop.
void Timer(ULONG) {
  DosSleep(3000);
  startCpu = CpuSeconds();
  if (browserPid > 0) browserStart = ProcessCpuSeconds(browserPid);
  DosSleep(measureSeconds * 1000);
  endCpu = CpuSeconds();
  if (browserPid > 0) browserEnd = ProcessCpuSeconds(browserPid);
  WinPostQueueMsg(mainQueue, WM_QUIT, MPVOID, MPVOID);
}

HWND MakeNavigator(HAB hab) {
  WinRegisterClass(hab, "BenchBrowserClient", WinDefWindowProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_TASKLIST;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "BenchBrowserClient", "Netscape - [Resting Page]", 0,
                                  NULLHANDLE, 1, &client);
  HWND box = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE, 0, 0, 400, 30, frame, HWND_TOP, 1015, nullptr, nullptr);
  HWND field = WinCreateWindow(box, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 300, 20, box, HWND_TOP, 1016, nullptr, nullptr);
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
  WinSetWindowText(field, "http://example.com/a/page/that/stays/open.html");
  return frame;
}

// Starts netscape.exe from this program's directory on a page of a local file.
bool StartNetscape(const std::string& pageFile) {
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return false;
  self[length] = '\0';
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  // The benchmark is built beside the tests; the browser lives in the program directory.
  std::string program = std::string(std::getenv("LUMIVANE_DIST_DIR") ? std::getenv("LUMIVANE_DIST_DIR") : (dir + "/../../dist")) + "/netscape.exe";
  std::string page = "file://" + pageFile;
  char* argv[] = {program.data(), page.data(), nullptr};
  return posix_spawn(&browserPid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool netscape = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--netscape")
      netscape = true;
    else
      measureSeconds = static_cast<ULONG>(std::atoi(argv[i]));
  }
  if (measureSeconds == 0) measureSeconds = 60;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // Program directory and ipc directory in one private folder; the end below
  // skips destructors, so it removes the folder itself.
  testenv::TempDir temp;
  const std::string& dir = temp.path();
  std::string programDir = dir + "/lumivane";
  mkdir(programDir.c_str(), 0700);
  mkdir((programDir + "/log").c_str(), 0700);
  char tooLong[kProgramPathSize + 8];
  if (!SetProgramPaths((programDir + "/lumivane").c_str(), tooLong, sizeof tooLong)) return 1;
  SetDefaultSettings(&ProgramSettings);
  ProgramSettings.Record = 1;
  ProgramSettings.RecordLog = 1;
  ProgramSettings.SaveSigSites = 1;
  UpdateBrowserShortName();

  HAB hab = WinInitialize(0);
  mainQueue = WinCreateMsgQueue(hab, 0);
  if (netscape) {
    std::string pageFile = dir + "/page.html";
    FILE* page = std::fopen(pageFile.c_str(), "w");
    if (!page) return 1;
    std::fputs("<html><head><title>Resting Page</title></head><body>A page that stays open.</body></html>", page);
    std::fclose(page);
    if (!StartNetscape(pageFile)) {
      std::fprintf(stderr, "netscape.exe could not be started\n");
      return 1;
    }
  } else {
    MakeNavigator(hab);
  }
  StartUrlMonitor();
  TID timer = 0;
  DosCreateThread(&timer, Timer, 0, CREATE_READY, 61440);

  QMSG msg;
  while (WinGetMsg(hab, &msg, 0, 0, 0)) WinDispatchMsg(hab, &msg);

  double used = endCpu - startCpu;
  std::printf("monitor at rest: %.3f s CPU in %lu s, %.3f s per minute (goal < 0.3)\n", used,
              static_cast<unsigned long>(measureSeconds), used * 60.0 / measureSeconds);
  if (browserPid > 0) {
    double browserUsed = browserEnd - browserStart;
    std::printf("browser process: %.3f s CPU in %lu s, %.3f s per minute\n", browserUsed,
                static_cast<unsigned long>(measureSeconds), browserUsed * 60.0 / measureSeconds);
    kill(browserPid, SIGTERM);
    waitpid(browserPid, nullptr, 0);
  }
  // A local file is never recorded; the page of this process's own window is.
  if (!netscape) std::printf("recorded: %s\n", GetCurrentPage().title);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::fflush(stdout);
  // The monitor runs for the program's life: end without running destructors
  // under it.
  _exit(0);
}
