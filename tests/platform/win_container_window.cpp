// The container as a window of the layer: CM_* messages from the window's own
// thread and from a worker thread, notifications and owner drawing reaching the
// owner, and mouse and keyboard input on the shown window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "container_model.h"
#include "pmdrg.h"
#include "pmwin.h"
#include "win_internal.h"
#include "win_test_util.h"

namespace {

struct Row {
  RECORDCORE core;
  char title[32];
  PSZ titlePtr;
};

struct OwnerLog {
  std::vector<USHORT> ids;
  std::vector<USHORT> codes;
  std::vector<RECORDCORE*> records;
  std::vector<ULONG> enterKeys;
  int drawn = 0;
  bool drawAnswer = true;
  HPS lastHps = 0;
  bool pointerDrawn = false;
  RECTL firstCell{};
  RECORDCORE* refuse = nullptr;    // CN_DRAGOVER over this record is answered DOR_NODROP
  std::vector<USHORT> operations;  // pDragInfo->usOperation of each CN_DRAGOVER and CN_DROP
};
OwnerLog* ownerLog = nullptr;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL && ownerLog) {
    USHORT code = SHORT2FROMMP(mp1);
    ownerLog->ids.push_back(SHORT1FROMMP(mp1));
    ownerLog->codes.push_back(code);
    RECORDCORE* record = nullptr;
    if (code == CN_ENTER) {
      record = static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2))->pRecord;
      ownerLog->enterKeys.push_back(static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2))->fKey);
    } else if (code == CN_INITDRAG) {
      record = static_cast<CNRDRAGINIT*>(PVOIDFROMMP(mp2))->pRecord;
    } else if (code == CN_CONTEXTMENU) {
      record = static_cast<RECORDCORE*>(PVOIDFROMMP(mp2));
    } else if (code == CN_DRAGOVER || code == CN_DROP) {
      auto* drag = static_cast<CNRDRAGINFO*>(PVOIDFROMMP(mp2));
      ownerLog->records.push_back(drag->pRecord);
      ownerLog->operations.push_back(drag->pDragInfo->usOperation);
      // Empty space and the refused record take nothing; the rest take the drag's
      // own operation.
      if (code == CN_DRAGOVER && (drag->pRecord == nullptr || drag->pRecord == ownerLog->refuse))
        return MRFROM2SHORT(DOR_NODROP, 0);
      return MRFROM2SHORT(DOR_DROP, 0);
    }
    ownerLog->records.push_back(record);
    return MRFROMLONG(TRUE);
  }
  if (msg == WM_DRAWITEM && ownerLog) {
    auto* item = static_cast<OWNERITEM*>(PVOIDFROMMP(mp2));
    auto* info = reinterpret_cast<CNRDRAWITEMINFO*>(item->hItem);
    if (SHORT1FROMMP(mp1) != 151 || item->idItem != 0 || info == nullptr || info->pRecord == nullptr) return 0;
    ++ownerLog->drawn;
    ownerLog->lastHps = item->hps;
    if (!ownerLog->drawAnswer) return 0;
    // A red cell with the pointer in its middle, in PM coordinates of the PS.
    RECTL cell = item->rclItem;
    if (ownerLog->drawn == 1) ownerLog->firstCell = cell;
    WinFillRect(item->hps, &cell, CLR_RED);
    HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    ownerLog->pointerDrawn = WinDrawPointer(item->hps, cell.xLeft + (cell.xRight - cell.xLeft) / 2 - 8,
                                            cell.yBottom + (cell.yTop - cell.yBottom) / 2 - 8, icon, DP_MINI) != 0;
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ContainerWindow : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ownerLog = &log;
    ASSERT_TRUE(WinRegisterClass(hab, "CnrOwner", OwnerProc, 0, 0));
    owner = Track(WinCreateWindow(HWND_DESKTOP, "CnrOwner", "", WS_VISIBLE, 100, 100, 420, 320, 0, HWND_TOP, 1, nullptr,
                                  nullptr));
    ASSERT_NE(owner, 0u);
    cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, 0, 0, 420, 320, owner,
                          HWND_TOP, 151, nullptr, nullptr);
    ASSERT_NE(cnr, 0u);
  }
  void TearDown() override {
    WinTest::TearDown();
    ownerLog = nullptr;
  }
  MRESULT send(ULONG msg, MPARAM mp1, MPARAM mp2) { return WinSendMsg(cnr, msg, mp1, mp2); }

  // An owner-drawn icon column and a title column, details view with titles.
  void setUpColumns() {
    auto* f = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(2), nullptr)));
    f->flData = CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER;
    f->flTitle = CFA_STRING | CFA_CENTER;
    f->pTitleData = const_cast<char*>("");
    f->offStruct = offsetof(RECORDCORE, hptrIcon);
    FIELDINFO* t = f->pNextFieldInfo;
    t->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    t->flTitle = CFA_STRING | CFA_LEFT;
    t->pTitleData = const_cast<char*>("Title");
    t->offStruct = offsetof(Row, titlePtr);
    FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 2};
    ASSERT_EQ(LONGFROMMR(send(CM_INSERTDETAILFIELDINFO, MPFROMP(f), MPFROMP(&fi))), 2u);
    CNRINFO ci{};
    ci.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
    ci.slBitmapOrIcon = SIZEL{18, 18};
    send(CM_SETCNRINFO, MPFROMP(&ci), MPFROMLONG(CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
  }
  // Allocates, fills and inserts `n` records through `sendTo` (any thread).
  static std::vector<Row*> fill(HWND hwnd, int n) {
    std::vector<Row*> rows;
    auto* r = static_cast<Row*>(PVOIDFROMMR(WinSendMsg(hwnd, CM_ALLOCRECORD, MPFROMLONG(sizeof(Row) - sizeof(RECORDCORE)), MPFROMSHORT(n))));
    for (int i = 0; r != nullptr; ++i, r = reinterpret_cast<Row*>(r->core.preccNextRecord)) {
      std::snprintf(r->title, sizeof r->title, "Record %d", i + 1);
      r->titlePtr = r->title;
      rows.push_back(r);
    }
    RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, TRUE, CMZ_TOP, static_cast<ULONG>(n)};
    WinSendMsg(hwnd, CM_INSERTRECORD, MPFROMP(rows[0]), MPFROMP(&ri));
    return rows;
  }
  QWidget* widget() { return PmWidgetFromHwnd(cnr); }
  QPoint rowPoint(Row* row) {
    RECTL r{};
    QUERYRECORDRECT q{sizeof q, &row->core, FALSE, CMA_TEXT};
    send(CM_QUERYRECORDRECT, MPFROMP(&r), MPFROMP(&q));
    return QPoint(60, widget()->height() - (r.yTop + r.yBottom) / 2);
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), widget()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget(), &e);
  }

  OwnerLog log;
  HWND owner = 0;
  HWND cnr = 0;
};

