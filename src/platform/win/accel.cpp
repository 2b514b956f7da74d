// Accelerator tables and the path of a key: accelerators of the focus window's
// frames (then of the queue) turn it into a command, else WM_CHAR goes to the
// focus window.
#include <map>
#include <mutex>

#include "menu_internal.h"
#include "pmres.h"
#include "pmwidget.h"
#include "queue_internal.h"

namespace {

std::mutex mutex;
std::map<HACCEL, std::vector<ACCEL>>& tables() {
  static std::map<HACCEL, std::vector<ACCEL>> m;
  return m;
}
ULONG nextAccel = 0x60000;

bool Matches(const ACCEL& a, ULONG fs, USHORT ch, USHORT vk) {
  bool ctrl = (fs & KC_CTRL) != 0, alt = (fs & KC_ALT) != 0, shift = (fs & KC_SHIFT) != 0;
  if (((a.fs & AF_CONTROL) != 0) != ctrl) return false;
  if (((a.fs & AF_ALT) != 0) != alt) return false;
  if (a.fs & AF_VIRTUALKEY) {
    if (!(fs & KC_VIRTUALKEY) || a.key != vk) return false;
    return ((a.fs & AF_SHIFT) != 0) == shift;
  }
  // A character entry: the character already carries the Shift state.
  if (!(fs & KC_CHAR) && !ctrl && !alt) return false;
  return a.key == ch && ch != 0;
}

}  // namespace

HACCEL PmCreateAccelTable(const ACCEL* entries, ULONG count) {
  std::lock_guard<std::mutex> lock(mutex);
  HACCEL h = nextAccel++;
  tables()[h] = std::vector<ACCEL>(entries, entries + count);
  return h;
}

HACCEL WinLoadAccelTable(HAB, HMODULE hmod, ULONG id) {
  const PmAccelTemplate* t = PmFindAccelTable(hmod, id);
  if (!t) return 0;
  return PmCreateAccelTable(t->entries.data(), static_cast<ULONG>(t->entries.size()));
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
  std::lock_guard<std::mutex> lock(mutex);
  return tables().erase(haccel) ? TRUE : FALSE;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  if (hwndFrame == 0) {
    PmQueue* q = PmCurrentQueue();
    if (!q) return FALSE;
    q->accel = haccel;
    return TRUE;
  }
  return PmOnMain([&]() -> BOOL {
    PmWindow* w = PmWindowFromHwnd(hwndFrame);
    if (!w) return FALSE;
    w->accel = haccel;
    return TRUE;
  });
}

HACCEL WinQueryAccelTable(HAB, HWND hwndFrame) {
  if (hwndFrame == 0) {
    PmQueue* q = PmCurrentQueue();
    return q ? q->accel : 0;
  }
  return PmOnMain([&]() -> HACCEL {
    PmWindow* w = PmWindowFromHwnd(hwndFrame);
    return w ? w->accel : 0;
  });
}

BOOL WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->msg != WM_CHAR) return FALSE;
  ULONG fs = SHORT1FROMMP(pqmsg->mp1);
  if (fs & KC_KEYUP) return FALSE;
  USHORT ch = SHORT1FROMMP(pqmsg->mp2), vk = SHORT2FROMMP(pqmsg->mp2);
  std::lock_guard<std::mutex> lock(mutex);
  auto it = tables().find(haccel);
  if (it == tables().end()) return FALSE;
  for (const ACCEL& a : it->second) {
    if (!Matches(a, fs, ch, vk)) continue;
    pqmsg->hwnd = hwnd;
    pqmsg->msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    pqmsg->mp1 = MPFROMSHORT(a.cmd);
    pqmsg->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return TRUE;
  }
  return FALSE;
}

bool PmDeliverKey(HWND focus, ULONG fs, USHORT ch, USHORT vk) {
  PmWindow* w = PmWindowFromHwnd(focus);
  if (!w) return false;
  QMSG q{focus, WM_CHAR, MPFROMSH2CH(fs, 1, 0), MPFROM2SHORT(ch, vk), 0, {0, 0}, 0};
  if (!(fs & KC_KEYUP) && !PmIsMenuWindow(focus)) {
    // The tables of the focus window and its parents (frames and dialogs).
    for (PmWindow* p = w; p; p = PmParentWindow(p)) {
      if (p->accel && WinTranslateAccel(0, p->hwnd, p->accel, &q)) {
        WinPostMsg(q.hwnd, q.msg, q.mp1, q.mp2);
        return true;
      }
    }
    PmQueue* queue = PmCurrentQueue();
    PmWindow* frame = PmFrameOf(w);
    if (queue && queue->accel && frame && WinTranslateAccel(0, frame->hwnd, queue->accel, &q)) {
      WinPostMsg(q.hwnd, q.msg, q.mp1, q.mp2);
      return true;
    }
  }
  PmTakeLetQt();
  PmCallWindowProc(focus, WM_CHAR, q.mp1, q.mp2);
  return !PmTakeLetQt();
}

BOOL PmSimulateKey(HWND hwnd, ULONG fs, USHORT ch, USHORT vk) {
  // As typed: a control that edits text takes the character itself.
  return PmOnMain([&]() -> BOOL {
    if (!PmWindowFromHwnd(hwnd)) return FALSE;
    return PmDeliverKey(hwnd, fs, ch, vk) ? TRUE : FALSE;
  });
}
