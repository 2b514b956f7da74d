// Presentation spaces: creation on a DC, reset, erase, and the painters behind them
// (a bitmap's own painter, or the one the window family lends while a window paints).
#include "gpi_internal.h"
#include "gpi_state.h"
#include "window_internal.h"

namespace {

constexpr ULONG kUnitsMask = 0x00FFu;

void EraseDevice(QPainter& painter) {
  painter.save();
  painter.resetTransform();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  QPaintDevice* device = painter.device();
  painter.fillRect(QRect(0, 0, device->width(), device->height()), QColor(0xFF, 0xFF, 0xFF));
  painter.restore();
}

}  // namespace

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL, ULONG flOptions) {
  if (!hab) return GPI_ERROR;
  // Only pel units are part of this layer.
  if ((flOptions & kUnitsMask) != PU_PELS) {
    PM_UNSUPPORTED("GpiCreatePS units");
    return GPI_ERROR;
  }
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Dc* dc = nullptr;
  if (flOptions & GPIA_ASSOC) {
    dc = gpi::FindDc(hdc);
    if (!dc || dc->ps) return GPI_ERROR;
  }
  auto ps = std::make_unique<gpi::Ps>();
  ps->model = gpi::IdentityMatrix();
  gpi::ResetAttributes(*ps);
  if (dc) ps->dc = hdc;
  HPS hps = gpi::AddPs(std::move(ps));
  if (dc) dc->ps = hps;
  return hps;
}

BOOL GpiDestroyPS(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  gpi::DetachBitmap(*ps);
  if (gpi::Dc* dc = gpi::FindDc(ps->dc)) dc->ps = 0;
  gpi::RemovePs(hps);
  return TRUE;
}

BOOL GpiResetPS(HPS hps, ULONG flOptions) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  gpi::ResetAttributes(*ps);
  if (flOptions & GRES_ALL) {
    ps->model = gpi::IdentityMatrix();
    ps->rgbMode = false;
  }
  return TRUE;
}

BOOL GpiErase(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  if (ps->painter) EraseDevice(*ps->painter);
  return TRUE;
}

// ---- Seam with the window family --------------------------------------------------

HPS PmGpiCreatePaintPS(QPainter* painter, LONG deviceHeight) {
  if (!painter) return 0;
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  auto ps = std::make_unique<gpi::Ps>();
  ps->model = gpi::IdentityMatrix();
  gpi::ResetAttributes(*ps);
  ps->painter = painter;
  ps->deviceHeight = deviceHeight;
  return gpi::AddPs(std::move(ps));
}

void PmGpiDestroyPaintPS(HPS hps) { GpiDestroyPS(hps); }

QPainter* PmGpiPainter(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  return ps ? ps->painter : nullptr;
}

LONG PmGpiDeviceHeight(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  return ps ? ps->deviceHeight : 0;
}

BOOL PmGpiBeginPaint(HPS hps, QPainter* painter, LONG deviceHeight) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !painter || ps->bitmap) return FALSE;
  ps->painter = painter;
  ps->deviceHeight = deviceHeight;
  return TRUE;
}

void PmGpiEndPaint(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || ps->bitmap) return;
  ps->painter = nullptr;
  ps->deviceHeight = 0;
}

HWND PmGpiWindowOf(HPS hps) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return 0;
  gpi::Dc* dc = gpi::FindDc(ps->dc);
  return dc && dc->kind == gpi::DcKind::Window ? dc->hwnd : 0;
}

BOOL PmGpiQueryRgb(HPS hps, LONG color, ULONG* rgb) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  QRgb value = 0;
  if (!ps || !rgb || !gpi::ResolveColor(*ps, color, false, &value)) return FALSE;
  *rgb = value & 0xFFFFFFu;
  return TRUE;
}