TEST_F(ContainerWindow, AWorkerThreadFillsAndQueriesTheContainerThroughMessages) {
  setUpColumns();
  std::atomic<bool> done{false};
  std::atomic<ULONG> count{0};
  std::atomic<bool> sorted{false};
  HWND target = cnr;
  std::thread worker([&] {
    HAB h = WinInitialize(0);
    HMQ q = WinCreateMsgQueue(h, 0);
    fill(target, 40);
    CNRINFO ci{};
    WinSendMsg(target, CM_QUERYCNRINFO, MPFROMP(&ci), MPFROMSHORT(sizeof ci));
    count = ci.cRecords;
    auto byTitleDescending = [](PRECORDCORE a, PRECORDCORE b, PVOID) -> SHORT {
      return static_cast<SHORT>(std::strcmp(reinterpret_cast<Row*>(b)->title, reinterpret_cast<Row*>(a)->title));
    };
    WinSendMsg(target, CM_SORTRECORD, MPFROMP(reinterpret_cast<void*>(+byTitleDescending)), nullptr);
    auto* first = static_cast<Row*>(PVOIDFROMMR(WinSendMsg(target, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
    sorted = first != nullptr && std::strcmp(first->title, "Record 9") == 0;
    WinDestroyMsgQueue(q);
    WinTerminate(h);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(count.load(), 40u);
  EXPECT_TRUE(sorted.load());
}

TEST_F(ContainerWindow, NotificationsReachTheOwnerWithTheRecordUnderThePointer) {
  setUpColumns();
  auto rows = fill(cnr, 5);
  widget()->repaint();
  QPoint below(60, widget()->height() - 30);  // empty space under the last record
  struct Case {
    const char* name;
    Qt::MouseButton button;
    bool drag;
    bool doubleClick;
    QPoint at;
    USHORT code;
    RECORDCORE* record;
  };
  const Case cases[] = {
      {"double click on a record", Qt::LeftButton, false, true, rowPoint(rows[2]), CN_ENTER, &rows[2]->core},
      {"double click on empty space", Qt::LeftButton, false, true, below, CN_ENTER, nullptr},
      {"button 2 click on a record", Qt::RightButton, false, false, rowPoint(rows[1]), CN_CONTEXTMENU, &rows[1]->core},
      {"button 2 click on empty space", Qt::RightButton, false, false, below, CN_CONTEXTMENU, nullptr},
      {"button 2 drag from a record", Qt::RightButton, true, false, rowPoint(rows[4]), CN_INITDRAG, &rows[4]->core},
      {"button 2 drag from empty space", Qt::RightButton, true, false, below, CN_INITDRAG, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.codes.clear();
    log.records.clear();
    log.ids.clear();
    mouse(QEvent::MouseButtonPress, c.button, c.at);
    if (c.drag) mouse(QEvent::MouseMove, c.button, c.at + QPoint(40, 0));
    mouse(QEvent::MouseButtonRelease, c.button, c.at + (c.drag ? QPoint(40, 0) : QPoint()));
    if (c.doubleClick) {
      mouse(QEvent::MouseButtonDblClick, c.button, c.at);
      mouse(QEvent::MouseButtonRelease, c.button, c.at);
    }
    ASSERT_EQ(log.codes.size(), 1u);
    EXPECT_EQ(log.ids[0], 151u);
    EXPECT_EQ(log.codes[0], c.code);
    EXPECT_EQ(log.records[0], c.record);
  }
  // Enter on the cursored record, as the keyboard gives it.
  log.codes.clear();
  log.records.clear();
  log.enterKeys.clear();
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(rows[3]));
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, rowPoint(rows[3]));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(widget(), &enter);
  ASSERT_EQ(log.codes.size(), 1u);
  EXPECT_EQ(log.codes[0], CN_ENTER);
  EXPECT_EQ(log.records[0], &rows[3]->core);
  EXPECT_EQ(log.enterKeys[0], TRUE);
  // The same Enter sent as a message, as another program sends it.
  WinSendMsg(cnr, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_NEWLINE));
  WinSendMsg(cnr, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | KC_KEYUP, 1), MPFROM2SHORT(0, VK_NEWLINE));
  ASSERT_EQ(log.codes.size(), 2u);
  EXPECT_EQ(log.codes[1], CN_ENTER);
  EXPECT_EQ(log.records[1], &rows[3]->core);
}

// A drag of this program dropped on the container, through the view's Qt drop
// events as the desktop delivers them: the owner hears CN_DRAGOVER with the record
// under the pointer and, when it takes the drop, CN_DROP; DrgDrag then names the
// container and the layer has released the drag information.
TEST_F(ContainerWindow, ADragOfThisProgramIsOfferedToTheOwnerAndDroppedWhereItTakesIt) {
  setUpColumns();
  auto rows = fill(cnr, 5);
  widget()->repaint();
  log.refuse = &rows[1]->core;
  const QPoint below(60, widget()->height() - 30);
  struct Case {
    const char* name;
    QPoint at;
    USHORT supportedOps;
    RECORDCORE* record;
    bool taken;
    USHORT operation;  // what the owner is offered and the drop did
  } cases[] = {
      {"copy onto a record", rowPoint(rows[3]), DO_COPYABLE, &rows[3]->core, true, DO_COPY},
      {"move onto a record", rowPoint(rows[0]), DO_MOVEABLE, &rows[0]->core, true, DO_MOVE},
      {"onto the refused record", rowPoint(rows[1]), DO_COPYABLE, &rows[1]->core, false, DO_COPY},
      {"onto empty space", below, DO_MOVEABLE, nullptr, false, DO_MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.codes.clear();
    log.records.clear();
    log.operations.clear();
    PDRAGINFO info = DrgAllocDraginfo(1);
    DRAGITEM item{};
    item.hstrSourceName = DrgAddStrHandle("http://example.com/");
    item.fsSupportedOps = c.supportedOps;
    DrgSetDragitem(info, &item, sizeof item, 0);
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    PmSetDragHook([&](const PmDragCall&) -> USHORT {
      QMimeData data;
      const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
      QDragEnterEvent enter(c.at, offered, &data, Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(widget(), &enter);
      EXPECT_TRUE(enter.isAccepted());
      QDragMoveEvent move(c.at, offered, &data, Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(widget(), &move);
      QDropEvent drop(QPointF(c.at), offered, &data, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget(), &drop);
      accepted = drop.isAccepted();
      action = drop.dropAction();
      return 0;  // as when the desktop gives no operation back
    });
    const HWND target = DrgDrag(owner, info, nullptr, 0, VK_BUTTON2, nullptr);
    PmSetDragHook(nullptr);
    const std::vector<USHORT> over{CN_DRAGOVER, CN_DRAGOVER};
    const std::vector<USHORT> taken{CN_DRAGOVER, CN_DRAGOVER, CN_DROP};
    EXPECT_EQ(log.codes, c.taken ? taken : over);
    EXPECT_EQ(log.records, std::vector<RECORDCORE*>(log.codes.size(), c.record));
    EXPECT_EQ(log.operations, std::vector<USHORT>(log.codes.size(), c.operation));
    EXPECT_EQ(accepted, c.taken);
    if (c.taken) {
      EXPECT_EQ(action, c.operation == DO_MOVE ? Qt::MoveAction : Qt::CopyAction);
    }
    EXPECT_EQ(target, c.taken ? cnr : HWND(0));
    // A taken drop's information is released by the layer; a refused one stays the source's.
    EXPECT_EQ(DrgAccessDraginfo(info), c.taken ? FALSE : TRUE);
    if (!c.taken) {
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
    }
  }
  // Outside a DrgDrag nothing is offered: drags of other programs stay out.
  log.codes.clear();
  QMimeData data;
  QDragEnterEvent enter(rowPoint(rows[3]), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(PmDeliverDrag(cnr, 60, 100, true), 0u);
  EXPECT_TRUE(log.codes.empty());
}

TEST_F(ContainerWindow, OwnerDrawsIconCellsOnAPresentationSpaceOrLeavesThemToTheContainer) {
  setUpColumns();
  fill(cnr, 3);
  QImage image(widget()->size(), QImage::Format_ARGB32);
  widget()->render(&image);
  EXPECT_EQ(log.drawn, 3);
  EXPECT_NE(log.lastHps, 0u);
  // The owner's red fill covers the first line's icon cell, and its pointer sits in
  // the middle of the cell.
  RECTL cell = log.firstCell;
  int midY = image.height() - (cell.yTop + cell.yBottom) / 2;
  int midX = (cell.xLeft + cell.xRight) / 2;
  EXPECT_EQ(image.pixelColor(cell.xLeft + 1, midY), QColor(Qt::red));
  EXPECT_TRUE(log.pointerDrawn);
  EXPECT_NE(image.pixelColor(midX, midY), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(midX, image.height() - cell.yTop + 1), QColor(Qt::red));
  // An owner that answers FALSE leaves the cell to the container.
  log.drawAnswer = false;
  widget()->render(&image);
  EXPECT_NE(image.pixelColor(cell.xLeft + 1, midY), QColor(Qt::red));
}

// A list adds a record with the container's drawing held and shows the container
// again when done, also while its window is hidden: the container draws again
// (before, it stayed held and kept showing the records it had).
TEST_F(ContainerWindow, ARecordAddedWhileDrawingIsHeldIsDrawnOnceTheContainerIsShown) {
  setUpColumns();
  fill(cnr, 2);
  for (bool ownerHidden : {false, true}) {
    SCOPED_TRACE(ownerHidden ? "owner hidden" : "owner shown");
    if (ownerHidden) WinShowWindow(owner, FALSE);
    WinEnableWindowUpdate(cnr, FALSE);
    fill(cnr, 1);
    WinShowWindow(cnr, TRUE);
    WinShowWindow(owner, TRUE);
    EXPECT_TRUE(widget()->updatesEnabled());
    EXPECT_TRUE(WinIsWindowVisible(cnr));
  }
}

TEST_F(ContainerWindow, DestroyingTheContainerFreesItsRecords) {
  setUpColumns();
  fill(cnr, 10);
  send(CM_ALLOCRECORD, MPFROMLONG(100), MPFROMSHORT(5));  // allocated, never inserted
  EXPECT_TRUE(WinDestroyWindow(cnr));
  EXPECT_FALSE(WinIsWindow(hab, cnr));
  // The sanitizer build reports any record left behind.
}

}  // namespace
