// Window positions in the user profile: WinStoreWindowPos / WinRestoreWindowPos.
// The value: x, y, cx, cy and the state (1 minimized, 2 maximized), five 32-bit
// little-endian numbers.
#include <cstring>

#include "pmprf.h"
#include "window_internal.h"

namespace {
void Put(unsigned char* p, LONG v) {
  auto u = static_cast<ULONG>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
LONG Get(const unsigned char* p) {
  ULONG u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<ULONG>(p[i]) << (8 * i);
  return static_cast<LONG>(u);
}
}  // namespace

BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
  if (!app || !key) return FALSE;
  SWP swp;
  if (!WinQueryWindowPos(hwnd, &swp)) return FALSE;
  unsigned char data[20];
  // A minimized window keeps the position it will come back to.
  bool minimized = (swp.fl & SWP_MINIMIZE) != 0, maximized = (swp.fl & SWP_MAXIMIZE) != 0;
  if (minimized || maximized) {
    PmOnMain([&] {
      if (PmWindow* w = PmWindowFromHwnd(hwnd)) {
        swp.x = w->restore.x;
        swp.y = w->restore.y;
        swp.cx = w->restore.cx;
        swp.cy = w->restore.cy;
      }
    });
  }
  Put(data, swp.x);
  Put(data + 4, swp.y);
  Put(data + 8, swp.cx);
  Put(data + 12, swp.cy);
  Put(data + 16, minimized ? 1 : maximized ? 2 : 0);
  return PrfWriteProfileData(HINI_USERPROFILE, app, key, data, sizeof(data));
}

BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd) {
  if (!app || !key) return FALSE;
  unsigned char data[20];
  ULONG len = sizeof(data);
  if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, data, &len) || len != sizeof(data)) return FALSE;
  LONG cx = Get(data + 8), cy = Get(data + 12), state = Get(data + 16);
  if (cx < 0 || cy < 0) return FALSE;
  LONG x = Get(data), y = Get(data + 4);
  // A window of the desktop stays on it, also when the desktop shrank since the
  // position was stored (another screen, another scale factor).
  if (WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP) {
    const POINTL onDesktop = PmOnMain([&] { return PmKeepOnDesktop(x, y, cx, cy); });
    x = onDesktop.x;
    y = onDesktop.y;
  }
  if (!WinSetWindowPos(hwnd, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE)) return FALSE;
  if (state == 1) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  if (state == 2) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  return TRUE;
}
