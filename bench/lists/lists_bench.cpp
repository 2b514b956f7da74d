// Opens a log window on a generated 100,000-line monthly log, sorted by title,
// until its records are shown, and times it beside
//   LC_ALL=C sort -f -t $'\x04' -k1,1
// of the same file, the two interleaved over several rounds. Prints both, their
// ratio and the goal (at most 2x), the memory each record takes, and the time to
// add one recorded page to a jump list window of 1,000 records.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_program.h"
#include "list_load.h"
#include "list_window.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "text.h"

namespace {

constexpr long kLines = 100000;

const char* const kWords[] = {"Weather",  "News",    "Forum",   "Release", "Notes",   "Guide",   "Recipes", "Travel",
                              "Photos",   "Archive", "Support", "Download", "Museum", "Library", "Garden",  "Music",
                              "Football", "Science", "History", "Maps",    "Review",  "Blog",    "Shop",    "Weekly"};
const char* const kHosts[] = {"www.example.org", "news.example.com", "forum.example.net", "docs.example.io",
                              "shop.example.co.uk", "museum.example.de", "www.example.fr", "blog.example.jp"};

void WriteLog(const char* path) {
  FILE* log = std::fopen(path, "wb");
  unsigned seed = 4711;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (long i = 0; i < kLines; ++i) {
    std::string title;
    const unsigned words = 2 + next() % 6;
    for (unsigned w = 0; w < words; ++w) {
      std::string word = kWords[next() % 24];
      if (next() % 3 == 0) word[0] = static_cast<char>(word[0] - 'A' + 'a');
      title += (w ? " " : "") + word;
    }
    title += " - " + std::to_string(next() % 10000);
    std::string url = "http://" + std::string(kHosts[next() % 8]) + "/" + std::to_string(next() % 100000) + "/" +
                      kWords[next() % 24] + "/page" + std::to_string(i) + ".html?id=" + std::to_string(next());
    std::fprintf(log, "%s \x04 %s \x04 1997/%02ld/%02ld \x04 %02ld:%02ld%s \x04\r\n", title.c_str(), url.c_str(),
                 i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 60, i % 2 ? "am" : "pm");
  }
  std::fclose(log);
}

double SortSeconds(const std::string& file) {
  const std::string command = "LC_ALL=C sort -f -t \"$(printf '\\004')\" -k1,1 '" + file + "' > /dev/null";
  const double start = Seconds();
  const int rc = std::system(command.c_str());
  const double elapsed = Seconds() - start;
  return rc == 0 ? elapsed : -1.0;
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

void Pump(HAB hab, HWND frame) {
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  for (;;) {
    ListWindowState* state = ListState(client);
    if (state && state->workerThread == 0) return;
    QMSG m;
    if (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &m);
  }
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
  WriteLog(log.c_str());
  std::vector<double> window, sort;
  long memory = 0;
  for (int round = 0; round < 5; ++round) {
    const double s = SortSeconds(log);
    const long before = ResidentBytes();
    const double start = Seconds();
    const HWND frame = OpenLogWindow(log.c_str());
    Pump(hab, frame);
    window.push_back(Seconds() - start);
    sort.push_back(s);
    if (RecordCount(frame) != kLines) std::printf("only %lu records shown\n", static_cast<unsigned long>(RecordCount(frame)));
    memory = std::max(memory, ResidentBytes() - before);
    WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
  }
  std::sort(window.begin(), window.end());
  std::sort(sort.begin(), sort.end());
  const double w = window[window.size() / 2], r = sort[sort.size() / 2];
  std::printf("100,000-line log opened and sorted by title (median of 5, interleaved)\n");
  std::printf("  log window      %8.3f s\n", w);
  std::printf("  sort -f -k1,1   %8.3f s\n", r);
  std::printf("  ratio           %8.2f x   (goal: at most 2x)  %s\n", w / r, w / r <= 2.0 ? "met" : "NOT met");
  std::printf("  memory          %8.0f bytes per record (goal: under 2,048)  %s\n",
              static_cast<double>(memory) / kLines, memory / kLines < 2048 ? "met" : "NOT met");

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
