// Opens a log window on a generated 100,000-line monthly log, sorted by title,
// until its records are shown and drawn, and times it beside
//   LC_ALL=C sort -f -t $'\x04' -k1,1
// of the same file, the two interleaved over several rounds. Prints both, their
// ratio and the goal (at most 2x), the memory each record takes (goal: under 2 KB),
// and the time to add one recorded page to a jump list window of 1,000 records.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_log.h"
#include "bench_program.h"
#include "list_load.h"
#include "list_window.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "text.h"

namespace {

constexpr long kLines = 100000;
constexpr int kRounds = 7;

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Runs the message loop, as the program's main thread does, until the window's
// load has ended, then draws what the window shows.
void Pump(HAB hab, HWND frame) {
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  for (QMSG m; ListState(client) && ListState(client)->workerThread != 0 && WinGetMsg(hab, &m, 0, 0, 0);)
    WinDispatchMsg(hab, &m);
  WinUpdateWindow(frame);
}

ULONG RecordCount(HWND frame) {
  CNRINFO info{};
  WinSendMsg(WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), kListContainer), CM_QUERYCNRINFO, MPFROMP(&info),
             MPFROMSHORT(sizeof info));
  return info.cRecords;
}

}  // namespace

int main() {
  BenchProgram program(COMPANION_DIR);
  const HAB hab = program.hab();
  RegisterListResources();
  static WindowSlot jumpSlot{0};
  SetJumpListSlot(&jumpSlot);
  JumpSort = 1;  // title, A to Z

  const std::string log = std::string(LogDir) + "/MAR1997.LOG";
  WriteMonthlyLog(log, kLines);
  long memory = 0;
  const auto window = [&] {
    const long before = ResidentBytes();
    const double start = Seconds();
    const HWND frame = OpenLogWindow(log.c_str());
    Pump(hab, frame);
    const double elapsed = Seconds() - start;
    memory = std::max(memory, ResidentBytes() - before);
    const ULONG shown = RecordCount(frame);
    WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
    if (shown != kLines) std::printf("only %lu records shown\n", static_cast<unsigned long>(shown));
    return shown == kLines ? elapsed : -1.0;
  };
  setenv("LC_ALL", "C", 1);
  const auto sort = [&] { return RunSeconds({"sort", "-f", "-t", "\x04", "-k1,1", log}); };
  CompareRounds("log window of 100,000 lines by title", window, "LC_ALL=C sort -f -t $'\\x04' -k1,1", sort, kRounds, 2.0);
  std::printf("memory: %ld bytes per record (goal: under 2,048) %s\n", memory / kLines,
              memory / kLines < 2048 ? "PASS" : "FAIL");

  // Adding one recorded page to a jump list window of 1,000 records.
  ProgramSettings.JumpListMax = 30000;
  FILE* jump = std::fopen(JumpListPath, "wb");
  FILE* source = std::fopen(log.c_str(), "rb");
  char line[1100];
  for (int i = 0; i < 1000 && std::fgets(line, sizeof line, source); ++i) std::fputs(line, jump);
  std::fclose(source);
  std::fclose(jump);
  jumpSlot = OpenJumpList();
  Pump(hab, jumpSlot);
  UrlRecord page{};
  CopyText(page.texts.title, sizeof page.texts.title, "A newly recorded page");
  CopyText(page.texts.url, sizeof page.texts.url, "http://www.example.org/new.html");
  CopyText(page.texts.date, sizeof page.texts.date, "1997/03/01");
  CopyText(page.texts.time, sizeof page.texts.time, "02:05pm");
  std::vector<double> adds;
  for (int i = 0; i < 20; ++i) {
    const double start = Seconds();
    AddJumpListRecord(page);
    adds.push_back(Seconds() - start);
  }
  std::sort(adds.begin(), adds.end());
  std::printf("adding one record to a jump list window of 1,000 records: %.2f ms (median of 20; the monitor's cycle is 1 s)\n",
              adds[adds.size() / 2] * 1000);
  WinSendMsg(WinWindowFromID(jumpSlot, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  return 0;
}
