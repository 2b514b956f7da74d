// The container's details view on screen: two panes with titles and a split bar,
// selection painted, owner drawing asked for visible cells only, and mouse input
// turned into selection and notifications.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>
#include <string>
#include <vector>

#include "container_view.h"
#include "pmwin.h"

namespace {

using pmcnr::CnrModel;
using pmcnr::CnrView;

QApplication& app() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

struct Row {
  RECORDCORE core;
  char title[40];
  char url[60];
  PSZ titlePtr;
  PSZ urlPtr;
  ULONG number;
};

class Host : public pmcnr::CnrHost {
 public:
  void cnrRepaint(bool layout) override {
    if (view) view->modelChanged(layout);
  }
  void cnrNotify(USHORT code, void* data) override {
    codes.push_back(code);
    records.push_back(code == CN_INITDRAG ? static_cast<CNRDRAGINIT*>(data)->pRecord
                      : code == CN_ENTER  ? static_cast<NOTIFYRECORDENTER*>(data)->pRecord
                                          : static_cast<RECORDCORE*>(data));
  }
  HWND cnrWindow() const override { return 7; }
  CnrView* view = nullptr;
  std::vector<USHORT> codes;
  std::vector<RECORDCORE*> records;
};

class ContainerView : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    view = std::make_unique<CnrView>(&model, nullptr);
    host.view = view.get();
    view->resize(400, 300);
    // Three columns as a list window has them: an owner-drawn icon, the number and
    // the title in the left pane, the URL in the right pane.
    auto* f = static_cast<FIELDINFO*>(PVOIDFROMMR(send(CM_ALLOCDETAILFIELDINFO, MPFROMSHORT(4), nullptr)));
    fields = {f, f->pNextFieldInfo, f->pNextFieldInfo->pNextFieldInfo, f->pNextFieldInfo->pNextFieldInfo->pNextFieldInfo};
    fields[0]->flData = CFA_OWNER | CFA_BITMAPORICON | CFA_CENTER | CFA_VCENTER;
    fields[0]->flTitle = CFA_STRING | CFA_CENTER;
    fields[0]->pTitleData = const_cast<char*>("");
    fields[0]->offStruct = offsetof(RECORDCORE, hptrIcon);
    fields[1]->flData = CFA_ULONG | CFA_RIGHT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    fields[1]->flTitle = CFA_STRING | CFA_CENTER;
    fields[1]->pTitleData = const_cast<char*>("URL\nNumber");
    fields[1]->offStruct = offsetof(Row, number);
    fields[2]->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    fields[2]->flTitle = CFA_STRING | CFA_LEFT;
    fields[2]->pTitleData = const_cast<char*>("Title");
    fields[2]->offStruct = offsetof(Row, titlePtr);
    fields[3]->flData = CFA_STRING | CFA_LEFT | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    fields[3]->flTitle = CFA_STRING | CFA_LEFT;
    fields[3]->pTitleData = const_cast<char*>("URL");
    fields[3]->offStruct = offsetof(Row, urlPtr);
    FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(CMA_FIRST), TRUE, 4};
    send(CM_INSERTDETAILFIELDINFO, MPFROMP(f), MPFROMP(&fi));
    CNRINFO ci{};
    ci.pFieldInfoLast = fields[2];
    ci.xVertSplitbar = 200;
    ci.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
    ci.slBitmapOrIcon = SIZEL{18, 18};
    send(CM_SETCNRINFO, MPFROMP(&ci),
         MPFROMLONG(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR | CMA_FLWINDOWATTR | CMA_SLBITMAPORICON));
    auto* r = static_cast<Row*>(PVOIDFROMMR(send(CM_ALLOCRECORD, MPFROMLONG(sizeof(Row) - sizeof(RECORDCORE)), MPFROMSHORT(50))));
    for (int i = 0; r != nullptr; ++i, r = reinterpret_cast<Row*>(r->core.preccNextRecord)) {
      std::snprintf(r->title, sizeof r->title, "Page %d", i + 1);
      std::snprintf(r->url, sizeof r->url, "http://example.com/%d.html", i + 1);
      r->titlePtr = r->title;
      r->urlPtr = r->url;
      r->number = static_cast<ULONG>(i + 1);
      r->core.hptrIcon = 800;
      rows.push_back(r);
    }
    RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, TRUE, CMZ_TOP, 50};
    send(CM_INSERTRECORD, MPFROMP(rows[0]), MPFROMP(&ri));
  }
  MRESULT send(ULONG msg, MPARAM mp1, MPARAM mp2) { return model.message(msg, mp1, mp2); }
  QImage render() {
    QImage image(view->size(), QImage::Format_ARGB32);
    view->render(&image);
    return image;
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(view.get(), &e);
  }
  // The middle of record i's line in widget coordinates (y down).
  QPoint rowPoint(size_t i, int x = 100) {
    RECTL r = model.rowRect(i, false);
    return QPoint(x, view->height() - (r.yTop + r.yBottom) / 2);
  }

  Host host;
  CnrModel model{&host, CCS_EXTENDSEL | CCS_READONLY};
  std::unique_ptr<CnrView> view;
  std::vector<FIELDINFO*> fields;
  std::vector<Row*> rows;
};

