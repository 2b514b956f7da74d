// Pictures of windows for tools and tests: a window with its children, a popup
// menu, a message box.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QWidget>

#include "gpi_internal.h"
#include "menu_internal.h"
#include "snapshot_internal.h"
#include "window_internal.h"

QImage PmWithCaption(const QImage& content, const QString& title, const QPixmap& icon, bool closeButton) {
  const int h = 24;
  // Painted in the content's logical units, so that a picture taken at a scale
  // factor of 2 gets its caption at that scale and its content at full size.
  const qreal ratio = content.devicePixelRatio();
  QImage out(content.width(), content.height() + qRound(h * ratio), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(ratio);
  out.fill(Qt::white);
  const int width = qRound(content.width() / ratio);
  QPainter p(&out);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(0x3A, 0x5F, 0xA8));
  g.setColorAt(1, QColor(0x1E, 0x3C, 0x78));
  p.fillRect(0, 0, width, h, g);
  int x = 6;
  if (!icon.isNull()) {
    p.drawPixmap(QRect(x, 4, 16, 16), icon);
    x += 22;
  }
  QFont f = QApplication::font();
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  int right = width - (closeButton ? 26 : 6);
  p.drawText(QRect(x, 0, right - x, h), Qt::AlignVCenter | Qt::AlignLeft, title);
  if (closeButton) {
    QRect b(width - 22, 4, 16, 16);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(b.topLeft() + QPoint(4, 4), b.bottomRight() - QPoint(4, 4));
    p.drawLine(b.topRight() + QPoint(-4, 4), b.bottomLeft() + QPoint(4, -4));
  }
  p.drawImage(0, h, content);
  return out;
}

BOOL PmSaveWindowImage(HWND hwnd, PCSZ path) {
  if (!path) return FALSE;
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !w->widget) return FALSE;
    QImage shot = w->widget->grab().toImage();
    if (w->widget->isWindow() && PmIsFrame(w) && (w->frameFlags & FCF_TITLEBAR))
      shot = PmWithCaption(shot, PmTextToQString(w->text), w->icon ? PmPointerPixmap(w->icon) : QPixmap(),
                           (w->frameFlags & FCF_SYSMENU) != 0);
    return shot.save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
  });
}

HBITMAP PmGrabWindowBitmap(HWND hwnd, PSIZEL size) {
  return PmOnMain([&]() -> HBITMAP {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !w->widget) return 0;
    const QImage shot = w->widget->grab().toImage();
    if (size) *size = SIZEL{shot.width(), shot.height()};
    return PmGpiBitmapFromImage(shot);
  });
}

BOOL PmSavePopupMenuImage(HWND hwndMenu, PCSZ path) {
  if (!path) return FALSE;
  return PmOnMain([&]() -> BOOL {
    if (!PmWindowFromHwnd(hwndMenu)) return FALSE;
    QMenu* menu = PmBuildQMenu(hwndMenu, hwndMenu, nullptr);
    menu->adjustSize();
    bool ok = menu->grab().save(QString::fromLocal8Bit(path), "PNG");
    delete menu;
    return ok ? TRUE : FALSE;
  });
}
