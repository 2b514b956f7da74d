// Opens the significant sites window on a totals file of 20,000 sites (a heavy
// year) and a log of 5,000 new accesses, and times it from the open to the sorted
// list (totalling first, as the window does), beside awk totalling the same files
// and sort(1) ordering the result; the two in turn over several rounds. Also
// prints the longest stretch the window's thread spent in one message meanwhile:
// what the user feels as a frozen toolbar.
//   sigsites_bench [ROUNDS]       default 7
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench_program.h"
#include "clock.h"
#include "program_paths.h"
#include "program_state.h"
#include "site_window.h"
#include "test_env.h"

namespace {

constexpr int kSites = 20000;
constexpr int kAccesses = 5000;
// The window does what awk and sort do (total both files per site, order by
// count) and puts 20,000 records into a container besides, sending them across
// from its load thread: twice the two text tools is its budget.
constexpr double kGoal = 2.0;

std::string Date(const std::tm& now, int daysBack) {
  std::tm t = now;
  t.tm_mday -= daysBack;
  std::mktime(&t);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year % 100 + 100) % 100);
  return text;
}

std::string Site(int i) { return "www.site" + std::to_string(i * 7919 % 100003) + ".example.com"; }

// Fresh files for one run: the totals in an arbitrary order, and the new accesses.
void WriteFiles(const std::tm& now) {
  FILE* totals = std::fopen(SigSitesTotPath, "wb");
  for (int i = 0; i < kSites; ++i)
    std::fprintf(totals, "%s\x04%02d:%02d%s\x04%s\x04%d\x04\r\n", Date(now, i % 80).c_str(), i % 12 + 1, i % 60,
                 i % 2 ? "am" : "pm", Site(i).c_str(), 1 + i * 31 % 997);
  std::fclose(totals);
  FILE* log = std::fopen(SigSitesLogPath, "wb");
  for (int i = 0; i < kAccesses; ++i)
    std::fprintf(log, "%s\x04%02d:%02dam\x04%s\x04\r\n", Date(now, 0).c_str(), i % 12 + 1, i % 60,
                 Site(i * 3 % (kSites + 500)).c_str());
  std::fclose(log);
}

ULONG RecordCount(HWND frame) {
  CNRINFO info{};
  WinSendMsg(WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), kListContainer), CM_QUERYCNRINFO, MPFROMP(&info),
             MPFROMSHORT(sizeof info));
  return info.cRecords;
}

// Runs the window's messages until its load thread is done; returns the longest
// single dispatch.
double PumpUntilLoaded(HAB hab, HWND frame) {
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  double longest = 0;
  for (;;) {
    auto* state = static_cast<SigSiteWindowState*>(WinQueryWindowPtr(client, QWL_USER));
    if (!state || state->loadThread == 0) return longest;
    QMSG m;
    const double start = Seconds();
    if (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &m);
    longest = std::max(longest, Seconds() - start);
  }
}

// The anchor: awk totals the same two files per site (the count, and the date and
// time last seen), and sort(1) orders the result by count as the window shows it;
// both run directly, one after the other, writing to files.
double AwkAndSortSeconds(const std::string& dir) {
  const std::string merged = dir + "/merged", sorted = dir + "/sorted";
  const double awk = RunSeconds({"awk", "-F\\004",
                                 "NF >= 5 {n[$3] += $4} NF < 5 {n[$3]++} {d[$3] = $1; t[$3] = $2} "
                                 "END {for (s in n) printf \"%s\\004%s\\004%s\\004%d\\004\\r\\n\", d[s], t[s], s, n[s]}",
                                 SigSitesTotPath, SigSitesLogPath},
                                "", merged);
  if (awk < 0) return -1.0;
  const double sort = RunSeconds({"env", "LC_ALL=C", "sort", "-t", "\x04", "-k4,4nr", merged}, "", sorted);
  return sort < 0 ? -1.0 : awk + sort;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  BenchProgram program(COMPANION_DIR);
  const HAB hab = program.hab();
  const std::tm now = QueryLocalTime();
  testenv::TempDir scratch;

  std::vector<double> stalls;
  ULONG shown = 0;
  const auto window = [&] {
    WriteFiles(now);
    WindowSlot slot{0};
    const double start = Seconds();
    const HWND frame = OpenSigSiteWindow(0, &slot);
    stalls.push_back(PumpUntilLoaded(hab, frame));
    const double elapsed = Seconds() - start;
    shown = RecordCount(frame);
    WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
    return elapsed;
  };
  const auto anchor = [&] {
    WriteFiles(now);
    return AwkAndSortSeconds(scratch.path());
  };
  std::printf("significant sites window: %d sites in the totals, %d new accesses, %d rounds\n", kSites, kAccesses,
              rounds);
  PrintMachineLoad();
  const Comparison result = CompareRounds("significant sites window", window, "awk totals + sort", anchor, rounds, kGoal);
  std::printf("%lu sites shown; longest single message of the window's thread: median %.4f s (it stays free for "
              "the toolbar)\n",
              static_cast<unsigned long>(shown), StatsOf(stalls).median);
  if (shown != kSites) std::printf("significant sites window: %lu sites shown, not %d FAIL\n",
                                   static_cast<unsigned long>(shown), kSites);
  return result.pass && shown == kSites ? 0 : 1;
}
