// Test helpers of windows, declared in test_env.h and eventually.h: they call the
// window half, so they are a library of their own (lumivane_test_windows).
#include <chrono>
#include <thread>

#include "eventually.h"
#include "test_env.h"

namespace testenv {

bool EventuallyDispatching(HAB hab, const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return Eventually(condition, timeout, [hab] {
    QMSG m;
    if (!WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      return;
    }
    if (m.msg != WM_QUIT) WinDispatchMsg(hab, &m);
  });
}

HWND WaitForTopWindow(USHORT id) {
  HWND found = 0;
  Eventually(
      [&] {
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
          if (WinQueryWindowUShort(h, QWS_ID) == id && WinIsWindowVisible(h)) return (found = h) != 0;
        return false;
      },
      std::chrono::seconds(10));
  return found;
}

}  // namespace testenv
