#include "window_helpers.h"

#include "pmwin.h"

namespace {

// The size of the desktop window.
void QueryScreenSize(LONG* cx, LONG* cy) {
  SWP desktop;
  if (WinQueryWindowPos(HWND_DESKTOP, &desktop) && desktop.cx > 0 && desktop.cy > 0) {
    *cx = desktop.cx;
    *cy = desktop.cy;
    return;
  }
  *cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  *cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

}  // namespace

void EnsureWindowVisible(HWND hwnd) {
  SWP swp;
  if (!WinQueryWindowPos(hwnd, &swp)) return;
  if (swp.fl & SWP_MINIMIZE) {
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
    WinQueryWindowPos(hwnd, &swp);
  }
  LONG screenCx = 0, screenCy = 0;
  QueryScreenSize(&screenCx, &screenCy);
  if (swp.cx < 20 || swp.cy < 20 || swp.x + swp.cx < 50 || swp.y + swp.cy < 50 || swp.x > screenCx ||
      swp.y > screenCy) {
    LONG cx = screenCx * 60 / 100;
    LONG cy = screenCy * 60 / 100;
    WinSetWindowPos(hwnd, 0, (screenCx - cx) / 2, (screenCy - cy) / 2, cx, cy, SWP_SIZE | SWP_MOVE);
  }
}
