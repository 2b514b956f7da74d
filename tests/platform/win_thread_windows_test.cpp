// Windows of a thread that ends: those the thread opened for itself go with it
// (ended or killed), while a window that a window procedure opens while handling
// a message sent by the thread belongs to the main thread and stays.
#include <atomic>

#include "pmdos.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

constexpr ULONG kOpenFrame = WM_USER + 1;

std::atomic<HWND> opener{0};
std::atomic<HWND> ownWindow{0};
std::atomic<HWND> openedByProcedure{0};
std::atomic<bool> waitToBeKilled{false};

// Opens a frame on the desktop when asked, as a list window opens a CacheUp
// window for the thread that wrote the CacheUp's list.
MRESULT EXPENTRY Opener(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kOpenFrame) return WinDefWindowProc(h, msg, mp1, mp2);
  ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
  HWND client = 0;
  return MRFROMLONG(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, WC_STATIC, "Opened", 0, NULLHANDLE, 0, &client));
}

void OpeningThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  openedByProcedure = static_cast<HWND>(LONGFROMMR(WinSendMsg(opener, kOpenFrame, MPVOID, MPVOID)));
  ownWindow = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "Own", 0, 0, 0, 10, 10, 0, HWND_TOP, 2, nullptr, nullptr);
  if (waitToBeKilled) DosSleep(3600 * 1000);
  WinDestroyMsgQueue(hmq);
}

TEST_F(WinTest, WindowOpenedByAProcedureOutlivesTheSendingThread) {
  WinRegisterClass(hab, "Opener", Opener, 0, 0);
  opener = Track(WinCreateWindow(HWND_OBJECT, "Opener", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "ended");
    ownWindow = 0;
    openedByProcedure = 0;
    waitToBeKilled = killed;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, OpeningThread, 0, CREATE_READY, 65536), NO_ERROR);
    ASSERT_TRUE(PumpUntil([] { return ownWindow.load() != 0; }));
    const HWND frame = Track(openedByProcedure.load());
    ASSERT_TRUE(WinIsWindow(hab, frame));
    if (killed) {
      EXPECT_EQ(DosKillThread(tid), NO_ERROR);
    }
    // The thread's own window goes once the thread has ended; the frame stays.
    ASSERT_TRUE(PumpUntil([&] { return !WinIsWindow(hab, ownWindow.load()); }));
    TID t = tid;
    DosWaitThread(&t, DCWW_WAIT);
    Drain();
    EXPECT_TRUE(WinIsWindow(hab, frame));
    EXPECT_TRUE(WinIsWindow(hab, WinWindowFromID(frame, FID_CLIENT)));
  }
}

}  // namespace
