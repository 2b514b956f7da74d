// A container of list records (100,000 by default, 1,596 extra bytes each, as the
// list windows have them) allocated, filled, inserted, sorted by title and shown,
// beside a plain Qt tree view over a small item model of the same rows, filled,
// sorted and shown; the two in turn over several rounds. Prints both, their ratio
// and the goal, and the container's memory per record.
//   container_bench [RECORDS] [ROUNDS] [PICTURE.png]
#include <strings.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "bench_util.h"
#include "pmwin.h"
#include "win_internal.h"

namespace {

// A view's worth of work over this many rows is a budget of twice a bare item
// view's: the container keeps the records the program hands it and draws them
// through the layer.
constexpr double kGoal = 2.0;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The texts of one row, as both sides keep them.
struct RowTexts {
  char title[151];
  char url[801];
  char date[11];
  char time[10];
};

// The list record layout: the container's header, the texts, then pointers to them.
struct ListRecord {
  RECORDCORE core;
  RowTexts texts;
  char userId[31];
  char password[32];
  PSZ titlePtr, urlPtr, datePtr, timePtr;
  ULONG reserved;
  ULONG number;
  ULONG dateKey;
};
constexpr ULONG kExtra = 1596;
static_assert(sizeof(ListRecord) - sizeof(RECORDCORE) <= kExtra);

// The same rows for both sides, from the same seed.
void FillRow(unsigned& seed, unsigned long number, RowTexts& row) {
  seed = seed * 1103515245u + 12345u;
  std::snprintf(row.title, sizeof row.title, "%c%c Page title number %lu about things", 'A' + (seed >> 16) % 26,
                'a' + (seed >> 8) % 26, number);
  std::snprintf(row.url, sizeof row.url, "http://www.example%u.com/some/path/page%lu.html", seed % 1000, number);
  std::snprintf(row.date, sizeof row.date, "2026/%02u/%02u", 1 + seed % 12, 1 + (seed >> 4) % 28);
  std::snprintf(row.time, sizeof row.time, "%02u:%02u%s", 1 + seed % 12, (seed >> 3) % 60, (seed & 1) ? "am" : "pm");
}

SHORT ByTitle(PRECORDCORE a, PRECORDCORE b, PVOID) {
  const int c = strcasecmp(reinterpret_cast<ListRecord*>(a)->texts.title, reinterpret_cast<ListRecord*>(b)->texts.title);
  return static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One container run: a container in a plain window with the list windows'
// columns, the records allocated (in chunks: the count is 16-bit), filled,
// inserted, sorted by title and drawn. Returns its seconds; the records shown and
// the memory they took go to the out parameters; the picture to image.
double RunContainer(ULONG count, ULONG* shown, long* memoryKb, QImage* image) {
  const long before = ResidentKb();
  const double start = Seconds();
  const HWND client =
      WinCreateWindow(HWND_DESKTOP, "BenchClient", "", WS_VISIBLE, 0, 0, kWidth, kHeight, 0, HWND_TOP, 1, nullptr, nullptr);
  const HWND cnr = WinCreateWindow(client, WC_CONTAINER, "", WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, 0, 0, kWidth,
                                   kHeight, client, HWND_TOP, 151, nullptr, nullptr);
  auto send = [&](ULONG msg, MPARAM a, MPARAM b) { return WinSendMsg(cnr, msg, a, b); };

  auto* fields = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(6), nullptr)));
  const char* titles[] = {"", "URL\nNumber", "Title", "URL", "Date", "Time"};
  const ULONG offsets[] = {offsetof(RECORDCORE, hptrIcon), offsetof(ListRecord, number), offsetof(ListRecord, titlePtr),
                           offsetof(ListRecord, urlPtr),   offsetof(ListRecord, datePtr), offsetof(ListRecord, timePtr)};
  FIELDINFO* titleColumn = nullptr;
  FIELDINFO* column = fields;
  for (int i = 0; i < 6; ++i, column = column->pNextFieldInfo) {
    column->flData = i == 0   ? (CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER)
                     : i == 1 ? (CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR | CFA_HORZSEPARATOR)
                              : (CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR);
    column->flTitle = CFA_STRING | CFA_LEFT;
    column->pTitleData = const_cast<char*>(titles[i]);
    column->offStruct = offsets[i];
    if (i == 2) titleColumn = column;
  }
  FIELDINFOINSERT fieldInsert{sizeof fieldInsert, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 6};
  send(CM_INSERTDETAILFIELDINFO, MPFROMP(fields), MPFROMP(&fieldInsert));
  CNRINFO info{};
  info.pFieldInfoLast = titleColumn;
  info.xVertSplitbar = 300;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  info.slBitmapOrIcon = SIZEL{18, 18};
  send(CM_SETCNRINFO, MPFROMP(&info),
       MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR | CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));

  std::vector<std::pair<ListRecord*, ULONG>> chains;
  for (ULONG done = 0; done < count;) {
    const ULONG n = std::min<ULONG>(count - done, 65535);
    chains.emplace_back(static_cast<ListRecord*>(PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(kExtra), MPFROMSHORT(n)))), n);
    done += n;
  }
  unsigned seed = 12345;
  ULONG number = 0;
  for (auto& [first, n] : chains) {
    for (ListRecord* r = first; r != nullptr; r = reinterpret_cast<ListRecord*>(r->core.preccNextRecord)) {
      FillRow(seed, ++number, r->texts);
      r->titlePtr = r->texts.title;
      r->urlPtr = r->texts.url;
      r->datePtr = r->texts.date;
      r->timePtr = r->texts.time;
      r->number = number;
      r->core.hptrIcon = 800;
    }
  }
  for (auto& [first, n] : chains) {
    RECORDINSERT insert{sizeof insert, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP, n};
    send(CM_INSERTRECORD, MPFROMP(first), MPFROMP(&insert));
  }
  send(CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(&ByTitle)), nullptr);
  send(CM_INVALIDATERECORD, nullptr, MPFROM2SHORT(0, 0));
  QWidget* view = PmWidgetFromHwnd(cnr);
  *image = QImage(view->size(), QImage::Format_ARGB32);
  view->render(image);
  const double elapsed = Seconds() - start;

  *memoryKb = ResidentKb() - before;
  CNRINFO after{};
  send(CM_QUERYCNRINFO, MPFROMP(&after), MPFROMSHORT(sizeof after));
  *shown = after.cRecords;
  WinDestroyWindow(client);
  return elapsed;
}

