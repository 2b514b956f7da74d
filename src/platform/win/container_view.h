// The widget that shows a container's details view: column titles, the records'
// lines in one pane or in two panes split by a movable bar, scroll bars, selection
// and cursor emphasis. Input goes back to the model, which notifies the owner.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "container_model.h"

class QScrollBar;

namespace pmcnr {

// Owner drawing of a CFA_OWNER cell: true when the owner drew it. `item` is in PM
// coordinates of the widget, whose height is `height`.
using CnrDrawItem = std::function<bool(QPainter& painter, LONG height, OWNERITEM& item)>;
// The image of a record's icon or bitmap handle (a null pixmap when it has none).
using CnrIconPixmap = std::function<QPixmap(HPOINTER handle)>;
// Bytes as the window shows them.
using CnrTextToQString = std::function<QString(const std::string& bytes)>;
// A drag of this program over the point x, y (PM coordinates), dropped when `drop`:
// the operation the owner takes (DO_COPY, DO_MOVE) or 0.
using CnrDropTarget = std::function<USHORT(LONG x, LONG y, bool drop)>;

class CnrView : public QWidget {
 public:
  CnrView(CnrModel* model, QWidget* parent);

  void setDrawItem(CnrDrawItem draw) { drawItem_ = std::move(draw); }
  void setIconPixmap(CnrIconPixmap icon) { iconPixmap_ = std::move(icon); }
  void setTextToQString(CnrTextToQString convert) { toQString_ = std::move(convert); }
  void setDropTarget(CnrDropTarget target) {
    dropTarget_ = std::move(target);
    setAcceptDrops(true);
  }
  // The model changed; `layout` when widths must be measured again.
  void modelChanged(bool layout);
  // The window is going: the view shows and answers nothing more.
  void detach() {
    model_ = nullptr;
    hide();
    setEnabled(false);
  }
  // Column widths as laid out (measured on demand).
  const std::vector<int>& columnWidths();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void measure();
  void updateMetrics();
  void syncGeometry();
  void syncScrollBars();
  LONG pmY(int qtY) const { return height() - qtY; }
  size_t indexAt(const QPoint& p) const;
  bool onSplitBar(const QPoint& p) const;
  int paneLeft(bool right) const;
  int paneRight(bool right) const;
  void paintPane(QPainter& p, bool right, size_t first, size_t last);
  void paintTitles(QPainter& p, bool right);

  CnrModel* model_;
  CnrDrawItem drawItem_;
  CnrIconPixmap iconPixmap_;
  CnrTextToQString toQString_;
  CnrDropTarget dropTarget_;
  QScrollBar* vbar_;
  QScrollBar* hbarLeft_;
  QScrollBar* hbarRight_;
  std::vector<int> widths_;
  unsigned measuredGeneration_ = ~0u;
  bool syncing_ = false;
  // Mouse state: the split bar being moved, a swipe selection, a button 2 press.
  bool movingSplit_ = false;
  bool swiping_ = false;
  bool button2Down_ = false;
  bool dragStarted_ = false;
  QPoint pressPos_;
};

}  // namespace pmcnr
