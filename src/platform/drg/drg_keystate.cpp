// WinGetKeyState: whether a modifier key or a mouse button is down now, as the
// start of a drag asks it (Shift moves, Ctrl copies).
#include <QGuiApplication>
#include <mutex>

#include "pmdrg.h"
#include "pmwin.h"
#include "window_internal.h"

namespace {

std::mutex hookMutex;
PmKeyStateHook& hookSlot() {
  static PmKeyStateHook hook;
  return hook;
}

LONG Down(bool down) { return down ? 0x8000 : 0; }

}  // namespace

PmKeyStateHook PmSetKeyStateHook(PmKeyStateHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  PmKeyStateHook old = std::move(hookSlot());
  hookSlot() = std::move(hook);
  return old;
}

LONG WinGetKeyState(HWND, LONG vkey) {
  PmKeyStateHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = hookSlot();
  }
  if (hook) return hook(vkey);
  if (qGuiApp == nullptr) return 0;
  return PmOnMain([vkey]() -> LONG {
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (static_cast<ULONG>(vkey)) {
      case VK_SHIFT: return Down(mods & Qt::ShiftModifier);
      case VK_CTRL: return Down(mods & Qt::ControlModifier);
      case VK_ALT: return Down(mods & Qt::AltModifier);
      case VK_BUTTON1: return Down(buttons & Qt::LeftButton);
      case VK_BUTTON2: return Down(buttons & Qt::RightButton);
      case VK_BUTTON3: return Down(buttons & Qt::MiddleButton);
      default: return 0;
    }
  });
}
