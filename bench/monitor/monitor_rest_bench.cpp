// The URL monitor at rest: a browser window is open and shows one page that does
// not change. Prints the CPU time the process takes per minute while the monitor
// looks at the browser once a second (the goal is under 0.3 s per minute).
//
//   monitor_rest_bench [SECONDS]        default 60
//
// The browser window lives in this process, with the Navigator layout; every call
// of the monitor on it goes through the main thread, as it does for a browser of
// another process.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "current_page.h"
#include "pmdos.h"
#include "pmwin.h"
#include "program_paths.h"
#include "settings.h"
#include "url_monitor.h"

namespace {

HMQ mainQueue = 0;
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
  DosSleep(measureSeconds * 1000);
  endCpu = CpuSeconds();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) measureSeconds = static_cast<ULONG>(std::atoi(argv[1]));
  if (measureSeconds == 0) measureSeconds = 60;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  char dir[] = "/tmp/monitor_bench_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string programDir = std::string(dir) + "/lumivane";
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
  MakeNavigator(hab);
  StartUrlMonitor();
  TID timer = 0;
  DosCreateThread(&timer, Timer, 0, CREATE_READY, 61440);

  QMSG msg;
  while (WinGetMsg(hab, &msg, 0, 0, 0)) WinDispatchMsg(hab, &msg);

  double used = endCpu - startCpu;
  std::printf("monitor at rest: %.3f s CPU in %lu s, %.3f s per minute (goal < 0.3)\n", used,
              static_cast<unsigned long>(measureSeconds), used * 60.0 / measureSeconds);
  std::printf("recorded: %s\n", GetCurrentPage().title);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::fflush(stdout);
  // The monitor runs for the program's life: end without running destructors
  // under it.
  _exit(0);
}
