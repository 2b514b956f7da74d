// Colours of a presentation space: the default colour indexes or RGB values.
#include <cmath>

#include "gpi_state.h"
#include "window_internal.h"

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG, LONG lCount, PLONG) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  if (lFormat == LCOLF_RGB) {
    ps->rgbMode = true;
    return TRUE;
  }
  if (lFormat == LCOLF_DEFAULT && (flOptions & LCOL_RESET) && lCount == 0) {
    ps->rgbMode = false;
    return TRUE;
  }
  PM_UNSUPPORTED("GpiCreateLogColorTable format");  // loadable colour tables
  return FALSE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  QRgb ignored;
  if (!ps || !gpi::ResolveColor(*ps, lColor, false, &ignored)) return FALSE;
  ps->color = lColor;
  return TRUE;
}

LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !pptlPoint) return GPI_ALTERROR;
  gpi::Bitmap* bitmap = gpi::FindBitmap(ps->bitmap);
  if (!bitmap) return GPI_ALTERROR;
  // The centre of the pel, through the world transform, on the image's own pixels.
  QPointF device = gpi::WorldToDevice(*ps).map(QPointF(pptlPoint->x + 0.5, pptlPoint->y + 0.5)) *
                   bitmap->image.devicePixelRatio();
  int x = static_cast<int>(std::floor(device.x()));
  int y = static_cast<int>(std::floor(device.y()));
  if (!bitmap->image.valid(x, y)) return GPI_ALTERROR;
  QRgb rgb = bitmap->image.pixel(x, y) & 0xFFFFFFu;
  return ps->rgbMode ? static_cast<LONG>(rgb) : gpi::IndexOfRgb(rgb);
}