TEST_F(ContainerView, TwoPanesWithTitlesSplitBarAndOwnerDrawnIcons) {
  std::vector<std::pair<RECORDCORE*, RECTL>> drawn;
  view->setDrawItem([&](QPainter& p, LONG height, OWNERITEM& item) {
    auto* info = reinterpret_cast<CNRDRAWITEMINFO*>(item.hItem);
    EXPECT_EQ(item.idItem, 0);
    EXPECT_EQ(info->pFieldInfo, fields[0]);
    drawn.emplace_back(info->pRecord, item.rclItem);
    RECTL r = item.rclItem;
    p.fillRect(QRect(r.xLeft + 2, height - r.yTop + 2, r.xRight - r.xLeft - 4, r.yTop - r.yBottom - 4), Qt::darkGreen);
    return true;
  });
  send(CM_SETRECORDEMPHASIS, MPFROMP(rows[1]), MPFROM2SHORT(TRUE, CRA_SELECTED));
  QImage image = render();
  if (const char* dir = std::getenv("LUMIVANE_SHOTS")) image.save(QString(dir) + "/container_view.png");

  // Only the visible lines were drawn by the owner, each cell inside its line.
  ASSERT_FALSE(drawn.empty());
  EXPECT_LT(drawn.size(), rows.size());
  EXPECT_EQ(drawn[0].first, &rows[0]->core);
  RECTL line = model.rowRect(0, false);
  EXPECT_EQ(drawn[0].second.yTop, line.yTop);
  EXPECT_EQ(drawn[0].second.yBottom, line.yBottom);
  EXPECT_EQ(drawn[0].second.xLeft, 0);
  // The selected line is painted in the highlight colour in both panes; others not.
  QColor highlight = view->palette().highlight().color();
  QPoint selLeft = rowPoint(1, 190), selRight = rowPoint(1, 380), other = rowPoint(2, 380);
  EXPECT_EQ(image.pixelColor(selLeft), highlight);
  EXPECT_EQ(image.pixelColor(selRight), highlight);
  EXPECT_NE(image.pixelColor(other), highlight);
  // The split bar sits where CNRINFO put it and is not the data background.
  EXPECT_NE(image.pixelColor(202, 150), view->palette().base().color());
  EXPECT_EQ(view->columnWidths().size(), 4u);
}

TEST_F(ContainerView, MouseSelectsSwipesMovesTheSplitAndStartsDragsAndMenus) {
  render();
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(2));
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, rowPoint(2));
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(4), Qt::ControlModifier);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, rowPoint(4));
  EXPECT_TRUE(rows[2]->core.flRecordAttr & CRA_SELECTED);
  EXPECT_TRUE(rows[4]->core.flRecordAttr & CRA_SELECTED);
  EXPECT_FALSE(rows[3]->core.flRecordAttr & CRA_SELECTED);
  // A swipe with button 1 selects the lines it passes.
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(5));
  mouse(QEvent::MouseMove, Qt::LeftButton, rowPoint(7));
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, rowPoint(7));
  for (int i = 0; i < 10; ++i) EXPECT_EQ((rows[i]->core.flRecordAttr & CRA_SELECTED) != 0, i >= 5 && i <= 7) << i;

  // Button 2: a click gives the context menu, a move beyond the drag distance the
  // drag start; both name the record under the pointer, or none below the last.
  mouse(QEvent::MouseButtonPress, Qt::RightButton, rowPoint(3));
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, rowPoint(3));
  mouse(QEvent::MouseButtonPress, Qt::RightButton, rowPoint(6));
  mouse(QEvent::MouseMove, Qt::RightButton, rowPoint(6) + QPoint(30, 0));
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, rowPoint(6) + QPoint(30, 0));
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, rowPoint(6), Qt::NoModifier);
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, rowPoint(6));
  ASSERT_EQ(host.codes.size(), 3u);
  EXPECT_EQ(host.codes[0], CN_CONTEXTMENU);
  EXPECT_EQ(host.records[0], &rows[3]->core);
  EXPECT_EQ(host.codes[1], CN_INITDRAG);
  EXPECT_EQ(host.records[1], &rows[6]->core);
  EXPECT_EQ(host.codes[2], CN_ENTER);
  EXPECT_EQ(host.records[2], &rows[6]->core);

  // Dragging the split bar moves it; the container reports the new position.
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(202, 150));
  mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(150, 150));
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(150, 150));
  CNRINFO ci{};
  send(CM_QUERYCNRINFO, MPFROMP(&ci), MPFROMSHORT(sizeof ci));
  EXPECT_EQ(ci.xVertSplitbar, 150);
}

}  // namespace
