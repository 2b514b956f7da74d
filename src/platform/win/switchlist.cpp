// The switch list of this process (frames made with FCF_TASKLIST) and the process
// behind a window.
#include <QWidget>

#include <cstring>
#include <unistd.h>

#include "window_internal.h"

ULONG WinQuerySwitchList(HAB, PSWBLOCK block, ULONG size) {
  std::vector<SWENTRY> entries = PmOnMain([] {
    std::vector<SWENTRY> entries;
    for (HWND h : PmChildren(HWND_DESKTOP)) {
      PmWindow* w = PmWindowFromHwnd(h);
      if (!w || !PmIsFrame(w) || !(w->frameFlags & FCF_TASKLIST)) continue;
      SWENTRY e{};
      e.hswitch = h;
      e.swctl.hwnd = h;
      e.swctl.hwndIcon = w->icon;
      e.swctl.idProcess = static_cast<PID>(getpid());
      e.swctl.uchVisibility = (w->style & WS_VISIBLE) ? SWL_VISIBLE : SWL_INVISIBLE;
      e.swctl.fbJump = SWL_JUMPABLE;
      std::snprintf(e.swctl.szSwtitle, sizeof(e.swctl.szSwtitle), "%s", w->text.c_str());
      entries.push_back(e);
    }
    return entries;
  });
  // Other processes are asked on the calling thread, so that the main thread
  // goes on with its work while they answer.
  if (PmForeign()) PmForeign()->AppendSwitchEntries(entries);
  if (!block || size == 0) return static_cast<ULONG>(entries.size());
  if (size < sizeof(ULONG)) return 0;
  ULONG fit = static_cast<ULONG>((size - sizeof(ULONG)) / sizeof(SWENTRY));
  ULONG n = std::min<ULONG>(fit, static_cast<ULONG>(entries.size()));
  block->cswentry = n;
  if (n) std::memcpy(block->aswentry, entries.data(), n * sizeof(SWENTRY));
  return n;
}

BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  if (PmIsForeignHwnd(hwnd)) return PmForeign() ? PmForeign()->QueryWindowProcess(hwnd, ppid, ptid) : FALSE;
  return PmOnMain([&]() -> BOOL {
    if (!PmWindowFromHwnd(hwnd)) return FALSE;
    if (ppid) *ppid = static_cast<PID>(getpid());
    if (ptid) *ptid = 1;  // windows belong to the main thread
    return TRUE;
  });
}
