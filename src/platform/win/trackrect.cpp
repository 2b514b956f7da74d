// WinTrackRect: the user moves (or sizes) a rectangle with the mouse or the arrow
// keys; Enter or releasing the button ends it, Esc cancels.
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

#include <mutex>

#include "pmwidget.h"
#include "queue_internal.h"
#include "window_internal.h"

namespace {

PmHookSlot<PmTrackRectHook> hookSlot;

class Tracker : public QObject {
 public:
  Tracker(HWND hwnd, PTRACKINFO ti) : hwnd_(hwnd), ti_(ti), start_(ti->rclTrack) {
    POINTL origin{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
    origin_ = origin;
    band_.setWindowFlags(Qt::ToolTip);
    Show();
    // Tracking that a press starts moves from where the button went down: the
    // pointer may have moved on before the tracking began.
    if (!PmMouseEventPosition(&last_)) last_ = QCursor::pos();
  }

  bool Run() {
    qApp->installEventFilter(this);
    loop_.exec();
    qApp->removeEventFilter(this);
    band_.hide();
    if (!accepted_) ti_->rclTrack = start_;
    return accepted_;
  }

  void Cancel() { End(false); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        QPoint now = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        Move(now.x() - last_.x(), -(now.y() - last_.y()));
        last_ = now;
        return true;
      }
      case QEvent::MouseButtonRelease:
        End(true);
        return true;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
          case Qt::Key_Escape: End(false); break;
          case Qt::Key_Return:
          case Qt::Key_Enter: End(true); break;
          case Qt::Key_Left: Move(-ti_->cxKeyboard, 0); break;
          case Qt::Key_Right: Move(ti_->cxKeyboard, 0); break;
          case Qt::Key_Up: Move(0, ti_->cyKeyboard); break;
          case Qt::Key_Down: Move(0, -ti_->cyKeyboard); break;
          default: break;
        }
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::KeyRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  void Move(LONG dx, LONG dy) {
    RECTL& r = ti_->rclTrack;
    if ((ti_->fs & TF_MOVE) == TF_MOVE) {
      r.xLeft += dx;
      r.xRight += dx;
      r.yBottom += dy;
      r.yTop += dy;
    } else {
      if (ti_->fs & TF_LEFT) r.xLeft += dx;
      if (ti_->fs & TF_RIGHT) r.xRight += dx;
      if (ti_->fs & TF_BOTTOM) r.yBottom += dy;
      if (ti_->fs & TF_TOP) r.yTop += dy;
      LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
      if (cx < ti_->ptlMinTrackSize.x || cx > ti_->ptlMaxTrackSize.x || cy < ti_->ptlMinTrackSize.y ||
          cy > ti_->ptlMaxTrackSize.y) {
        if (ti_->fs & TF_LEFT) r.xLeft -= dx;
        if (ti_->fs & TF_RIGHT) r.xRight -= dx;
        if (ti_->fs & TF_BOTTOM) r.yBottom -= dy;
        if (ti_->fs & TF_TOP) r.yTop -= dy;
      }
    }
    if (ti_->fs & TF_ALLINBOUNDARY) {
      const RECTL& b = ti_->rclBoundary;
      LONG sx = 0, sy = 0;
      if (r.xLeft < b.xLeft) sx = b.xLeft - r.xLeft;
      if (r.xRight + sx > b.xRight) sx = b.xRight - r.xRight;
      if (r.yBottom < b.yBottom) sy = b.yBottom - r.yBottom;
      if (r.yTop + sy > b.yTop) sy = b.yTop - r.yTop;
      r.xLeft += sx;
      r.xRight += sx;
      r.yBottom += sy;
      r.yTop += sy;
    }
    Show();
  }

  void Show() {
    const RECTL& r = ti_->rclTrack;
    LONG top = origin_.y + r.yTop;
    band_.setGeometry(origin_.x + r.xLeft, PmDesktopHeight() - top, r.xRight - r.xLeft, r.yTop - r.yBottom);
    band_.show();
  }

  void End(bool accepted) {
    accepted_ = accepted;
    loop_.quit();
  }

  HWND hwnd_;
  PTRACKINFO ti_;
  RECTL start_;
  POINTL origin_{};
  QPoint last_;
  QRubberBand band_{QRubberBand::Rectangle};
  QEventLoop loop_;
  bool accepted_ = false;
};

}  // namespace

PmTrackRectHook PmSetTrackRectHook(PmTrackRectHook hook) { return hookSlot.Set(std::move(hook)); }

BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO ti) {
  if (!ti) return FALSE;
  PmTrackRectHook hook = hookSlot.Get();
  if (hook) return hook(hwnd, ti);
  return PmOnMain([&]() -> BOOL {
    Tracker tracker(hwnd, ti);
    PmModalOfThread killable([&tracker] { tracker.Cancel(); });
    PmQtModalScope scope;
    return tracker.Run() ? TRUE : FALSE;
  });
}
