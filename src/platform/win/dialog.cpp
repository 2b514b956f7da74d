// Dialogs: windows from templates in dialog units, modal processing, dismissal,
// the default dialog procedure (Enter, Esc, Tab, arrows) and dialog item calls.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame_internal.h"
#include "menu_internal.h"
#include "pmres.h"
#include "pmwidget.h"
#include "queue_internal.h"

namespace {

// Dialog units: the layer's dialog font gives 2 pixels per unit at 96 dpi.
double Scale() {
  static double scale = 0;
  if (scale == 0) {
    int dpi = 96;
    if (auto* screen = QGuiApplication::primaryScreen()) dpi = static_cast<int>(screen->logicalDotsPerInch());
    scale = 2.0 * (dpi > 0 ? dpi : 96) / 96.0;
  }
  return scale;
}

std::vector<unsigned char> BuildPresParams(const PmPresParams& p) {
  std::vector<unsigned char> out(4, 0);
  auto add = [&](ULONG id, const void* data, ULONG cb) {
    size_t at = out.size();
    out.resize(at + 8 + cb);
    std::memcpy(out.data() + at, &id, 4);
    std::memcpy(out.data() + at + 4, &cb, 4);
    std::memcpy(out.data() + at + 8, data, cb);
  };
  if (!p.fontNameSize.empty()) add(PP_FONTNAMESIZE, p.fontNameSize.c_str(), static_cast<ULONG>(p.fontNameSize.size() + 1));
  if (p.foreground != PM_NOCOLOR) add(PP_FOREGROUNDCOLOR, &p.foreground, 4);
  if (p.background != PM_NOCOLOR) add(PP_BACKGROUNDCOLOR, &p.background, 4);
  if (p.border != PM_NOCOLOR) add(PP_BORDERCOLOR, &p.border, 4);
  ULONG cb = static_cast<ULONG>(out.size() - 4);
  std::memcpy(out.data(), &cb, 4);
  return out;
}

bool IsTabStop(PmWindow* c) {
  return c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
}

HWND FirstTabStop(PmWindow* dlg) {
  for (HWND h : dlg->children)
    if (IsTabStop(PmWindowFromHwnd(h))) return h;
  return 0;
}

// The dialog control that holds the focus window (the focus may be inside one).
HWND DialogChildOf(PmWindow* dlg, HWND focus) {
  for (PmWindow* w = PmWindowFromHwnd(focus); w; w = PmParentWindow(w))
    if (w->parent == dlg->hwnd) return w->hwnd;
  return 0;
}

void MoveFocus(PmWindow* dlg, bool forward, bool withinGroup) {
  auto& kids = dlg->children;
  if (kids.empty()) return;
  HWND cur = DialogChildOf(dlg, WinQueryFocus(HWND_DESKTOP));
  auto it = std::find(kids.begin(), kids.end(), cur);
  size_t n = kids.size();
  size_t start = it == kids.end() ? n - 1 : static_cast<size_t>(it - kids.begin());
  for (size_t step = 1; step <= n; ++step) {
    size_t i = forward ? (start + step) % n : (start + n - step) % n;
    PmWindow* c = PmWindowFromHwnd(kids[i]);
    if (!c) continue;
    if (withinGroup) {
      // Arrows stay inside the group that begins at a WS_GROUP control.
      bool wrapped = forward ? (c->style & WS_GROUP) : false;
      if (wrapped) break;
      if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
      WinSetFocus(HWND_DESKTOP, kids[i]);
      PmCallWindowProc(kids[i], WM_CHAR, MPFROMSH2CH(KC_NONE, 1, 0), MPFROM2SHORT(0, 0));
      return;
    }
    if (IsTabStop(c)) {
      WinSetFocus(HWND_DESKTOP, kids[i]);
      return;
    }
  }
}

HWND DefaultButton(PmWindow* dlg) {
  for (HWND h : dlg->children) {
    PmWindow* c = PmWindowFromHwnd(h);
    if (c && c->cls->name == PmClassKey(WC_BUTTON) && (c->style & BS_DEFAULT) && !(c->style & WS_DISABLED) &&
        (c->style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON)
      return h;
  }
  return 0;
}

}  // namespace

LONG PmDialogUnitsToPixelsX(LONG units) { return static_cast<LONG>(units * Scale() + (units >= 0 ? 0.5 : -0.5)); }
LONG PmDialogUnitsToPixelsY(LONG units) { return static_cast<LONG>(units * Scale() + (units >= 0 ? 0.5 : -0.5)); }

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dlgProc, HMODULE hmod, ULONG idDlg, PVOID createParams) {
  const PmDlgTemplate* t = PmFindDialog(hmod, idDlg);
  if (!t) return 0;
  return PmOnMain([&]() -> HWND {
    FRAMECDATA fcd{sizeof(FRAMECDATA), t->fcf, static_cast<USHORT>(hmod), static_cast<USHORT>(idDlg)};
    auto pres = BuildPresParams(t->pres);
    LONG cx = PmDialogUnitsToPixelsX(t->cx), cy = PmDialogUnitsToPixelsY(t->cy);
    LONG x = PmDialogUnitsToPixelsX(t->x), y = PmDialogUnitsToPixelsY(t->y);
    HWND dlg = PmCreateWindow(parent == 0 ? HWND_DESKTOP : parent, WC_FRAME, t->title.c_str(), t->style & ~WS_VISIBLE, x,
                              y, cx, cy, owner, HWND_TOP, idDlg, &fcd, pres.data());
    PmWindow* d = PmWindowFromHwnd(dlg);
    if (!d) return 0;
    d->isDialog = true;
    d->frameFlags = t->fcf;
    // A dialog of a floating window floats with it, or it would open behind it.
    PmWindow* ownerTop = PmTopLevelOf(PmWindowFromHwnd(owner));
    if (d->parent == HWND_DESKTOP && ownerTop && (ownerTop->style & WS_TOPMOST)) d->style |= WS_TOPMOST;
    PmApplyFrameFlags(d);
    if (t->fcf & FCF_TITLEBAR) PmCreateWindow(dlg, WC_TITLEBAR, t->title.c_str(), 0, 0, 0, 0, 0, dlg, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if (t->fcf & FCF_SYSMENU) PmCreateSystemMenu(dlg);
    // The template gives the inside of the dialog; the frame's border goes around it.
    LONG b = PmFrameBorder(d);
    if (b) {
      d->cx = cx + 2 * b;
      d->cy = cy + 2 * b;
      PmSyncGeometry(d);
    }
    if (d->parent == HWND_DESKTOP) {
      // A dialog on the desktop opens centred on its owner; one that keeps a
      // position of its own restores it while it starts (WM_INITDLG).
      const POINTL at = PmCentreOnOwner(owner, d->cx, d->cy);
      d->x = at.x;
      d->y = at.y;
      PmSyncGeometry(d);
    }
    for (const PmDlgItem& item : t->items) {
      auto itemPres = BuildPresParams(item.pres);
      PVOID ctl = item.ctlData.empty() ? nullptr : const_cast<unsigned char*>(item.ctlData.data());
      HWND c = PmCreateWindow(dlg, item.cls, item.text.c_str(), item.style, b + PmDialogUnitsToPixelsX(item.x),
                              b + PmDialogUnitsToPixelsY(item.y), PmDialogUnitsToPixelsX(item.cx),
                              PmDialogUnitsToPixelsY(item.cy), dlg, HWND_BOTTOM, item.id, ctl,
                              item.pres.fontNameSize.empty() && item.pres.foreground == PM_NOCOLOR &&
                                      item.pres.background == PM_NOCOLOR
                                  ? nullptr
                                  : itemPres.data());
      if (!c && !PmWindowFromHwnd(dlg)) return 0;
    }
    PmSyncZOrder(dlg);
    d = PmWindowFromHwnd(dlg);
    if (!d) return 0;
    d->proc = dlgProc ? dlgProc : WinDefDlgProc;
    HWND first = FirstTabStop(d);
    MRESULT focusTaken = PmCallWindowProc(dlg, WM_INITDLG, MPFROMHWND(first), createParams);
    d = PmWindowFromHwnd(dlg);
    if (!d) return 0;
    if (!focusTaken && first && PmWindowFromHwnd(first)) PmSetModelFocus(first);
    if (t->style & WS_VISIBLE) WinShowWindow(dlg, TRUE);
    if (!focusTaken && first && PmWindowFromHwnd(first) && (t->style & WS_VISIBLE)) WinSetFocus(HWND_DESKTOP, first);
    return dlg;
  });
}

ULONG WinProcessDlg(HWND hwndDlg) {
  return PmOnMain([&]() -> ULONG {
    PmWindow* d = PmWindowFromHwnd(hwndDlg);
    if (!d) return DID_ERROR;
    d->dismissed = false;
    // The owner's frame waits, disabled, while the dialog runs.
    PmWindow* ownerFrame = PmFrameOf(PmWindowFromHwnd(d->owner));
    HWND ownerHwnd = ownerFrame && ownerFrame->hwnd != hwndDlg ? ownerFrame->hwnd : 0;
    bool ownerWasEnabled = ownerHwnd && WinIsWindowEnabled(ownerHwnd);
    if (ownerWasEnabled) WinEnableWindow(ownerHwnd, FALSE);
    WinShowWindow(hwndDlg, TRUE);
    HWND focus = PmModelFocus();
    if (!focus || !WinIsChild(focus, hwndDlg)) focus = FirstTabStop(d);
    if (focus) WinSetFocus(HWND_DESKTOP, focus);
    if (d->widget) {
      d->widget->raise();
      d->widget->activateWindow();
    }
    PmModalOfThread killable([hwndDlg] { WinDismissDlg(hwndDlg, DID_CANCEL); });
    PmQueue* q = PmCurrentQueue();
    for (;;) {
      PmCloseModalsForQuit(q);
      d = PmWindowFromHwnd(hwndDlg);
      if (!d || d->dismissed) break;
      QMSG m{};
      bool got = false;
      if (q) {
        std::lock_guard<std::mutex> lock(q->m);
        // WM_QUIT waits in the queue for the main loop.
        auto it = std::find_if(q->posted.begin(), q->posted.end(), [](const QMSG& x) { return x.msg != WM_QUIT; });
        if (it != q->posted.end()) {
          m = *it;
          q->posted.erase(it);
          got = true;
        }
      }
      if (got) {
        if (m.hwnd) PmCallWindowProc(m.hwnd, m.msg, m.mp1, m.mp2);
        continue;
      }
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    if (ownerWasEnabled && PmWindowFromHwnd(ownerHwnd)) {
      WinEnableWindow(ownerHwnd, TRUE);
      WinSetActiveWindow(HWND_DESKTOP, ownerHwnd);
    }
    d = PmWindowFromHwnd(hwndDlg);
    return d ? d->dlgResult : DID_ERROR;
  });
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dlgProc, HMODULE hmod, ULONG idDlg, PVOID createParams) {
  return PmOnMain([&]() -> ULONG {
    HWND dlg = WinLoadDlg(parent, owner, dlgProc, hmod, idDlg, createParams);
    if (!dlg) return DID_ERROR;
    ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return result;
  });
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG result) {
  return PmOnMain([&]() -> BOOL {
    PmWindow* d = PmWindowFromHwnd(hwndDlg);
    if (!d) return FALSE;
    d->dismissed = true;
    d->dlgResult = result;
    WinShowWindow(hwndDlg, FALSE);
    PmWakeMainThread();
    return TRUE;
  });
}

MRESULT EXPENTRY WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* d = PmWindowFromHwnd(hwnd);
  if (!d) return 0;
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_CHAR: {
      ULONG fs = SHORT1FROMMP(mp1);
      if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
      USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      switch (vk) {
        case VK_NEWLINE:
        case VK_ENTER:
          if (HWND def = DefaultButton(d)) {
            WinSendMsg(def, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
            return MRFROMLONG(TRUE);
          }
          return MRFROMLONG(FALSE);
        case VK_ESC:
          WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
          return MRFROMLONG(TRUE);
        case VK_TAB:
          MoveFocus(d, true, false);
          return MRFROMLONG(TRUE);
        case VK_BACKTAB:
          MoveFocus(d, false, false);
          return MRFROMLONG(TRUE);
        case VK_DOWN:
        case VK_RIGHT:
          MoveFocus(d, true, true);
          return MRFROMLONG(TRUE);
        case VK_UP:
        case VK_LEFT:
          MoveFocus(d, false, true);
          return MRFROMLONG(TRUE);
        default:
          return MRFROMLONG(FALSE);
      }
    }
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    default:
      return PmFrameProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ buffer) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    if (buffer && cchBufferMax > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, buffer));
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ text) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, text) : FALSE;
}
