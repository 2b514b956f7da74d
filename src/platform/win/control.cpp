// Shared behaviour of the control classes: notifications to the owner and the
// default processing of controls that Qt widgets show.
#include <QString>

#include "control_internal.h"
#include "pmwidget.h"

namespace {
bool keyInFlight = false;
}

bool PmQtKeyInFlight() { return keyInFlight; }
void PmSetQtKeyInFlight(bool inFlight) { keyInFlight = inFlight; }

QString PmMnemonicLabel(const std::string& text) {
  QString s = PmTextToQString(text);
  s.replace("&", "&&");
  int tilde = static_cast<int>(s.indexOf('~'));
  if (tilde >= 0) s.replace(tilde, 1, "&");
  return s;
}

void PmNotifyOwner(HWND hwnd, USHORT code, MPARAM mp2) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || !w->owner) return;
  PmCallWindowProc(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2);
}

void PmCommandToOwner(HWND hwnd, USHORT cmd, USHORT source, bool post) {
  PmWindow* w = PmWindowFromHwnd(hwnd);
  if (!w || !w->owner) return;
  if (post) {
    WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(source, FALSE));
  } else {
    PmCallWindowProc(w->owner, WM_COMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(source, FALSE));
  }
}

MRESULT PmNativeControlDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON1CLICK:
    case WM_BUTTON2CLICK:
      return PmLetQtHandle();
    case WM_CHAR: {
      ULONG fs = SHORT1FROMMP(mp1);
      USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
      switch (vk) {
        case VK_TAB:
        case VK_BACKTAB:
        case VK_NEWLINE:
        case VK_ENTER:
        case VK_ESC:
          return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
          return PmQtKeyInFlight() ? PmLetQtHandle() : WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
