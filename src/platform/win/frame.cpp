// Frame windows: WinCreateStdWindow, the frame controls (title bar, system menu,
// menu bar, client), the frame's layout, drawing and default processing.
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include "frame_internal.h"
#include "menu_internal.h"
#include "pmwidget.h"
#include "pmres.h"

namespace {

bool HasTitle(const PmWindow* f) { return (f->frameFlags & FCF_TITLEBAR) != 0; }

MRESULT EXPENTRY TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_SETWINDOWPARAMS) {
    // The frame's title is the title bar's text.
    PmWindow* w = PmWindowFromHwnd(hwnd);
    PmWindow* f = w ? PmParentWindow(w) : nullptr;
    if (f && f->widget && f->widget->isWindow()) f->widget->setWindowTitle(PmTextToQString(w->text));
    if (f) f->text = w->text;
  }
  return r;
}

const PmControlRegistration frameRegistration(WC_FRAME, PmFrameProc, nullptr, CS_FRAME);
const PmControlRegistration titleRegistration(WC_TITLEBAR, TitleBarProc, [](PmWindow*, QWidget* parent) -> QWidget* {
  auto* w = new QWidget(parent);
  w->hide();
  return w;
});

}  // namespace

LONG PmFrameBorder(const PmWindow* f) {
  // A border colour of the frame's own is drawn by the layer, inside the frame.
  if ((f->frameFlags & FCF_DLGBORDER) && f->presParams.count(PP_BORDERCOLOR)) return 3;
  if (HasTitle(f) && f->parent == HWND_DESKTOP) return 0;  // the window manager draws it
  if (f->frameFlags & (FCF_DLGBORDER | FCF_SIZEBORDER)) return 3;
  if (f->frameFlags & FCF_BORDER) return 1;
  return 0;
}

