// Pointers and icons: built-in system pointers, images of the resources, icon
// files read through Qt's image readers, the mouse pointer's position and shape.
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <map>
#include <mutex>

#include "pmres.h"
#include "queue_internal.h"
#include "window_internal.h"

namespace {

struct Pointer {
  QPixmap pixmap;
  Qt::CursorShape shape = Qt::ArrowCursor;
  bool system = false;
};

std::map<HPOINTER, Pointer>& pointers() {
  static std::map<HPOINTER, Pointer> m;
  return m;
}
ULONG nextPointer = 0x70000;
HPOINTER current = 0;
std::map<LONG, HPOINTER>& systemPointers() {
  static std::map<LONG, HPOINTER> m;
  return m;
}

HPOINTER Add(Pointer p) {
  HPOINTER h = nextPointer++;
  pointers()[h] = std::move(p);
  return h;
}

// An icon file may hold several sizes: the one nearest to 32 x 32 is taken.
QPixmap LoadImageBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The resources' images are PNG, which Qt reads itself: named, they spare the
  // reader from loading every image format plugin to ask it about the bytes (a
  // good part of drawing the toolbar at start). Other images are recognised as
  // before.
  if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
  }
  QImage best;
  int count = std::max(1, reader.imageCount());
  for (int i = 0; i < count && i < 64; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage img = reader.read();
    if (img.isNull()) continue;
    auto distance = [](const QImage& m) { return std::abs(m.width() - 32) + std::abs(m.height() - 32); };
    if (best.isNull() || distance(img) < distance(best)) best = img;
  }
  return best.isNull() ? QPixmap() : QPixmap::fromImage(best);
}

QPixmap StyleIcon(QStyle::StandardPixmap sp) { return QApplication::style()->standardIcon(sp).pixmap(32, 32); }

}  // namespace

QPixmap PmPointerPixmap(HPOINTER hptr) {
  auto it = pointers().find(hptr);
  return it == pointers().end() ? QPixmap() : it->second.pixmap;
}

HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
  return PmOnMain([&]() -> HPOINTER {
    auto it = systemPointers().find(iptr);
    if (it != systemPointers().end()) return it->second;
    Pointer p;
    p.system = true;
    switch (iptr) {
      case SPTR_ARROW: p.shape = Qt::ArrowCursor; break;
      case SPTR_TEXT: p.shape = Qt::IBeamCursor; break;
      case SPTR_WAIT: p.shape = Qt::WaitCursor; break;
      case SPTR_SIZE: p.shape = Qt::SizeAllCursor; break;
      case SPTR_MOVE: p.shape = Qt::SizeAllCursor; break;
      case SPTR_ICONINFORMATION: p.pixmap = StyleIcon(QStyle::SP_MessageBoxInformation); break;
      case SPTR_ICONQUESTION: p.pixmap = StyleIcon(QStyle::SP_MessageBoxQuestion); break;
      case SPTR_ICONERROR: p.pixmap = StyleIcon(QStyle::SP_MessageBoxCritical); break;
      case SPTR_ICONWARNING: p.pixmap = StyleIcon(QStyle::SP_MessageBoxWarning); break;
      case SPTR_APPICON: p.pixmap = StyleIcon(QStyle::SP_DesktopIcon); break;
      default: PM_UNSUPPORTED("WinQuerySysPointer id"); return 0;
    }
    HPOINTER h = Add(p);
    systemPointers()[iptr] = h;
    return h;
  });
}

BOOL WinSetPointer(HWND, HPOINTER hptr) {
  return PmOnMain([&]() -> BOOL {
    auto it = pointers().find(hptr);
    if (hptr != 0 && it == pointers().end()) return FALSE;
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    current = hptr;
    if (hptr == 0) return TRUE;
    const Pointer& p = it->second;
    // The arrow is the normal state: no override.
    if (p.system && p.shape == Qt::ArrowCursor && p.pixmap.isNull()) return TRUE;
    if (!p.pixmap.isNull()) {
      QGuiApplication::setOverrideCursor(QCursor(p.pixmap));
    } else {
      QGuiApplication::setOverrideCursor(QCursor(p.shape));
    }
    return TRUE;
  });
}

HPOINTER WinQueryPointer(HWND) {
  return PmOnMain([&] { return current; });
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) return FALSE;
  return PmOnMain([&]() -> BOOL {
    QPoint p = QCursor::pos();
    pptl->x = p.x();
    pptl->y = PmDesktopHeight() - 1 - p.y();
    return TRUE;
  });
}

HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  const auto* bytes = PmFindPointer(hmod, idres);
  if (!bytes) return 0;
  return PmOnMain([&]() -> HPOINTER {
    QPixmap pm = LoadImageBytes(QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
    return pm.isNull() ? 0 : Add(Pointer{pm, Qt::ArrowCursor, false});
  });
}

HPOINTER WinLoadFileIcon(PCSZ pszFileName, BOOL) {
  if (!pszFileName || !*pszFileName) return 0;
  return PmOnMain([&]() -> HPOINTER {
    QFile file(QString::fromLocal8Bit(pszFileName));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // Icon files of any size are read whole; a damaged one gives no icon.
    QPixmap pm = LoadImageBytes(file.read(16 * 1024 * 1024));
    if (pm.isNull()) return 0;
    if (pm.width() > 64 || pm.height() > 64) pm = pm.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Add(Pointer{pm, Qt::ArrowCursor, false});
  });
}

BOOL WinFreeFileIcon(HPOINTER hptr) { return WinDestroyPointer(hptr); }

BOOL WinDestroyPointer(HPOINTER hptr) {
  return PmOnMain([&]() -> BOOL {
    auto it = pointers().find(hptr);
    if (it == pointers().end() || it->second.system) return FALSE;
    pointers().erase(it);
    return TRUE;
  });
}
