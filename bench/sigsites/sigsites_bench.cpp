// Opens the significant sites window on a totals file of 20,000 sites (a heavy
// year) and a log of 5,000 new accesses, and times it from the open to the sorted
// list (totalling first, as the window does), beside TotalSites alone on the same
// files; the two interleaved over several rounds. Also prints the longest stretch
// the window's thread spent in one message meanwhile: what the user feels as a
// frozen toolbar.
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
#include "site_totals.h"
#include "site_window.h"

namespace {

constexpr int kSites = 20000;
constexpr int kAccesses = 5000;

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  BenchProgram program(COMPANION_DIR);
  const HAB hab = program.hab();
  const std::tm now = QueryLocalTime();

  std::vector<double> window, totals, stall;
  ULONG shown = 0;
  for (int round = 0; round < 5; ++round) {
    WriteFiles(now);
    double start = Seconds();
    TotalSites(nullptr);
    totals.push_back(Seconds() - start);

    WriteFiles(now);
    WindowSlot slot{0};
    start = Seconds();
    const HWND frame = OpenSigSiteWindow(0, &slot);
    stall.push_back(PumpUntilLoaded(hab, frame));
    window.push_back(Seconds() - start);
    shown = RecordCount(frame);
    WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  }
  std::printf("Significant sites: %d sites in the totals, %d new accesses (median of 5, interleaved)\n", kSites,
              kAccesses);
  std::printf("  TotalSites alone             %8.3f s\n", Median(totals));
  std::printf("  command to the sorted list   %8.3f s   (%lu sites shown)\n", Median(window),
              static_cast<unsigned long>(shown));
  std::printf("  longest single message       %8.3f s   (the window's thread stays free for the toolbar)\n",
              Median(stall));
  return 0;
}
