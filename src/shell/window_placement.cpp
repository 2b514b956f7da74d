#include "window_placement.h"

#include <cstdlib>

#include "main_window.h"
#include "message.h"
#include "placement.h"
#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "toolbar.h"

SHORT DisplayStyle;
LONG PageInfoWasOpen;

namespace {

const char kApp[] = "Lumivane";

void ShowProfileMessage(HWND owner, const char* format) {
  ShowMessage(owner, MB_OK | MB_INFORMATION, format, ProfilePath);
}

void ShowCannotOpen(HWND owner) {
  ShowProfileMessage(owner, "Could not open %s, application may not execute correctly.");
}

HINI OpenProfile(HWND owner) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) ShowCannotOpen(owner);
  return ini;
}

// The binary window keys are 2 bytes, little-endian and signed; a key that is
// missing gives the default.
SHORT QueryShortKey(HINI ini, const char* key, SHORT missing) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(ini, kApp, key, &size) || size == 0) return missing;
  unsigned char bytes[2] = {0, 0};
  ULONG length = sizeof bytes;
  PrfQueryProfileData(ini, kApp, key, bytes, &length);
  return SHORT(USHORT(bytes[0] | bytes[1] << 8));
}

BOOL WriteShortKey(HINI ini, const char* key, LONG value) {
  unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
  return PrfWriteProfileData(ini, kApp, key, bytes, sizeof bytes);
}

SIZEL DesktopSize() {
  return SIZEL{WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
}

HWND ClientFrame(HWND client) { return WinQueryWindow(client, QW_PARENT); }

}  // namespace

void LoadWindowState() {
  HINI ini = OpenProfile(MainClientWindow);
  if (!ini) return;  // style, Record and the page flag stay 0
  DisplayStyle = QueryShortKey(ini, "DisplayStyle", DISPLAY_HORIZONTAL);
  SetRecording(QueryShortKey(ini, "Record", 1));
  char flag[300];
  PrfQueryProfileString(ini, kApp, "ShowWebPageInfo", "0", flag, sizeof flag);
  PageInfoWasOpen = std::atoi(flag);
  PrfCloseProfile(ini);
}

void SaveWindowState() {
  HINI ini = OpenProfile(MainClientWindow);
  if (!ini) return;
  BOOL written = WriteShortKey(ini, "DisplayStyle", DisplayStyle);
  if (written) written = WriteShortKey(ini, "Record", RecordingOn());
  if (!written) ShowProfileMessage(MainClientWindow, "Error writing window settings to %s, any changes made were lost.");
  PrfCloseProfile(ini);
}

void ApplyDisplayStyle(HWND client, SHORT style) {
  DisplayStyle = style;
  const SIZEL desktop = DesktopSize();
  const HWND frame = ClientFrame(client);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);

  const bool rebuild = ToolbarDialog != NULLHANDLE;
  SWP old{};
  if (rebuild) {
    WinQueryWindowPos(frame, &old);
    WinDestroyWindow(ToolbarDialog);
    ToolbarDialog = NULLHANDLE;
  }
  ToolbarDialog = WinLoadDlg(client, client, ToolbarDlgProc, NULLHANDLE,
                             style == DISPLAY_VERTICAL ? IDD_TOOLBAR_VERT : IDD_TOOLBAR_HORZ, nullptr);

  RECTL dialog{0, 0, 0, 0};
  if (ToolbarDialog) WinQueryWindowRect(ToolbarDialog, &dialog);
  WinSetWindowPos(client, HWND_BOTTOM, 0, 0, dialog.xRight, dialog.yTop, SWP_SIZE | SWP_ZORDER);
  if (ToolbarDialog) WinSetWindowPos(ToolbarDialog, NULLHANDLE, 0, 0, 0, 0, SWP_MOVE);

  // The frame fits around the client on every side.
  RECTL rect{0, 0, dialog.xRight, dialog.yTop};
  WinCalcFrameRect(frame, &rect, TRUE);
  const SIZEL size{rect.xRight - rect.xLeft, rect.yTop - rect.yBottom};
  const POINTL centre = CentreFrame(desktop, size);
  WinSetWindowPos(frame, NULLHANDLE, centre.x, centre.y, size.cx, size.cy, SWP_MOVE | SWP_SIZE);

  if (!rebuild) {
    POINTL position;
    RestoreFramePosition(frame, &position);
  } else {
    const POINTL p = RebuiltFramePosition(POINTL{old.x, old.y}, SIZEL{old.cx, old.cy}, size, desktop);
    WinSetWindowPos(frame, NULLHANDLE, p.x, p.y, 0, 0, SWP_MOVE);
  }

  WinInvalidateRect(frame, nullptr, TRUE);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, frame);
}

void RestoreFramePosition(HWND frame, PPOINTL position) {
  HINI ini = OpenProfile(frame);
  if (!ini) return;
  const SIZEL desktop = DesktopSize();
  *position = POINTL{0, 0};
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  ULONG size = 0;
  const bool hasX = PrfQueryProfileSize(ini, kApp, "XPOS", &size) && size > 0;
  const bool hasY = PrfQueryProfileSize(ini, kApp, "YPOS", &size) && size > 0;
  const SHORT x = QueryShortKey(ini, "XPOS", 0);
  const SHORT y = QueryShortKey(ini, "YPOS", 0);
  *position = StoredFramePosition(hasX ? &x : nullptr, hasY ? &y : nullptr, desktop, SIZEL{swp.cx, swp.cy});
  WinSetWindowPos(frame, NULLHANDLE, position->x, position->y, 0, 0, SWP_MOVE);
  PrfCloseProfile(ini);
}

void SaveFramePosition(HWND frame) {
  HINI ini = OpenProfile(frame);
  if (!ini) return;
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  // A frame partly beyond the left or bottom edge keeps the position stored before.
  if (swp.x >= 0 && swp.y >= 0) {
    BOOL written = WriteShortKey(ini, "XPOS", swp.x);
    if (written) written = WriteShortKey(ini, "YPOS", swp.y);
    if (!written) ShowProfileMessage(frame, "Error writing window position settings to %s, any changes made were lost.");
  }
  PrfCloseProfile(ini);
}

void DragToolbar(HWND frame, HWND boundary) {
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  RECTL area{0, 0, 0, 0};
  WinQueryWindowRect(boundary, &area);
  TRACKINFO track{};
  track.cxBorder = track.cyBorder = 4;
  track.cxGrid = track.cyGrid = 1;
  track.cxKeyboard = track.cyKeyboard = 8;
  track.rclTrack = RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  track.rclBoundary = RECTL{0, 0, area.xRight, area.yTop};
  track.ptlMinTrackSize = POINTL{10, 10};
  track.ptlMaxTrackSize = POINTL{swp.cx, swp.cy};
  track.fs = TF_MOVE;
  if (!WinTrackRect(boundary, NULLHANDLE, &track)) return;
  const POINTL p = DroppedFramePosition(track.rclTrack);
  WinSetWindowPos(frame, NULLHANDLE, p.x, p.y, 0, 0, SWP_MOVE);
}
