// Position, size, z-order, visibility, enabling, focus and activation, and the
// mapping between PM coordinates (origin at the lower left, y up) and Qt's.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "frame_internal.h"
#include "pmwidget.h"

namespace {

bool IsVisible(const PmWindow* w) { return (w->style & WS_VISIBLE) != 0; }

void ParseDesktop(LONG* cx, LONG* cy) {
  static LONG w = -1, h = -1;
  if (w < 0) {
    w = 0;
    h = 0;
    if (const char* env = std::getenv("PM_DESKTOP")) {
      int a = 0, b = 0;
      if (std::sscanf(env, "%dx%d", &a, &b) == 2 && a > 0 && b > 0) {
        w = a;
        h = b;
      }
    }
  }
  if (w > 0) {
    *cx = w;
    *cy = h;
    return;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect r = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  *cx = r.width();
  *cy = r.height();
}

// Offsets a top-level window's widget from the screen origin: PM places a
// top-level frame's rectangle on the desktop.
void PlaceWidget(PmWindow* w) {
  if (!w->widget) return;
  LONG parentH = PmParentHeight(w);
  QRect r(w->x, parentH - (w->y + w->cy), std::max<LONG>(0, w->cx), std::max<LONG>(0, w->cy));
  if (w->widget->isWindow()) {
    if (w->widget->geometry() != r) w->widget->setGeometry(r);
  } else if (w->widget->geometry() != r) {
    w->widget->setGeometry(r);
  }
}

HWND FocusWindow() { return PmHwndFromWidget(QApplication::focusWidget()); }

}  // namespace

LONG PmDesktopWidth() {
  LONG cx, cy;
  ParseDesktop(&cx, &cy);
  return cx;
}
LONG PmDesktopHeight() {
  LONG cx, cy;
  ParseDesktop(&cx, &cy);
  return cy;
}

POINTL PmKeepOnDesktop(LONG x, LONG y, LONG cx, LONG cy) {
  // The right edge first, then the left, so that a window wider than the desktop
  // shows its left part; the bottom first, then the top, so that a taller one
  // shows its top (where its title bar is).
  x = std::max<LONG>(0, std::min(x, PmDesktopWidth() - cx));
  y = std::min(std::max<LONG>(0, y), PmDesktopHeight() - cy);
  return POINTL{x, y};
}

POINTL PmCentreOnOwner(HWND owner, LONG cx, LONG cy) {
  PmWindow* o = PmTopLevelOf(PmWindowFromHwnd(owner));
  // A hidden or minimized owner has no place on the screen to centre on.
  if (o && o->parent == HWND_DESKTOP && IsVisible(o) && !o->minimized)
    return PmKeepOnDesktop(o->x + (o->cx - cx) / 2, o->y + (o->cy - cy) / 2, cx, cy);
  return PmKeepOnDesktop((PmDesktopWidth() - cx) / 2, (PmDesktopHeight() - cy) / 2, cx, cy);
}

void PmSyncGeometry(PmWindow* w) {
  PlaceWidget(w);
  for (HWND child : w->children)
    if (PmWindow* c = PmWindowFromHwnd(child)) PmSyncGeometry(c);
}

void PmSyncZOrder(HWND parent) {
  auto kids = PmChildren(parent);
  // Raise from the bottom up so that the first in the list ends on top.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (PmWindow* c = PmWindowFromHwnd(*it))
      if (c->widget && !c->widget->isWindow()) c->widget->raise();
}

namespace {

void MoveInZOrder(PmWindow* w, HWND behind) {
  std::vector<HWND>* list = PmSiblingList(w->parent);
  if (!list) return;
  std::erase(*list, w->hwnd);
  if (behind == HWND_BOTTOM) {
    list->push_back(w->hwnd);
  } else {
    auto it = std::find(list->begin(), list->end(), behind);
    if (behind == HWND_TOP || it == list->end()) {
      list->insert(list->begin(), w->hwnd);
    } else {
      list->insert(it + 1, w->hwnd);
    }
  }
  if (w->widget && w->widget->isWindow()) {
    // Top-level windows: the window manager keeps their order; it is asked to.
    if (behind == HWND_BOTTOM) {
      w->widget->lower();
    } else {
      w->widget->raise();
    }
    return;
  }
  PmSyncZOrder(w->parent);
}

bool SetPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return false;
  // The window may adjust the change before it is made, as PM lets it: a frame
  // that stands for another program's window stays hidden and raises that one.
  if (!(fl & SWP_NOADJUST)) {
    SWP change{fl, cy, cx, y, x, behind, hwnd, 0, 0};
    PmCallWindowProc(hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&change), MPVOID);
    w = PmWindowFromHwnd(hwnd);
    if (!w) return false;
    fl = change.fl;
    x = change.x;
    y = change.y;
    cx = change.cx;
    cy = change.cy;
    behind = change.hwndInsertBehind;
  }
  if (fl & SWP_MINIMIZE) {
    if (!w->minimized) {
      w->restore = SWP{0, w->cy, w->cx, w->y, w->x, 0, hwnd, 0, 0};
      w->minimized = true;
      w->style |= WS_MINIMIZED;
      if (w->widget) {
        if (w->widget->isWindow()) {
          w->widget->showMinimized();
        } else {
          w->widget->hide();
        }
      }
    }
  } else if (fl & SWP_RESTORE) {
    if (w->minimized || w->maximized) {
      w->minimized = false;
      w->maximized = false;
      w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
      if (w->widget && w->widget->isWindow()) w->widget->showNormal();
      if (w->widget && !w->widget->isWindow() && IsVisible(w)) w->widget->show();
    }
  } else if (fl & SWP_MAXIMIZE) {
    if (!w->maximized) {
      w->restore = SWP{0, w->cy, w->cx, w->y, w->x, 0, hwnd, 0, 0};
      w->maximized = true;
      w->style |= WS_MAXIMIZED;
      x = 0;
      y = 0;
      cx = w->parent == HWND_DESKTOP ? PmDesktopWidth() : PmParentWindow(w) ? PmParentWindow(w)->cx : cx;
      cy = w->parent == HWND_DESKTOP ? PmDesktopHeight() : PmParentWindow(w) ? PmParentWindow(w)->cy : cy;
      fl |= SWP_MOVE | SWP_SIZE;
    }
  }
  LONG oldCx = w->cx, oldCy = w->cy;
  LONG oldX = w->x, oldY = w->y;
  if (fl & SWP_MOVE) {
    w->x = x;
    w->y = y;
  }
  if (fl & SWP_SIZE) {
    w->cx = std::max<LONG>(0, cx);
    w->cy = std::max<LONG>(0, cy);
  }
  if (fl & (SWP_MOVE | SWP_SIZE)) PmSyncGeometry(w);
  if (fl & SWP_ZORDER) MoveInZOrder(w, behind);
  if ((fl & SWP_SIZE) && (oldCx != w->cx || oldCy != w->cy)) {
    PmCallWindowProc(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
    w = PmWindowFromHwnd(hwnd);
    if (!w) return true;
  }
  if ((fl & SWP_MOVE) && (oldX != w->x || oldY != w->y) && (w->cls->style & CS_MOVENOTIFY))
    PmCallWindowProc(hwnd, WM_MOVE, MPVOID, MPVOID);
  w = PmWindowFromHwnd(hwnd);
  if (!w) return true;
  if (fl & SWP_SHOW) {
    if (!IsVisible(w)) {
      w->style |= WS_VISIBLE;
      PmCallWindowProc(hwnd, WM_SHOW, MPFROMSHORT(TRUE), MPVOID);
    }
    w = PmWindowFromHwnd(hwnd);
    // Showing a window also ends a WinEnableWindowUpdate(FALSE): what changed in
    // it meanwhile is drawn now.
    if (w && !w->updateEnabled) {
      w->updateEnabled = true;
      if (w->widget) w->widget->setUpdatesEnabled(true);
    }
    if (w && w->widget && !w->minimized) w->widget->show();
  } else if (fl & SWP_HIDE) {
    if (IsVisible(w)) {
      w->style &= ~WS_VISIBLE;
      PmCallWindowProc(hwnd, WM_SHOW, MPFROMSHORT(FALSE), MPVOID);
    }
    w = PmWindowFromHwnd(hwnd);
    if (w && w->widget) w->widget->hide();
  }
  w = PmWindowFromHwnd(hwnd);
  if (w && (fl & SWP_ACTIVATE) && w->widget) {
    if (!(fl & SWP_ZORDER)) MoveInZOrder(w, HWND_TOP);
    PmSetModelActive(hwnd);
    w->widget->raise();
    w->widget->activateWindow();
  }
  return true;
}

}  // namespace

BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->SetWindowPos(hwnd, behind, x, y, cx, cy, fl) : FALSE;
  return PmOnMain([&]() -> BOOL { return SetPos(hwnd, behind, x, y, cx, cy, fl) ? TRUE : FALSE; });
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindowPos(hwnd, pswp) : FALSE;
  if (!pswp) return FALSE;
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    std::memset(pswp, 0, sizeof(SWP));
    pswp->hwnd = hwnd;
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    if (IsVisible(w)) pswp->fl |= SWP_SHOW;
    else pswp->fl |= SWP_HIDE;
    if (w->minimized) pswp->fl |= SWP_MINIMIZE;
    if (w->maximized) pswp->fl |= SWP_MAXIMIZE;
    return TRUE;
  });
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    bool was = (w->style & WS_DISABLED) == 0;
    if (fEnable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (w->widget) w->widget->setEnabled(fEnable != 0);
    if (was != (fEnable != 0)) PmCallWindowProc(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
    return TRUE;
  });
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->IsWindowEnabled(hwnd) : FALSE;
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    return w && (w->style & WS_DISABLED) == 0;
  });
}

BOOL WinIsWindowVisible(HWND hwnd) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->IsWindowVisible(hwnd) : FALSE;
  return PmOnMain([&]() -> BOOL {
    // Visible: this window and all its ancestors have WS_VISIBLE.
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    for (; w; w = PmParentWindow(w))
      if (!IsVisible(w)) return FALSE;
    return TRUE;
  });
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    w->updateEnabled = fEnable != 0;
    if (w->widget) w->widget->setUpdatesEnabled(fEnable != 0);
    return TRUE;
  });
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
  return PmOnMain([&]() -> BOOL {
    if (hwnd == HWND_DESKTOP) {
      for (HWND top : PmChildren(HWND_DESKTOP))
        if (QWidget* wid = PmWidgetFromHwnd(top)) wid->update();
      return TRUE;
    }
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    if (!w->widget) return TRUE;
    if (prcl) {
      QRect r(prcl->xLeft, w->cy - prcl->yTop, prcl->xRight - prcl->xLeft, prcl->yTop - prcl->yBottom);
      w->widget->update(r);
    } else {
      w->widget->update();
    }
    if (fIncludeChildren) {
      std::function<void(PmWindow*)> all = [&](PmWindow* p) {
        for (HWND c : p->children)
          if (PmWindow* cw = PmWindowFromHwnd(c)) {
            if (cw->widget) cw->widget->update();
            all(cw);
          }
      };
      all(w);
    }
    return TRUE;
  });
}

