// Anchor blocks, message queues and message boxes for threads without windows.
// The window layer proper replaces this file.
#include <atomic>
#include <cstdio>
#include <mutex>

#include "pmwin.h"

namespace {
std::mutex hookMutex;
PmMessageBoxHook& hookSlot() {
  static PmMessageBoxHook hook;
  return hook;
}
std::atomic<ULONG> nextHandle{1};
}  // namespace

HAB WinInitialize(ULONG) { return nextHandle++; }
BOOL WinTerminate(HAB hab) { return hab != 0; }
HMQ WinCreateMsgQueue(HAB hab, LONG) { return hab != 0 ? nextHandle++ : 0; }
BOOL WinDestroyMsgQueue(HMQ hmq) { return hmq != 0; }

PmMessageBoxHook PmSetMessageBoxHook(PmMessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  PmMessageBoxHook old = std::move(hookSlot());
  hookSlot() = std::move(hook);
  return old;
}

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style) {
  PmMessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = hookSlot();
  }
  if (hook) return hook(PmMessageBoxCall{parent, owner, text, caption, id, style});
  std::fprintf(stderr, "lumivane: %s\n", text ? text : "");
  return MBID_OK;
}
