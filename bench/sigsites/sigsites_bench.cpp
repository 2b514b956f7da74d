// Opens the significant sites window on a totals file of 20,000 sites (a heavy
// year) and a log of 5,000 new accesses, and times it from the open to the sorted
// list (totalling first, as the window does), beside awk totalling the same files
// and sort(1) ordering the result; the two in turn over several rounds. Also
// prints the longest a message posted to the window waited meanwhile: what the
// user feels as a frozen toolbar.
//   sigsites_bench [ROUNDS]       default 7
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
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

// Runs the window's messages as the program's loop does, waiting in WinGetMsg
// (a loop that spun would take a core from the load thread on a busy machine),
// until its load thread is done. Meanwhile a watcher posts the window a ping
// whenever the last one has been answered; returns the longest a ping waited in
// the queue: how long the window's thread was kept from its messages. Once the
// load thread has ended, the watcher posts WM_NULL so that the wait does not
// outlast it.
double PumpUntilLoaded(HAB hab, HWND frame) {
  constexpr ULONG kPing = WM_USER + 0x7B00;
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  auto* state = static_cast<SigSiteWindowState*>(WinQueryWindowPtr(client, QWL_USER));
  if (!state) return 0;
  std::atomic<bool> done{false}, pinging{false};
  std::atomic<double> pingedAt{0};
  std::thread watcher([&] {
    while (state->loadThread != 0) {
      if (!pinging.exchange(true)) {
        pingedAt = Seconds();
        WinPostMsg(client, kPing, MPVOID, MPVOID);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    done = true;
    WinPostMsg(client, WM_NULL, MPVOID, MPVOID);
  });
  double longest = 0;
  QMSG m;
  while (!done && WinGetMsg(hab, &m, 0, 0, 0)) {
    if (m.hwnd == client && m.msg == kPing) {
      longest = std::max(longest, Seconds() - pingedAt);
      pinging = false;
      continue;
    }
    WinDispatchMsg(hab, &m);
  }
  watcher.join();
  return longest;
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
  std::printf("%lu sites shown; longest wait of a message posted to the window: median %.4f s (its thread stays "
              "free for the toolbar)\n",
              static_cast<unsigned long>(shown), StatsOf(stalls).median);
  if (shown != kSites) std::printf("significant sites window: %lu sites shown, not %d FAIL\n",
                                   static_cast<unsigned long>(shown), kSites);
  return result.pass && shown == kSites ? 0 : 1;
}
