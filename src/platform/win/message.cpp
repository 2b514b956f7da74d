// Messages: sending (at once on the main thread, handed over from other threads),
// posting, the queue loop of WinGetMsg / WinPeekMsg, dispatching, and the default
// window procedure.
#include <QApplication>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "frame_internal.h"
#include "pmwidget.h"
#include "queue_internal.h"
#include "wait_internal.h"
#include "window_internal.h"

namespace {

std::mutex liveMutex;
std::unordered_set<HWND>& liveWindows() {
  static std::unordered_set<HWND> s;
  return s;
}

thread_local int inSendFromOtherThread = 0;
thread_local bool letQt = false;

bool Matches(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last) {
  if (hwndFilter != 0 && m.hwnd != hwndFilter) return false;
  if (first == 0 && last == 0) return true;
  if (first <= last) return m.msg >= first && m.msg <= last;
  return m.msg >= first || m.msg <= last;  // a wrapped range excludes the middle
}

bool Take(PmQueue* q, PQMSG out, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
  std::lock_guard<std::mutex> lock(q->m);
  for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
    if (!Matches(*it, hwndFilter, first, last)) continue;
    *out = *it;
    if (remove) q->posted.erase(it);
    return true;
  }
  return false;
}

}  // namespace

void PmMarkLive(HWND hwnd, bool live) {
  std::lock_guard<std::mutex> lock(liveMutex);
  if (live) {
    liveWindows().insert(hwnd);
  } else {
    liveWindows().erase(hwnd);
  }
}

bool PmIsLive(HWND hwnd) {
  std::lock_guard<std::mutex> lock(liveMutex);
  return liveWindows().count(hwnd) != 0;
}

MRESULT PmLetQtHandle() {
  letQt = true;
  return MRFROMLONG(1);
}

bool PmTakeLetQt() {
  bool v = letQt;
  letQt = false;
  return v;
}

MRESULT PmCallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  PFNWP proc = w->proc;
  if (!proc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return proc(hwnd, msg, mp1, mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->SendMsg(hwnd, msg, mp1, mp2) : 0;
  if (PmIsMainThread()) {
    PmEnsureApplication();
    return PmCallWindowProc(hwnd, msg, mp1, mp2);
  }
  if (!PmIsLive(hwnd)) return 0;
  MRESULT result = 0;
  PmRunOnMainThread([&] {
    PmSentMessageScope sent;
    ++inSendFromOtherThread;
    result = PmCallWindowProc(hwnd, msg, mp1, mp2);
    --inSendFromOtherThread;
  });
  return result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->PostMsg(hwnd, msg, mp1, mp2) : FALSE;
  QMSG q{hwnd, msg, mp1, mp2, 0, {0, 0}, 0};
  if (hwnd == 0) {
    PmQueue* own = PmCurrentQueue();
    return own && PmPostToQueue(own->hmq, q) ? TRUE : FALSE;
  }
  if (!PmIsLive(hwnd)) return FALSE;
  return PmPostToQueue(0, q) ? TRUE : FALSE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hmq == 0) return FALSE;
  QMSG q{0, msg, mp1, mp2, 0, {0, 0}, 0};
  return PmPostToQueue(hmq, q) ? TRUE : FALSE;
}

// Deleting widgets is safe only when no event handler of a widget is running.
void PmFlushDeletes() {
  if (PmQtHandlerDepth() == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last) {
  PmQueue* q = PmCurrentQueue();
  if (!q || !pqmsg) return FALSE;
  for (;;) {
    if (Take(q, pqmsg, hwndFilter, first, last, true)) return pqmsg->msg != WM_QUIT;
    if (q->isMain) {
      PmFlushDeletes();
      if (Take(q, pqmsg, hwndFilter, first, last, true)) return pqmsg->msg != WM_QUIT;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    } else {
      std::unique_lock<std::mutex> lock(q->m);
      PmWaitKillable(lock, q->cv, [&] {
        for (auto& m : q->posted)
          if (Matches(m, hwndFilter, first, last)) return true;
        return false;
      }, [] { return true; });
    }
  }
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, ULONG fl) {
  PmQueue* q = PmCurrentQueue();
  if (!q || !pqmsg) return FALSE;
  if (q->isMain) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    PmFlushDeletes();
  }
  return Take(q, pqmsg, hwndFilter, first, last, (fl & PM_REMOVE) != 0) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg || pqmsg->hwnd == 0) return 0;
  return PmOnMain([&] { return PmCallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2); });
}

// ---- The default window procedure -------------------------------------------------------

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(mp1);
      if (!wp) return 0;
      if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
          size_t n = std::min<size_t>(w->text.size(), wp->cchText - 1);
          std::memcpy(wp->pszText, w->text.data(), n);
          wp->pszText[n] = 0;
        }
      } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<ULONG>(w->text.size());
      }
      return MRFROMLONG(1);
    }
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<PWNDPARAMS>(mp1);
      if (!wp || !(wp->fsStatus & WPM_TEXT)) return 0;
      w->text = wp->pszText ? std::string(wp->pszText) : std::string();
      PmTextChanged(w);
      return MRFROMLONG(1);
    }
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_CHAR:
    case WM_HELP: {
      // Keys and help requests a window does not take go up to its owner (an
      // owner chain that loops ends after a few steps).
      static thread_local int depth = 0;
      HWND up = w->owner ? w->owner : (w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT ? w->parent : 0);
      if (!up || depth > 16) return 0;
      ++depth;
      MRESULT r = PmCallWindowProc(up, msg, mp1, mp2);
      --depth;
      return r;
    }
    case WM_CONTROLPOINTER:
      return MRFROMLONG(LONGFROMMP(mp2));
    case WM_SETICON:
      w->icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
      PmIconChanged(w);
      return MRFROMLONG(1);
    default:
      return 0;
  }
}
