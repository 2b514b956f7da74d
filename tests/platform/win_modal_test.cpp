// Modal loops of the main thread and the system's request to end: a WM_QUIT for
// no window closes the main thread's own box, dialog or popup menu with its escape
// answer and stays in the queue for the main loop.
#include <functional>

#include "pmres.h"
#include "win_internal.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

const ULONG kDialog = 710;
const USHORT kItem = 301;

std::vector<USHORT> commands;
HMQ watchedQueue;

// Once the modal loop runs (and dispatches it), asks the queue to end.
MRESULT EXPENTRY QuitWhenModal(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(mp1));
  if (msg != WM_USER) return WinDefWindowProc(h, msg, mp1, mp2);
  if (PmOpenModalCount() == 1)
    WinPostQueueMsg(watchedQueue, WM_QUIT, MPVOID, MPVOID);
  else
    WinPostMsg(h, WM_USER, MPVOID, MPVOID);
  return 0;
}

TEST_F(WinTest, TheSystemsQuitClosesTheMainThreadsOwnModals) {
  PmDlgTemplate t{kDialog, "Product", 0, 0, 120, 60, WS_VISIBLE, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {}};
  t.items = {{WC_STATIC, "Version", 101, 5, 30, 100, 10, WS_VISIBLE | SS_TEXT | DT_CENTER}};
  PmRegisterDialog(0, t);
  WinRegisterClass(hab, "QuitWhenModal", QuitWhenModal, 0, 0);
  HWND owner = Track(WinCreateWindow(HWND_DESKTOP, "QuitWhenModal", "", 0, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr));
  HWND menu = WinCreateWindow(owner, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, 152, nullptr, nullptr);
  MENUITEM item{static_cast<SHORT>(MIT_END), MIS_TEXT, 0, kItem, 0, 0};
  WinSendMsg(menu, MM_INSERTITEM, &item, MPFROMP("Open ~month..."));
  watchedQueue = hmq;

  struct Row {
    const char* name;
    std::function<ULONG()> open;
    ULONG answer;
  } rows[] = {
      {"message box", [] { return WinMessageBox(HWND_DESKTOP, 0, "Stop?", "", 0, MB_YESNO | MB_ICONQUESTION); },
       MBID_NO},
      {"dialog", [&] { return WinDlgBox(HWND_DESKTOP, owner, WinDefDlgProc, 0, kDialog, nullptr); }, DID_CANCEL},
      {"popup menu",
       [&] { return ULONG(WinPopupMenu(owner, owner, menu, 10, 10, 0, PU_MOUSEBUTTON1 | PU_KEYBOARD)); }, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    commands.clear();
    WinPostMsg(owner, WM_USER, MPVOID, MPVOID);
    EXPECT_EQ(row.open(), row.answer);
    EXPECT_EQ(PmOpenModalCount(), 0);
    // The request waits for the main loop.
    int quits = 0;
    QMSG m{};
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
      if (m.msg == WM_QUIT)
        quits += m.hwnd == 0 ? 1 : 100;
      else
        WinDispatchMsg(hab, &m);
    }
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(commands.empty());  // nothing was chosen
  }
}

}  // namespace
