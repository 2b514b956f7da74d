// Windows: the message sequence of a frame with its client, window words,
// relations, texts and subclass chains.
#include <cstring>

#include "win_test_util.h"

using wintest::Seen;
using wintest::WinTest;

namespace {

std::vector<Seen> seen;
HWND parentAtCreate = 0;
USHORT idAtCreate = 0;
PFNWP frameProc = nullptr;

bool Logged(ULONG msg) {
  return msg == WM_CREATE || msg == WM_SIZE || msg == WM_SHOW || msg == WM_DESTROY || msg == WM_CLOSE ||
         msg == WM_ENABLE;
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (Logged(msg)) seen.push_back({"client", msg});
  if (msg == WM_CREATE) {
    parentAtCreate = WinQueryWindow(hwnd, QW_PARENT);
    idAtCreate = WinQueryWindowUShort(hwnd, QWS_ID);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY FrameSpy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (Logged(msg)) seen.push_back({"frame", msg});
  return frameProc(hwnd, msg, mp1, mp2);
}

TEST_F(WinTest, FrameAndClientMessageSequence) {
  seen.clear();
  ASSERT_TRUE(WinRegisterClass(hab, "SeqClient", ClientProc, CS_SIZEREDRAW, 10));
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "SeqClient", "Sequence", 0, 0, 150, &client));
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(parentAtCreate, frame);
  EXPECT_EQ(idAtCreate, FID_CLIENT);
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
  EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), 0u);
  EXPECT_NE(WinWindowFromID(frame, FID_SYSMENU), 0u);
  EXPECT_EQ(WinWindowFromID(frame, FID_MENU), 0u);
  frameProc = WinSubclassWindow(frame, FrameSpy);
  WinSetWindowPos(frame, HWND_TOP, 10, 20, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  WinDestroyWindow(frame);
  std::vector<Seen> expected = {
      {"client", WM_CREATE},   // created with the frame, size 0: no WM_SIZE yet
      {"frame", WM_SIZE},      // the frame is sized ...
      {"client", WM_SIZE},     // ... and lays out its client
      {"frame", WM_SHOW},      // then shown
      {"frame", WM_DESTROY},   // destruction: the window first,
      {"client", WM_DESTROY},  // then its children
  };
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(WinIsWindow(hab, frame));
  EXPECT_FALSE(WinIsWindow(hab, client));
}

MRESULT EXPENTRY RefuseCreate(HWND, ULONG msg, MPARAM, MPARAM) {
  if (msg == WM_DESTROY) seen.push_back({"refused", msg});
  return msg == WM_CREATE ? MRFROMLONG(TRUE) : 0;
}

TEST_F(WinTest, WindowThatRefusesCreationIsDestroyed) {
  seen.clear();
  WinRegisterClass(hab, "Refuser", RefuseCreate, 0, 0);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Refuser", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
  EXPECT_EQ(seen, (std::vector<Seen>{{"refused", WM_DESTROY}}));
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
}

TEST_F(WinTest, WindowWordsAndSystemWords) {
  WinRegisterClass(hab, "Words", WinDefWindowProc, 0, 10);
  HWND w = Track(WinCreateWindow(HWND_OBJECT, "Words", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 77, nullptr, nullptr));
  int value = 5;
  EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &value));
  EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &value);
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77u);
  // A pointer takes eight of the ten bytes here; the last two stay free.
  EXPECT_TRUE(WinSetWindowUShort(w, 8, 0xBEEF));
  EXPECT_EQ(WinQueryWindowUShort(w, 8), 0xBEEFu);
  EXPECT_FALSE(WinSetWindowULong(w, 8, 1));  // past the window's words
  EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &value);
  // The control classes keep a user word too (the toolbar stores procedures there).
  HWND b = Track(WinCreateWindow(HWND_OBJECT, WC_BUTTON, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 3, nullptr, nullptr));
  EXPECT_TRUE(WinSetWindowPtr(b, QWL_USER, &value));
  EXPECT_EQ(WinQueryWindowPtr(b, QWL_USER), &value);
}

