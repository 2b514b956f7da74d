// Modal loops run by Qt (message boxes, popup menus, file dialogs): the layer's
// posted messages are dispatched while they run, the ones shown for a thread
// close when that thread is killed, and a WM_QUIT for the main loop closes them.
#include <algorithm>
#include <map>
#include <vector>

#include "pmwidget.h"
#include "queue_internal.h"
#include "window_internal.h"

namespace {
int qtModalDepth = 0;
struct Modal {
  ULONG serial;
  std::function<void()> close;
};
std::multimap<std::thread::id, Modal>& modals() {
  static std::multimap<std::thread::id, Modal> m;
  return m;
}
ULONG nextSerial = 1;
}  // namespace

PmQtModalScope::PmQtModalScope() {
  ++qtModalDepth;
  // Messages posted before the loop began are dispatched from inside it too.
  PmPostToMainThread(PmDispatchPostedInQtModal);
}
PmQtModalScope::~PmQtModalScope() { --qtModalDepth; }

// Called on the main thread after a post to its queue.
void PmDispatchPostedInQtModal() {
  if (qtModalDepth == 0) return;
  PmQueue* q = PmCurrentQueue();
  if (!q) return;
  PmCloseModalsForQuit(q);
  for (;;) {
    QMSG m{};
    {
      std::lock_guard<std::mutex> lock(q->m);
      auto it = std::find_if(q->posted.begin(), q->posted.end(), [](const QMSG& x) { return x.msg != WM_QUIT; });
      if (it == q->posted.end()) return;
      m = *it;
      q->posted.erase(it);
    }
    if (m.hwnd) PmCallWindowProc(m.hwnd, m.msg, m.mp1, m.mp2);
  }
}

PmModalOfThread::PmModalOfThread(std::function<void()> close) : thread(PmCurrentRequester()), serial(nextSerial++) {
  modals().emplace(thread, Modal{serial, std::move(close)});
}

PmModalOfThread::~PmModalOfThread() {
  auto range = modals().equal_range(thread);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.serial == serial) {
      modals().erase(it);
      break;
    }
  }
}

void PmCloseModalsOfThread(std::thread::id thread) {
  auto range = modals().equal_range(thread);
  std::vector<std::function<void()>> list;
  for (auto it = range.first; it != range.second; ++it) list.push_back(it->second.close);
  for (auto& close : list) close();
}

bool PmCloseModalsForQuit(PmQueue* mainQueue) {
  if (!mainQueue || !mainQueue->isMain) return false;
  bool quit = false, systemQuit = false;
  {
    std::lock_guard<std::mutex> lock(mainQueue->m);
    for (const QMSG& x : mainQueue->posted) {
      if (x.msg != WM_QUIT) continue;
      quit = true;
      systemQuit = systemQuit || x.hwnd == NULLHANDLE;
    }
  }
  if (!quit) return false;
  std::vector<std::function<void()>> list;
  const std::thread::id self = std::this_thread::get_id();
  for (auto& [thread, modal] : modals())
    if (thread != self || systemQuit) list.push_back(modal.close);
  for (auto& close : list) close();
  return !list.empty();
}

int PmOpenModalCount() {
  return PmOnMain([] { return static_cast<int>(modals().size()); });
}
