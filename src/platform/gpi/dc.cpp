// Device contexts: memory and information DCs compatible with the display, and the
// DC of a window. Their capabilities are those of the screen.
#include <QSize>
#include <cstring>
#include <strings.h>

#include "gpi_internal.h"
#include "gpi_state.h"
#include "win_internal.h"
#include "window_internal.h"

namespace {

// The screen works at 96 dots per inch.
constexpr LONG kDotsPerInch = 96;
constexpr LONG kPelsPerMetre = 3780;

LONG Capability(LONG index) {
  QSize desktop(PmDesktopWidth(), PmDesktopHeight());
  switch (index) {
    case CAPS_FAMILY: return 0;
    case CAPS_IO_CAPS: return 0;
    case CAPS_TECHNOLOGY: return CAPS_TECH_RASTER_DISPLAY;
    case CAPS_DRIVER_VERSION: return 0x0200;
    case CAPS_HEIGHT: return desktop.height();
    case CAPS_WIDTH: return desktop.width();
    case CAPS_CHAR_HEIGHT: return 16;
    case CAPS_CHAR_WIDTH: return 8;
    case CAPS_HEIGHT_IN_CHARS: return desktop.height() / 16;
    case CAPS_WIDTH_IN_CHARS: return desktop.width() / 8;
    case CAPS_VERTICAL_RESOLUTION: return kPelsPerMetre;
    case CAPS_HORIZONTAL_RESOLUTION: return kPelsPerMetre;
    case CAPS_SMALL_CHAR_HEIGHT: return 12;
    case CAPS_SMALL_CHAR_WIDTH: return 6;
    case CAPS_COLORS: return 16777216;
    case CAPS_COLOR_PLANES: return 1;
    case CAPS_COLOR_BITCOUNT: return 24;
    case CAPS_COLOR_TABLE_SUPPORT: return CAPS_COLTABL_RGB_8;
    case CAPS_MOUSE_BUTTONS: return 3;
    case CAPS_HORIZONTAL_FONT_RES: return kDotsPerInch;
    case CAPS_VERTICAL_FONT_RES: return kDotsPerInch;
    case CAPS_BITMAP_FORMATS: return 1;
    case CAPS_RASTER_CAPS: return CAPS_RASTER_BITBLT;
    case CAPS_PHYS_COLORS: return 16777216;
    default: return 0;
  }
}

}  // namespace

HDC DevOpenDC(HAB hab, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp) {
  if (!hab) return DEV_ERROR;
  // A memory DC takes the resolution of the screen of the DC it is compatible with
  // (of the primary screen without one). Asked before the lock: it may ask the main
  // thread.
  HWND screenWindow = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
    if (gpi::Dc* comp = gpi::FindDc(hdcComp)) screenWindow = comp->hwnd;
  }
  const double pixelRatio = lType == OD_MEMORY ? PmWindowPixelRatio(screenWindow) : 1.0;
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Dc dc;
  if (lType == OD_MEMORY) {
    dc.kind = gpi::DcKind::Memory;
    dc.pixelRatio = pixelRatio;
  } else if (lType == OD_INFO) {
    dc.kind = gpi::DcKind::Info;
  } else {
    PM_UNSUPPORTED("DevOpenDC type");  // printers, queues and metafiles
    return DEV_ERROR;
  }
  // The driver name, when given, must be the display's.
  if (lCount >= 2 && pdopData && pdopData[1] && strcasecmp(pdopData[1], "DISPLAY") != 0) {
    PM_UNSUPPORTED("DevOpenDC driver");
    return DEV_ERROR;
  }
  if (hdcComp && !gpi::FindDc(hdcComp)) return DEV_ERROR;
  return gpi::AddDc(dc);
}

HMF DevCloseDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Dc* dc = gpi::FindDc(hdc);
  if (!dc || dc->ps) return DEV_ERROR;  // a DC with a PS still associated stays open
  gpi::RemoveDc(hdc);
  return DEV_OK;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  if (!gpi::FindDc(hdc) || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
  for (LONG i = 0; i < lCount; ++i) alArray[i] = Capability(lStart + i);
  return TRUE;
}

HDC WinOpenWindowDC(HWND hwnd) {
  if (!hwnd || !WinIsWindow(0, hwnd)) return 0;
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  if (HDC existing = gpi::FindWindowDc(hwnd)) return existing;
  gpi::Dc dc;
  dc.kind = gpi::DcKind::Window;
  dc.hwnd = hwnd;
  return gpi::AddDc(dc);
}

void PmGpiWindowDestroyed(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  HDC hdc = gpi::FindWindowDc(hwnd);
  if (!hdc) return;
  if (gpi::Dc* dc = gpi::FindDc(hdc))
    if (gpi::Ps* ps = gpi::FindPs(dc->ps)) ps->dc = 0;
  gpi::RemoveDc(hdc);
}