TEST_F(WinTest, RelationsFollowTheZOrder) {
  WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0);
  HWND parent = Track(WinCreateWindow(HWND_DESKTOP, "Plain", "", 0, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr));
  HWND owner = Track(WinCreateWindow(HWND_DESKTOP, "Plain", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 2, nullptr, nullptr));
  HWND a = WinCreateWindow(parent, "Plain", "a", 0, 0, 0, 10, 10, owner, HWND_TOP, 11, nullptr, nullptr);
  HWND b = WinCreateWindow(parent, "Plain", "b", 0, 0, 0, 10, 10, 0, HWND_TOP, 12, nullptr, nullptr);
  HWND c = WinCreateWindow(parent, "Plain", "c", 0, 0, 0, 10, 10, 0, HWND_BOTTOM, 13, nullptr, nullptr);
  // z-order: b (created on top), a, c (created at the bottom)
  struct Row {
    HWND of;
    LONG cmd;
    HWND expected;
  } rows[] = {
      {parent, QW_TOP, b},  {parent, QW_BOTTOM, c}, {b, QW_NEXT, a},        {a, QW_NEXT, c},    {c, QW_NEXT, 0},
      {a, QW_PREV, b},      {b, QW_PREV, 0},        {a, QW_PARENT, parent}, {a, QW_OWNER, owner}, {b, QW_OWNER, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(WinQueryWindow(r.of, r.cmd), r.expected) << "cmd " << r.cmd;
  EXPECT_EQ(WinWindowFromID(parent, 13), c);
  EXPECT_EQ(WinWindowFromID(parent, 99), 0u);
  WinSetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), c);
  WinSetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), c);
  // Top-level windows keep a z-order too: the desktop's children, topmost first.
  WinSetWindowPos(parent, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), parent);
  WinSetWindowPos(owner, 0, 0, 0, 0, 0, SWP_ACTIVATE);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), owner);
  EXPECT_EQ(WinQueryWindow(owner, QW_NEXT), parent);
  // The owner's destruction leaves the owned window without an owner.
  WinDestroyWindow(owner);
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), 0u);
}

// What WinSetWindowText hands the window procedure: the status is exactly
// WPM_TEXT, which is what a procedure that keeps its own copy tests for.
ULONG textStatus = 0;
std::string textSeen;
MRESULT EXPENTRY TextSpy(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) {
    auto* wp = static_cast<PWNDPARAMS>(mp1);
    textStatus = wp->fsStatus;
    textSeen = wp->pszText;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WinTest, TextsGoThroughWindowParams) {
  WinRegisterClass(hab, "Plain", TextSpy, 0, 0);
  HWND w = Track(WinCreateWindow(HWND_OBJECT, "Plain", "start", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  char buf[8];
  struct Row {
    const char* set;
    LONG cch;
    const char* expected;
  } rows[] = {{nullptr, 8, "start"}, {"a longer text", 8, "a longe"}, {"", 8, ""}, {"xyz", 2, "x"}};
  for (const Row& r : rows) {
    if (r.set) {
      EXPECT_TRUE(WinSetWindowText(w, r.set));
      EXPECT_EQ(textStatus, WPM_TEXT);
      EXPECT_EQ(textSeen, r.set);
    }
    LONG n = WinQueryWindowText(w, r.cch, buf);
    EXPECT_STREQ(buf, r.expected);
    EXPECT_EQ(n, static_cast<LONG>(std::strlen(r.expected)));
  }
  WinSetWindowText(w, "12345");
  EXPECT_EQ(WinQueryWindowTextLength(w), 5);
  EXPECT_EQ(WinQueryWindowText(0x7777, sizeof(buf), buf), 0);
  EXPECT_STREQ(buf, "");
}

// Subclass chains: the newest procedure sees a message first and passes it on.
std::vector<std::string> chain;
PFNWP firstPrev = nullptr, secondPrev = nullptr;
MRESULT EXPENTRY Base(HWND h, ULONG m, MPARAM a, MPARAM b) {
  if (m == WM_USER) {
    chain.push_back("base");
    return MRFROMLONG(1);
  }
  return WinDefWindowProc(h, m, a, b);
}
MRESULT EXPENTRY First(HWND h, ULONG m, MPARAM a, MPARAM b) {
  if (m == WM_USER) chain.push_back("first");
  MRESULT r = firstPrev(h, m, a, b);
  return m == WM_USER ? MRFROMLONG(LONGFROMMR(r) * 10) : r;
}
MRESULT EXPENTRY Second(HWND h, ULONG m, MPARAM a, MPARAM b) {
  if (m == WM_USER) {
    chain.push_back("second");
    if (LONGFROMMP(a) == 1) return MRFROMLONG(7);  // eaten here
  }
  MRESULT r = secondPrev(h, m, a, b);
  return m == WM_USER ? MRFROMLONG(LONGFROMMR(r) + 1) : r;
}

TEST_F(WinTest, SubclassChains) {
  WinRegisterClass(hab, "Chained", Base, 0, 0);
  HWND w = Track(WinCreateWindow(HWND_OBJECT, "Chained", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr));
  firstPrev = WinSubclassWindow(w, First);
  EXPECT_EQ(firstPrev, Base);
  secondPrev = WinSubclassWindow(w, Second);
  EXPECT_EQ(secondPrev, First);
  struct Row {
    LONG mp1;
    std::vector<std::string> order;
    LONG result;
  } rows[] = {{0, {"second", "first", "base"}, 11}, {1, {"second"}, 7}};
  for (const Row& r : rows) {
    chain.clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(r.mp1), MPVOID)), static_cast<ULONG>(r.result));
    EXPECT_EQ(chain, r.order);
  }
  EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(Second));
}

}  // namespace