void PmApplyFrameFlags(PmWindow* f) {
  if (!f->widget || f->parent != HWND_DESKTOP) return;
  Qt::WindowFlags flags = Qt::Window;
  if (HasTitle(f)) {
    flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (f->frameFlags & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (f->frameFlags & FCF_MINBUTTON) flags |= Qt::WindowMinimizeButtonHint;
    if (f->frameFlags & FCF_MAXBUTTON) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  // A floating window: the window manager keeps it above the others.
  if (f->style & WS_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  bool visible = f->widget->isVisible();
  f->widget->setWindowFlags(flags);
  f->widget->setWindowTitle(PmTextToQString(f->text));
  PmSyncGeometry(f);
  if (visible) f->widget->show();
}

void PmLayoutFrame(PmWindow* f) {
  LONG b = PmFrameBorder(f);
  LONG top = f->cy - b;
  if (HWND menu = WinWindowFromID(f->hwnd, FID_MENU)) {
    PmWindow* m = PmWindowFromHwnd(menu);
    LONG h = m && m->widget ? m->widget->sizeHint().height() : 0;
    WinSetWindowPos(menu, 0, b, top - h, f->cx - 2 * b, h, SWP_MOVE | SWP_SIZE);
    top -= h;
  }
  if (HWND client = WinWindowFromID(f->hwnd, FID_CLIENT))
    WinSetWindowPos(client, 0, b, b, std::max<LONG>(0, f->cx - 2 * b), std::max<LONG>(0, top - b), SWP_MOVE | SWP_SIZE);
}

void PmPaintFrame(PmWindow* f, QPainter& p) {
  QRect r(0, 0, f->cx, f->cy);
  QColor bg = f->widget->palette().color(QPalette::Window);
  p.fillRect(r, bg);
  LONG b = PmFrameBorder(f);
  if (b == 0) return;
  auto it = f->presParams.find(PP_BORDERCOLOR);
  if (it != f->presParams.end() && it->second.size() >= 4) {
    ULONG rgb = 0;
    std::memcpy(&rgb, it->second.data(), 4);
    QColor c((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    for (LONG i = 0; i < b; ++i) {
      p.setPen(c);
      p.drawRect(r.adjusted(i, i, -1 - i, -1 - i));
    }
    return;
  }
  // A raised dialog border: light above and left, dark below and right.
  QColor light = bg.lighter(140), dark = bg.darker(160);
  for (LONG i = 0; i < b; ++i) {
    QRect ri = r.adjusted(i, i, -1 - i, -1 - i);
    p.setPen(i == b - 1 ? bg.darker(115) : light);
    p.drawLine(ri.topLeft(), ri.topRight());
    p.drawLine(ri.topLeft(), ri.bottomLeft());
    p.setPen(i == 0 ? dark.darker(130) : dark);
    p.drawLine(ri.bottomLeft(), ri.bottomRight());
    p.drawLine(ri.topRight(), ri.bottomRight());
  }
}

MRESULT EXPENTRY PmFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* f = PmWindowFromHwnd(hwnd);
  if (!f) return 0;
  switch (msg) {
    case WM_CREATE: {
      if (auto* fcd = static_cast<PFRAMECDATA>(mp1)) f->frameFlags = fcd->flCreateFlags;
      return 0;
    }
    case WM_SIZE:
      PmLayoutFrame(f);
      return 0;
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(mp1);
      if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
      f->text = wp->pszText ? wp->pszText : "";
      if (f->widget && f->widget->isWindow()) f->widget->setWindowTitle(PmTextToQString(f->text));
      if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
        if (PmWindow* t = PmWindowFromHwnd(title)) t->text = f->text;
      return MRFROMLONG(1);
    }
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_DRAWITEM:
    case WM_HELP:
      // The frame passes its commands and notifications to its client. A frame
      // without one (a dialog) passes help requests up its owner chain, where an
      // associated help instance takes them.
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return PmCallWindowProc(client, msg, mp1, mp2);
      if (msg == WM_HELP) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      return 0;
    case WM_SYSCOMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); return 0;
        case SC_MINIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE); return 0;
        case SC_MAXIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE); return 0;
        case SC_RESTORE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE); return 0;
        default: return 0;
      }
    case WM_CLOSE:
      if (f->isDialog) {
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
      }
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return PmCallWindowProc(client, WM_CLOSE, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      // Keys no control took end at the frame.
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND WinCreateStdWindow(HWND parent, ULONG flStyle, PULONG pflCreateFlags, PCSZ clientClass, PCSZ title,
                        ULONG styleClient, HMODULE hmod, ULONG idResources, PHWND phwndClient) {
  return PmOnMain([&]() -> HWND {
    if (phwndClient) *phwndClient = 0;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, static_cast<USHORT>(hmod), static_cast<USHORT>(idResources)};
    ULONG style = flStyle & ~WS_VISIBLE;
    HWND frame = PmCreateWindow(parent, WC_FRAME, title, style, 0, 0, 0, 0, 0, HWND_TOP, idResources, &fcd, nullptr);
    PmWindow* f = PmWindowFromHwnd(frame);
    if (!f) return 0;
    f->frameFlags = fcf;
    PmApplyFrameFlags(f);
    if (fcf & FCF_TITLEBAR) PmCreateWindow(frame, WC_TITLEBAR, title, 0, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if (fcf & FCF_SYSMENU) PmCreateSystemMenu(frame);
    if (fcf & FCF_MENU) {
      if (!WinLoadMenu(frame, hmod, idResources)) {
        PmDestroyWindow(frame);
        return 0;
      }
    }
    if (fcf & FCF_ICON) {
      if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, idResources)) WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), MPVOID);
    }
    if (fcf & FCF_ACCELTABLE) {
      if (HACCEL accel = WinLoadAccelTable(0, hmod, idResources)) f->accel = accel;
    }
    if (clientClass && (PmIsClassAtom(clientClass) || *clientClass)) {
      // The client shows with its frame, whatever style it was given.
      HWND client = PmCreateWindow(frame, clientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                                   nullptr, nullptr);
      if (!client) {
        PmDestroyWindow(frame);
        return 0;
      }
      if (phwndClient) *phwndClient = client;
    }
    f = PmWindowFromHwnd(frame);
    if (!f) return 0;
    if (fcf & FCF_SHELLPOSITION) {
      LONG w = PmDesktopWidth() * 3 / 5, h = PmDesktopHeight() * 3 / 5;
      WinSetWindowPos(frame, 0, (PmDesktopWidth() - w) / 3, (PmDesktopHeight() - h) / 2, w, h, SWP_MOVE | SWP_SIZE);
    }
    if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
  });
}

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* f = PmWindowFromHwnd(hwndFrame);
    if (!f || !prcl) return FALSE;
    LONG b = PmFrameBorder(f);
    LONG menu = 0;
    if (HWND m = WinWindowFromID(hwndFrame, FID_MENU))
      if (PmWindow* mw = PmWindowFromHwnd(m)) menu = mw->widget ? mw->widget->sizeHint().height() : 0;
    if (fClient) {
      // Client rectangle -> frame rectangle.
      prcl->xLeft -= b;
      prcl->yBottom -= b;
      prcl->xRight += b;
      prcl->yTop += b + menu;
    } else {
      prcl->xLeft += b;
      prcl->yBottom += b;
      prcl->xRight -= b;
      prcl->yTop -= b + menu;
    }
    return TRUE;
  });
}

void PmIconChanged(PmWindow* w) {
  if (w->widget && w->widget->isWindow() && w->icon) w->widget->setWindowIcon(QIcon(PmPointerPixmap(w->icon)));
}