// The anchor's model: the rows in a vector, sorted through an index, their texts
// handed to the view as it asks for them.
class RowModel : public QAbstractItemModel {
 public:
  explicit RowModel(ULONG count) : rows_(count), order_(count) {
    unsigned seed = 12345;
    for (ULONG i = 0; i < count; ++i) FillRow(seed, i + 1, rows_[i]);
    std::iota(order_.begin(), order_.end(), 0u);
  }
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    return parent.isValid() ? QModelIndex() : createIndex(row, column);
  }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
  int columnCount(const QModelIndex&) const override { return 5; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const ULONG i = order_[static_cast<size_t>(index.row())];
    const RowTexts& row = rows_[i];
    switch (index.column()) {
      case 0: return static_cast<uint>(i + 1);
      case 1: return QString::fromLatin1(row.title);
      case 2: return QString::fromLatin1(row.url);
      case 3: return QString::fromLatin1(row.date);
      default: return QString::fromLatin1(row.time);
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const titles[] = {"URL Number", "Title", "URL", "Date", "Time"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(titles[section]);
  }
  void sort(int, Qt::SortOrder) override {
    emit layoutAboutToBeChanged();
    std::stable_sort(order_.begin(), order_.end(),
                     [this](ULONG a, ULONG b) { return strcasecmp(rows_[a].title, rows_[b].title) < 0; });
    emit layoutChanged();
  }

 private:
  std::vector<RowTexts> rows_;
  std::vector<ULONG> order_;
};

// One anchor run: the model filled, a tree view on it sorted by title and drawn.
double RunItemView(ULONG count) {
  const double start = Seconds();
  RowModel model(count);
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setModel(&model);
  view.resize(kWidth, kHeight);
  view.setSortingEnabled(true);
  view.sortByColumn(1, Qt::AscendingOrder);
  view.show();
  QImage image(view.size(), QImage::Format_ARGB32);
  view.render(&image);
  return Seconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const ULONG count = argc > 1 && std::atol(argv[1]) > 0 ? static_cast<ULONG>(std::atol(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "BenchClient", WinDefWindowProc, 0, 0);

  // One run of each first: the memory and the picture come from it, and both
  // start the rounds warm.
  ULONG shown = 0;
  long memoryKb = 0;
  QImage picture;
  RunContainer(count, &shown, &memoryKb, &picture);
  RunItemView(count);
  if (argc > 3) picture.save(argv[3]);

  std::printf("container: %lu records filled, inserted, sorted by title and shown, %d rounds\n",
              static_cast<unsigned long>(count), rounds);
  PrintMachineLoad();
  std::printf("  records shown %lu, memory %.0f bytes per record (goal: under 2,048) %s\n",
              static_cast<unsigned long>(shown), memoryKb * 1024.0 / count, memoryKb * 1024.0 / count < 2048 ? "met" : "NOT met");
  ULONG roundShown = 0;
  long roundMemory = 0;
  QImage roundPicture;
  const Comparison result = CompareRounds(
      "container", [&] { return RunContainer(count, &roundShown, &roundMemory, &roundPicture); },
      "Qt tree view", [&] { return RunItemView(count); }, rounds, kGoal);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return result.pass && shown == count ? 0 : 1;
}
