// The window half fills the seam of pmseam.h when its library is loaded, so code
// that reaches queues and boxes through the seam gets the real ones in a program
// with windows.
#include "pmseam.h"
#include "pmwin.h"
#include "window_internal.h"

namespace {

PmThreadQueue OpenThreadQueue() {
  HAB hab = WinInitialize(0);
  return {hab, WinCreateMsgQueue(hab, 0)};
}

void CloseThreadQueue(PmThreadQueue queue) {
  if (queue.hmq) WinDestroyMsgQueue(queue.hmq);
  if (queue.hab) WinTerminate(queue.hab);
}

constexpr PmWindowHalfCalls kWindowHalf{OpenThreadQueue, CloseThreadQueue, PmShowRealMessageBox};

[[maybe_unused]] const bool filled = (PmFillWindowSeam(&kWindowHalf), true);

}  // namespace