BOOL WinUpdateWindow(HWND hwnd) {
  return PmOnMain([&]() -> BOOL {
    QWidget* wid = PmWidgetFromHwnd(hwnd);
    if (!wid) return FALSE;
    wid->repaint();
    return TRUE;
  });
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
  if (!prcl) return FALSE;
  return PmOnMain([&]() -> BOOL {
    if (hwnd == HWND_DESKTOP) {
      *prcl = RECTL{0, 0, PmDesktopWidth(), PmDesktopHeight()};
      return TRUE;
    }
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w) return FALSE;
    *prcl = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
  });
}

namespace {
// The desktop position of a window's origin.
bool Origin(HWND hwnd, LONG* x, LONG* y) {
  *x = 0;
  *y = 0;
  if (hwnd == HWND_DESKTOP || hwnd == 0) return true;
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return false;
  for (; w; w = PmParentWindow(w)) {
    *x += w->x;
    *y += w->y;
    if (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) break;
  }
  return true;
}
}  // namespace

BOOL WinMapWindowPoints(HWND from, HWND to, PPOINTL pts, LONG count) {
  if (!pts || count < 0) return FALSE;
  return PmOnMain([&]() -> BOOL {
    LONG fx, fy, tx, ty;
    if (!Origin(from, &fx, &fy) || !Origin(to, &tx, &ty)) return FALSE;
    for (LONG i = 0; i < count; ++i) {
      pts[i].x += fx - tx;
      pts[i].y += fy - ty;
    }
    return TRUE;
  });
}

