// Time and memory of a container with 100,000 list records of 1,596 extra bytes:
// allocated, filled, inserted, sorted by a text column and shown.
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <QWidget>

#include "pmwin.h"
#include "win_internal.h"

namespace {

// The list record layout: texts after the header, then pointers to them.
struct ListRecord {
  RECORDCORE core;
  char title[151];
  char url[801];
  char date[11];
  char time[10];
  char userId[31];
  char password[32];
  PSZ titlePtr, urlPtr, datePtr, timePtr;
  ULONG reserved;
  ULONG number;
  ULONG dateKey;
};
constexpr ULONG kExtra = 1596;
static_assert(sizeof(ListRecord) - sizeof(RECORDCORE) <= kExtra);

SHORT byTitle(PRECORDCORE a, PRECORDCORE b, PVOID) {
  int c = strcasecmp(reinterpret_cast<ListRecord*>(a)->title, reinterpret_cast<ListRecord*>(b)->title);
  return static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

long rssKb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f != nullptr) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}


}  // namespace

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  const ULONG count = argc > 1 ? static_cast<ULONG>(std::atol(argv[1])) : 100000;
  long before = rssKb();
  auto start = std::chrono::steady_clock::now();
  auto lap = start;
  auto stamp = [&](const char* what) {
    auto now = std::chrono::steady_clock::now();
    std::printf("%-10s %8.1f ms\n", what, std::chrono::duration<double, std::milli>(now - lap).count());
    lap = now;
  };

  // A container in a plain window, as the list windows have it.
  WinRegisterClass(hab, "BenchClient", WinDefWindowProc, 0, 0);
  HWND client = WinCreateWindow(HWND_DESKTOP, "BenchClient", "", WS_VISIBLE, 0, 0, 800, 600, 0, HWND_TOP, 1, nullptr, nullptr);
  HWND cnr = WinCreateWindow(client, WC_CONTAINER, "", WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, 0, 0, 800, 600, client,
                             HWND_TOP, 151, nullptr, nullptr);
  auto send = [&](ULONG msg, MPARAM a, MPARAM b) { return WinSendMsg(cnr, msg, a, b); };

  // Columns as the list windows set them up.
  auto* f = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(6), nullptr)));
  FIELDINFO* col = f;
  const char* titles[] = {"", "URL\nNumber", "Title", "URL", "Date", "Time"};
  ULONG offsets[] = {offsetof(RECORDCORE, hptrIcon), offsetof(ListRecord, number), offsetof(ListRecord, titlePtr),
                     offsetof(ListRecord, urlPtr), offsetof(ListRecord, datePtr), offsetof(ListRecord, timePtr)};
  FIELDINFO* titleColumn = nullptr;
  for (int i = 0; i < 6; ++i, col = col->pNextFieldInfo) {
    col->flData = i == 0 ? (CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER)
                  : i == 1 ? (CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR | CFA_HORZSEPARATOR)
                           : (CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR);
    col->flTitle = CFA_STRING | CFA_LEFT;
    col->pTitleData = const_cast<char*>(titles[i]);
    col->offStruct = offsets[i];
    if (i == 2) titleColumn = col;
  }
  FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 6};
  send(CM_INSERTDETAILFIELDINFO, MPFROMP(f), MPFROMP(&fi));
  CNRINFO ci{};
  ci.pFieldInfoLast = titleColumn;
  ci.xVertSplitbar = 300;
  ci.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  ci.slBitmapOrIcon = SIZEL{18, 18};
  send(CM_SETCNRINFO, MPFROMP(&ci), MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR | CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
  stamp("setup");

  // The allocation count is 16-bit, so larger sets come in chunks, as a loader would.
  std::vector<ListRecord*> chains;
  for (ULONG done = 0; done < count;) {
    ULONG n = std::min<ULONG>(count - done, 65535);
    chains.push_back(static_cast<ListRecord*>(PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMSHORT(n)))));
    done += n;
  }
  stamp("allocate");
  ULONG number = 0;
  unsigned seed = 12345;
  for (ListRecord* r : chains) {
    for (; r != nullptr; r = reinterpret_cast<ListRecord*>(r->core.preccNextRecord)) {
      seed = seed * 1103515245u + 12345u;
      ++number;
      std::snprintf(r->title, sizeof r->title, "%c%c Page title number %lu about things", 'A' + (seed >> 16) % 26,
                    'a' + (seed >> 8) % 26, static_cast<unsigned long>(number));
      std::snprintf(r->url, sizeof r->url, "http://www.example%u.com/some/path/page%lu.html", seed % 1000,
                    static_cast<unsigned long>(number));
      std::snprintf(r->date, sizeof r->date, "2026/%02u/%02u", 1 + seed % 12, 1 + (seed >> 4) % 28);
      std::snprintf(r->time, sizeof r->time, "%02u:%02u%s", 1 + seed % 12, (seed >> 3) % 60, (seed & 1) ? "am" : "pm");
      r->titlePtr = r->title;
      r->urlPtr = r->url;
      r->datePtr = r->date;
      r->timePtr = r->time;
      r->number = number;
      r->core.hptrIcon = 800;
    }
  }
  stamp("fill");
  for (size_t i = 0; i < chains.size(); ++i) {
    ULONG n = std::min<ULONG>(count - static_cast<ULONG>(i) * 65535, 65535);
    RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP, n};
    send(CM_INSERTRECORD, MPFROMP(chains[i]), MPFROMP(&ri));
  }
  stamp("insert");
  send(CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&byTitle)), nullptr);
  stamp("sort");
  send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, 0));
  QWidget* view = PmWidgetFromHwnd(cnr);
  QImage image(view->size(), QImage::Format_ARGB32);
  view->render(&image);
  stamp("show");
  double total = std::chrono::duration<double, std::milli>(lap - start).count();
  long after = rssKb();
  CNRINFO info{};
  send(CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  std::printf("records    %8lu\n", static_cast<unsigned long>(info.cRecords));
  std::printf("total      %8.1f ms (goal: under 500 ms)\n", total);
  std::printf("memory     %8.0f bytes per record (goal: under 2048)\n", (after - before) * 1024.0 / count);
  if (argc > 2) image.save(argv[2]);
  WinDestroyWindow(client);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
