// The window family hands every call on a window of another process to this
// forwarder; it is installed, with the request handler, when the process claims its
// slot (the first time the window family asks for its process tag).
#include <unistd.h>

#include "ipc_internal.h"
#include "ipc_serve.h"
#include "ipc_windows.h"
#include "win_internal.h"

namespace pmipc {

namespace {

class Forwarder final : public PmForeignWindows {
 public:
  HWND QueryWindow(HWND hwnd, LONG cmd) override {
    HWND found = ForeignQueryWindow(hwnd, cmd);
    // Past that process's last top-level window the walk of the desktop goes on
    // with the next process.
    if (!found && cmd == QW_NEXT && !AnsweringPeer() && ForeignQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP) {
      found = FirstTopLevelAfter(SlotOf(hwnd));
    }
    return found;
  }
  HWND FirstTopLevelAfter(ULONG tag) override {
    if (AnsweringPeer()) return 0;
    for (const Peer& peer : Peers()) {
      if (peer.slot <= tag) continue;
      std::vector<HWND> tops = ForeignTopLevels(peer.slot);
      if (!tops.empty()) return tops.front();
    }
    return 0;
  }
  HWND WindowFromID(HWND parent, ULONG id) override { return ForeignWindowFromID(parent, id); }
  LONG QueryWindowText(HWND hwnd, LONG cch, PCH buffer) override { return ForeignQueryWindowText(hwnd, cch, buffer); }
  BOOL SetWindowText(HWND hwnd, PCSZ text) override { return ForeignSetWindowText(hwnd, text); }
  USHORT QueryWindowUShort(HWND hwnd, LONG index) override { return ForeignQueryWindowUShort(hwnd, index); }
  ULONG QueryWindowULong(HWND hwnd, LONG index) override { return ForeignQueryWindowULong(hwnd, index); }
  BOOL IsWindowEnabled(HWND hwnd) override { return ForeignIsWindowEnabled(hwnd); }
  BOOL IsWindowVisible(HWND hwnd) override { return ForeignIsWindowVisible(hwnd); }
  BOOL QueryWindowPos(HWND hwnd, PSWP pswp) override { return ForeignQueryWindowPos(hwnd, pswp); }
  BOOL SetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) override {
    return ForeignSetWindowPos(hwnd, behind, x, y, cx, cy, fl);
  }
  BOOL QueryWindowProcess(HWND hwnd, PPID pid, PTID tid) override { return ForeignQueryWindowProcess(hwnd, pid, tid); }
  MRESULT SendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override { return ForeignSendMsg(hwnd, msg, mp1, mp2); }
  BOOL PostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override { return ForeignPostMsg(hwnd, msg, mp1, mp2); }
  BOOL IsWindow(HWND hwnd) override { return ForeignIsWindow(hwnd); }
  void AppendSwitchEntries(std::vector<SWENTRY>& out) override {
    if (AnsweringPeer()) return;
    for (const SWENTRY& e : ForeignSwitchEntries()) out.push_back(e);
  }
};

}  // namespace

}  // namespace pmipc

namespace {

ULONG ClaimProcessTag() {
  static pmipc::Forwarder forwarder;
  PmSetForeignWindows(&forwarder);
  pmipc::SetHandler(pmipc::ServeRequest);
  return pmipc::LocalSlot();
}

const PmIpcRegistration registration(ClaimProcessTag);

}  // namespace
