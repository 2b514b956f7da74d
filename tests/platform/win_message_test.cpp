// Messages: WinSendMsg across threads, WinPostMsg order and filters, and the
// WM_QUIT cases the program's main loop tells apart.
#include <atomic>
#include <thread>

#include "win_test_util.h"

using wintest::WinTest;

namespace {

std::thread::id procThread;
std::vector<ULONG> order;

MRESULT EXPENTRY Doubler(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) {
    procThread = std::this_thread::get_id();
    return MRFROMLONG(LONGFROMMP(mp1) * 2);
  }
  if (msg >= WM_USER + 1 && msg <= WM_USER + 20) {
    order.push_back(msg - WM_USER);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(WinTest, SendFromAWorkerRunsOnTheMainThread) {
  WinRegisterClass(hab, "Doubler", Doubler, 0, 0);
  HWND w = Track(WinCreateWindow(HWND_OBJECT, "Doubler", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  std::atomic<ULONG> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    HAB wh = WinInitialize(0);
    HMQ wq = WinCreateMsgQueue(wh, 0);
    result = LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(21), MPVOID));
    WinDestroyMsgQueue(wq);
    WinTerminate(wh);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 42u);
  EXPECT_EQ(procThread, std::this_thread::get_id());
}

TEST_F(WinTest, SendToAWindowThatIsGoneReturnsZero) {
  std::atomic<bool> done{false};
  std::atomic<ULONG> result{1};
  std::thread worker([&] {
    result = LONGFROMMR(WinSendMsg(0x12345, WM_USER, MPFROMLONG(1), MPVOID));
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 0u);
}

TEST_F(WinTest, PostedMessagesKeepTheirOrderAndFilters) {
  WinRegisterClass(hab, "Doubler", Doubler, 0, 0);
  HWND w = Track(WinCreateWindow(HWND_OBJECT, "Doubler", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  order.clear();
  for (ULONG i = 1; i <= 3; ++i) EXPECT_TRUE(WinPostMsg(w, WM_USER + i, MPVOID, MPVOID));
  std::thread worker([&] {
    for (ULONG i = 4; i <= 6; ++i) WinPostMsg(w, WM_USER + i, MPVOID, MPVOID);
  });
  worker.join();
  // A filter takes the first message in its range, leaving the others in order.
  QMSG m;
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(m.msg, WM_USER + 5);
  EXPECT_EQ(m.hwnd, w);
  ASSERT_TRUE(WinPeekMsg(hab, &m, 0, WM_USER + 2, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(m.msg, WM_USER + 2);
  Drain();
  EXPECT_EQ(order, (std::vector<ULONG>{1, 2, 3, 4, 6}));
  EXPECT_FALSE(WinPostMsg(0x54321, WM_USER, MPVOID, MPVOID));
}

// The main loop of the program: WM_QUIT for its client ends it; WM_QUIT for no
// window becomes an orderly close of the client; WM_QUIT for another window closes
// only that window.
HWND mainClient = 0;
std::vector<std::string> events;

MRESULT EXPENTRY MainProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    events.push_back("main closes");
    WinPostMsg(h, WM_QUIT, MPVOID, MPVOID);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

MRESULT EXPENTRY OtherProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    events.push_back("other closes");
    WinDestroyWindow(h);
    WinPostMsg(mainClient, WM_QUIT, MPVOID, MPVOID);
    return 0;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

void RunMainLoop(HAB hab) {
  QMSG q;
  for (;;) {
    if (!WinGetMsg(hab, &q, 0, 0, 0)) {
      if (q.hwnd == mainClient) break;
      if (q.hwnd == 0) {
        events.push_back("quit for no window");
        WinPostMsg(mainClient, WM_CLOSE, MPVOID, MPVOID);
        continue;
      }
      events.push_back("quit for another window");
      q.msg = WM_CLOSE;
    }
    WinDispatchMsg(hab, &q);
  }
}

TEST_F(WinTest, TheThreeQuitCasesOfTheMainLoop) {
  WinRegisterClass(hab, "QuitMain", MainProc, 0, 0);
  WinRegisterClass(hab, "QuitOther", OtherProc, 0, 0);
  ULONG fcf = FCF_DLGBORDER;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "QuitMain", "Main", 0, 0, 150, &mainClient));
  ASSERT_NE(frame, 0u);
  struct Row {
    bool toClient, toNone;
    std::vector<std::string> expected;
  } rows[] = {
      {true, false, {}},
      {false, true, {"quit for no window", "main closes"}},
      {false, false, {"quit for another window", "other closes"}},
  };
  for (const Row& r : rows) {
    events.clear();
    HWND other = WinCreateWindow(HWND_OBJECT, "QuitOther", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr, nullptr);
    HWND target = r.toClient ? mainClient : r.toNone ? 0 : other;
    ASSERT_TRUE(WinPostMsg(target, WM_QUIT, MPVOID, MPVOID));
    RunMainLoop(hab);
    EXPECT_EQ(events, r.expected);
    EXPECT_TRUE(WinIsWindow(hab, mainClient));
    EXPECT_EQ(WinIsWindow(hab, other) != 0, r.toClient || r.toNone);
    if (WinIsWindow(hab, other)) WinDestroyWindow(other);
  }
}

TEST_F(WinTest, QuitIsReportedWithItsWindow) {
  QMSG q;
  WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
  EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, WM_QUIT);
  EXPECT_EQ(q.hwnd, 0u);
  WinPostQueueMsg(hmq, WM_USER + 3, MPFROMLONG(9), MPVOID);
  EXPECT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, WM_USER + 3);
  EXPECT_EQ(LONGFROMMP(q.mp1), 9u);
}

}  // namespace
