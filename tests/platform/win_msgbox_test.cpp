// Message boxes: the results the hook gives, boxes asked for by other threads,
// a killed thread whose box closes and whose unsent message is dropped, and a
// WM_QUIT for the main loop that such a box does not hold up.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <functional>

#include "eventually.h"
#include "pmdos.h"
#include "pmwidget.h"
#include "win_internal.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

TEST_F(WinTest, HookAnswersEveryStyle) {
  struct Row {
    ULONG style, answer;
  } rows[] = {{MB_OK | MB_ERROR, MBID_OK},
              {MB_OKCANCEL | MB_QUERY, MBID_CANCEL},
              {MB_YESNO | MB_ICONQUESTION, MBID_YES},
              {MB_YESNOCANCEL | MB_WARNING, MBID_NO},
              {MB_OK | MB_INFORMATION, MBID_OK}};
  for (const Row& r : rows) {
    testenv::MessageBoxRecorder recorder(r.answer);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0x4242, "Text %s", "", 0, r.style), r.answer);
    auto boxes = recorder.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, 0x4242u);
    EXPECT_EQ(boxes[0].style, r.style);
    EXPECT_EQ(boxes[0].text, "Text %s");
  }
}

std::atomic<bool> inside{false};
std::atomic<ULONG> boxResult{0};
std::atomic<bool> afterSend{false};
std::atomic<int> handled{0};
std::atomic<HWND> boxOwner{0};

void BoxThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  inside = true;
  boxResult = WinMessageBox(HWND_DESKTOP, boxOwner, "Stop searching?", "", 0, MB_YESNO | MB_ICONQUESTION);
  WinDestroyMsgQueue(hmq);
}

// Does something once the box of the other thread is up; the main thread then
// runs the box's own loop, which dispatches posted messages.
std::function<void(HWND)> onBoxUp;
MRESULT EXPENTRY BoxWatcher(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_USER) return WinDefWindowProc(h, msg, mp1, mp2);
  if (PmOpenModalCount() == 1)
    onBoxUp(h);
  else
    WinPostMsg(h, WM_USER, MPVOID, MPVOID);
  return 0;
}

class BoxOfAThread : public WinTest {
 protected:
  // Starts BoxThread and acts once its box is up.
  TID StartBox(std::function<void(HWND)> action) {
    PmSetMessageBoxHook(nullptr);
    onBoxUp = std::move(action);
    boxResult = 0;
    WinRegisterClass(hab, "BoxWatcher", BoxWatcher, 0, 0);
    HWND watcher = Track(WinCreateWindow(HWND_OBJECT, "BoxWatcher", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(&tid, BoxThread, 0, CREATE_READY, 65536), NO_ERROR);
    WinPostMsg(watcher, WM_USER, MPVOID, MPVOID);
    return tid;
  }
};

TEST_F(BoxOfAThread, ClosesWhenTheThreadIsKilled) {
  bool killed = false;
  TID tid = 0;
  tid = StartBox([&](HWND) { killed = DosKillThread(tid) == NO_ERROR; });
  ASSERT_TRUE(PumpUntil([&] {
    TID t = tid;
    return DosWaitThread(&t, DCWW_NOWAIT) != ERROR_THREAD_NOT_TERMINATED;  // ended
  }));
  EXPECT_TRUE(killed);
  EXPECT_EQ(PmOpenModalCount(), 0);
  EXPECT_EQ(boxResult.load(), 0u);  // the thread never returned from the box
}

TEST_F(BoxOfAThread, DoesNotHoldUpAQuitForTheMainLoop) {
  TID tid = StartBox([](HWND h) { WinPostQueueMsg(WinQueryWindowULong(h, QWL_HMQ), WM_QUIT, MPVOID, MPVOID); });
  // The loop gets its WM_QUIT; the box has answered as its escape button does.
  QMSG m{};
  ASSERT_TRUE(testenv::Eventually([&] {
    if (!WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) return false;
    if (m.msg == WM_QUIT) return true;
    WinDispatchMsg(hab, &m);
    return false;
  }));
  ASSERT_EQ(m.msg, WM_QUIT);
  EXPECT_EQ(m.hwnd, 0u);
  TID t = tid;
  DosWaitThread(&t, DCWW_WAIT);
  EXPECT_EQ(boxResult.load(), MBID_NO);
}

TEST_F(BoxOfAThread, OpensCentredOnItsOwnerAndFloatsWithIt) {
  ULONG fcf = FCF_DLGBORDER;
  HWND client = 0;
  HWND owner = Track(WinCreateStdWindow(HWND_DESKTOP, WS_TOPMOST, &fcf, WC_STATIC, "", 0, 0, 0, &client));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  struct Row {
    const char* what;
    ULONG show;
    bool onOwner;  // else on the screen: a hidden owner has no place to centre on
  } rows[] = {{"shown owner", SWP_SHOW, true}, {"hidden owner", SWP_HIDE, false}, {"minimized owner", SWP_MINIMIZE, false}};
  for (const Row& r : rows) {
    WinSetWindowPos(owner, 0, 0, 0, 0, 0, SWP_RESTORE);
    WinSetWindowPos(owner, 0, 40, 30, 200, 100, SWP_MOVE | SWP_SIZE | r.show);
    boxOwner = client;
    QRect box, ownerRect;
    bool floating = false;
    TID tid = StartBox([&](HWND) {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      box = w->frameGeometry();
      ownerRect = PmWidgetFromHwnd(owner)->frameGeometry();
      floating = w->windowFlags() & Qt::WindowStaysOnTopHint;
      QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
    ASSERT_TRUE(PumpUntil([&] {
      TID t = tid;
      return DosWaitThread(&t, DCWW_NOWAIT) != ERROR_THREAD_NOT_TERMINATED;
    })) << r.what;
    ASSERT_FALSE(box.isEmpty()) << r.what;
    const QPoint centre = r.onOwner ? ownerRect.center() : screen.center();
    EXPECT_LE((box.center() - centre).manhattanLength(), 40) << r.what << ": box at " << box.x() << "," << box.y();
    EXPECT_TRUE(floating) << r.what;
  }
  boxOwner = 0;
}

MRESULT EXPENTRY Counter(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) ++handled;
  return WinDefWindowProc(h, msg, mp1, mp2);
}

HWND target = 0;
void SendThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  inside = true;
  WinSendMsg(target, WM_USER, MPVOID, MPVOID);
  afterSend = true;
  WinDestroyMsgQueue(hmq);
}

TEST_F(WinTest, MessageOfAKilledThreadNotYetTakenIsDropped) {
  WinRegisterClass(hab, "Counter", Counter, 0, 0);
  target = Track(WinCreateWindow(HWND_OBJECT, "Counter", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  inside = false;
  afterSend = false;
  handled = 0;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, SendThread, 0, CREATE_READY, 65536), NO_ERROR);
  // The main thread does not pump, so the message waits untaken.
  ASSERT_TRUE(testenv::Eventually([] { return inside.load(); }));
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  TID t = tid;
  APIRET rc = DosWaitThread(&t, DCWW_WAIT);
  EXPECT_TRUE(rc == NO_ERROR || rc == ERROR_INVALID_THREADID);  // ended, now or before
  Drain();
  EXPECT_EQ(handled.load(), 0);
  EXPECT_FALSE(afterSend.load());
}

}  // namespace
