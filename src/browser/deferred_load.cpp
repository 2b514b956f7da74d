#include "deferred_load.h"

#include <cstring>
#include <functional>

#include "browser_drive.h"
#include "browser_find.h"
#include "message.h"
#include "pmwin.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "text.h"
#include "thread_params.h"
#include "thread_queue.h"
#include "url_field.h"
#include "url_record.h"

ThreadSlot DeferredLoadThreadId;
ThreadSlot DeferredLoadDialogThreadId;

namespace {

ThreadParams loadRequest;
ThreadParams dialogRequest;

// Waits for the starting browser; true once work ran on its frame.
bool WaitForBrowser(const std::function<void(HWND frame)>& work) {
  for (ULONG cycle = 0; cycle < kDeferredCycles; ++cycle) {
    DosSleep(1000);
    HWND frame = FindBrowser(0, "");
    BrowserFrame.store(frame);
    if (!frame) continue;
    HWND field = FindUrlField(frame);
    if (!field) continue;
    if (WinIsWindowEnabled(field)) {
      work(frame);
      return true;
    }
    PressBrowserMenuItem(frame, "~File", "~Halt loading document");
  }
  return false;
}

void DeferredLoadThread(ULONG) {
  ThreadSlotRelease release(DeferredLoadThreadId);
  ThreadQueue queue;
  char url[kUrlSize];
  auto takeUrl = [&url] {
    std::lock_guard<std::mutex> lock(DeferredLoadThreadId.Lock());
    CopyText(url, sizeof url, loadRequest.text);
  };
  if (WaitForBrowser([&](HWND frame) {
        takeUrl();
        LoadUrlIntoBrowser(frame, url);
      }))
    return;
  takeUrl();
  ShowError("Lumivane timed out after 60 seconds trying to load URL (%s).  Please examine %s and correct any problems that you find.",
            url, BrowserShortName.load());
}

void DeferredLoadDialogThread(ULONG) {
  ThreadSlotRelease release(DeferredLoadDialogThreadId);
  ThreadQueue queue;
  HWND window;
  {
    std::lock_guard<std::mutex> lock(DeferredLoadDialogThreadId.Lock());
    window = dialogRequest.window;
  }
  if (WaitForBrowser([window](HWND) { WinSendMsg(window, WM_COMMAND, MPFROMSHORT(CMD_LOADURL), MPVOID); })) return;
  ShowError("Lumivane timed out after 60 seconds trying access load URL window.  Please examine %s and correct any problems that you find.",
            BrowserShortName.load());
}

}  // namespace

TID QueueUrlLoad(const char* url) {
  return DeferredLoadThreadId.Start(
      DeferredLoadThread,
      [url] {
        std::memset(&loadRequest, 0, sizeof loadRequest);
        loadRequest.size = sizeof loadRequest;
        CopyText(loadRequest.text, sizeof loadRequest.text, url);
      },
      [url] { CopyText(loadRequest.text, sizeof loadRequest.text, url); });
}

TID QueueLoadDialog(HWND window) {
  return DeferredLoadDialogThreadId.Start(DeferredLoadDialogThread, [window] {
    std::memset(&dialogRequest, 0, sizeof dialogRequest);
    dialogRequest.size = sizeof dialogRequest;
    dialogRequest.window = window;
  });
}