// ---- Focus and activation -----------------------------------------------------------------------

namespace {
// A frame given the focus passes it on, as when the user activates it: to the
// window in it that had the focus last if that can still take it, else to its
// client. Keys typed then reach that window, not the frame, where they end.
HWND FocusTarget(HWND hwnd) {
  PmWindow* frame = PmWindowFromHwnd(hwnd);
  if (!PmIsFrame(frame)) return hwnd;
  if (PmWindow* saved = PmWindowFromHwnd(frame->focusSave); saved && saved->widget && saved != frame) {
    bool usable = true;
    PmWindow* w = saved;
    for (; w && w != frame; w = PmParentWindow(w))
      if (!IsVisible(w) || (w->style & WS_DISABLED)) usable = false;
    if (usable && w == frame) return saved->hwnd;
  }
  for (HWND child : frame->children)
    if (PmWindow* c = PmWindowFromHwnd(child); c && c->id == FID_CLIENT && c->widget) return child;
  return hwnd;
}
}  // namespace

namespace {
// Gives the focus to hwnd (a frame passes it on); `activate` raises and activates
// its top window too, which a window being activated already is.
BOOL SetFocusTo(HWND hwnd, bool activate) {
  if (hwnd == HWND_DESKTOP || hwnd == 0) {
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    return TRUE;
  }
  hwnd = FocusTarget(hwnd);
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || !w->widget) return FALSE;
  HWND old = FocusWindow();
  QWidget* target = w->widget;
  if (target->focusPolicy() == Qt::NoFocus && !target->isWindow()) target->setFocusPolicy(Qt::ClickFocus);
  if (QWidget* top = target->window(); top && activate) {
    top->raise();
    top->activateWindow();
  }
  target->setFocus(Qt::OtherFocusReason);
  PmSetModelFocus(hwnd);
  if (old != hwnd) {
    if (old) PmCallWindowProc(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
    PmCallWindowProc(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
  }
  return TRUE;
}
}  // namespace

BOOL WinSetFocus(HWND, HWND hwnd) {
  return PmOnMain([&]() -> BOOL { return SetFocusTo(hwnd, true); });
}

void PmFocusActivatedFrame(HWND frame) {
  PmWindow* f = PmWindowFromHwnd(frame);
  if (!PmIsFrame(f) || !f->widget || !f->widget->isWindow()) return;
  // Qt keeps the focus a window had inside it; one activated without (its
  // window had none that could take it when shown) is given one as PM gives it.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != f->widget && focus->window() == f->widget) return;
  if (FocusTarget(frame) == frame) return;
  SetFocusTo(frame, false);
}

HWND WinQueryFocus(HWND) {
  return PmOnMain([&]() -> HWND {
    HWND h = PmModelFocus();
    return h ? h : FocusWindow();
  });
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwnd);
    if (!w || !w->widget) return FALSE;
    QWidget* top = w->widget->window();
    top->raise();
    top->activateWindow();
    PmSetModelActive(PmHwndFromWidget(top));
    return TRUE;
  });
}

double PmWindowPixelRatio(HWND hwnd) {
  return PmOnMain([&]() -> double {
    if (!qGuiApp) return 1.0;
    QWidget* w = hwnd ? PmWidgetFromHwnd(hwnd) : nullptr;
    const double ratio = w ? w->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    return ratio > 0 ? ratio : 1.0;
  });
}

bool PmWidgetGeometry(HWND hwnd, RECTL* r) {
  return PmOnMain([&]() -> bool {
    QWidget* w = PmWidgetFromHwnd(hwnd);
    if (!w || !r) return false;
    QRect g = w->geometry();
    *r = RECTL{g.x(), g.y(), g.width(), g.height()};
    return true;
  });
}
