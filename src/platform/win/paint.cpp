// Painting: WinBeginPaint / WinEndPaint inside WM_PAINT on the GPI family's paint
// presentation spaces, WinFillRect and WinDrawPointer.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <map>

#include "gpi_internal.h"
#include "pmwidget.h"

namespace {

struct Begun {
  bool ownPs;  // the layer made the PS: WinEndPaint destroys it
  QImage* scratch;  // outside WM_PAINT: the image nobody sees
  QPainter* scratchPainter;
};
std::map<HPS, Begun>& begun() {
  static std::map<HPS, Begun> m;
  return m;
}

QRect QtRect(const RECTL& r, LONG height) {
  return QRect(r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

}  // namespace

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  return PmOnMain([&]() -> HPS {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return 0;
    if (prclPaint) *prclPaint = RECTL{0, 0, w->cx, w->cy};
    QPainter* painter = PmCurrentPaint(hwnd);
    QImage* scratch = nullptr;
    QPainter* scratchPainter = nullptr;
    if (!painter) {
      if (w->widget) w->widget->update();
      scratch = new QImage(std::max<LONG>(1, w->cx), std::max<LONG>(1, w->cy), QImage::Format_ARGB32_Premultiplied);
      scratchPainter = new QPainter(scratch);
      painter = scratchPainter;
    }
    if (hps && PmGpiBeginPaint(hps, painter, w->cy)) {
      begun()[hps] = Begun{false, scratch, scratchPainter};
      return hps;
    }
    HPS made = PmGpiCreatePaintPS(painter, w->cy);
    if (!made) {
      delete scratchPainter;
      delete scratch;
      return 0;
    }
    begun()[made] = Begun{true, scratch, scratchPainter};
    return made;
  });
}

BOOL WinEndPaint(HPS hps) {
  return PmOnMain([&]() -> BOOL {
    auto it = begun().find(hps);
    if (it == begun().end()) return FALSE;
    Begun b = it->second;
    begun().erase(it);
    if (b.ownPs) {
      PmGpiDestroyPaintPS(hps);
    } else {
      PmGpiEndPaint(hps);
    }
    delete b.scratchPainter;
    delete b.scratch;
    return TRUE;
  });
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
  if (!prcl) return FALSE;
  return PmOnMain([&]() -> BOOL {
    QPainter* p = PmGpiPainter(hps);
    ULONG rgb = 0;
    if (!p || !PmGpiQueryRgb(hps, lColor, &rgb)) return FALSE;
    p->fillRect(QtRect(*prcl, PmGpiDeviceHeight(hps)), QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return TRUE;
  });
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
  return PmOnMain([&]() -> BOOL {
    QPainter* p = PmGpiPainter(hps);
    QPixmap pm = PmPointerPixmap(hptr);
    if (!p || pm.isNull()) return FALSE;
    if (fs & DP_MINI) pm = pm.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p->save();
    if (fs & DP_HALFTONED) p->setOpacity(0.5);
    // (x, y) is the image's lower left corner.
    p->drawPixmap(x, PmGpiDeviceHeight(hps) - y - pm.height(), pm);
    if (fs & DP_INVERTED) {
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p->fillRect(QRect(x, PmGpiDeviceHeight(hps) - y - pm.height(), pm.width(), pm.height()), Qt::white);
    }
    p->restore();
    return TRUE;
  });
}
