// Positions: PM coordinates (origin at the lower left, y up) against Qt's, moves
// and sizes, minimize and restore, mapping points, frame rectangles, and stored
// window positions.
#include <cstdlib>

#include "pmprf.h"
#include "win_internal.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

// A desktop of known size for every test of this file.
const bool desktopSet = [] { return setenv("PM_DESKTOP", "800x600", 1) == 0; }();

std::vector<std::pair<ULONG, std::pair<LONG, LONG>>> sizes;
MRESULT EXPENTRY SizeSpy(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SIZE) sizes.push_back({msg, {SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)}});
  return WinDefWindowProc(h, msg, mp1, mp2);
}

class PosTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    ASSERT_TRUE(desktopSet);
    WinRegisterClass(hab, "Pos", SizeSpy, 0, 0);
  }
  HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy) {
    return WinCreateWindow(parent, "Pos", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 1, nullptr, nullptr);
  }
};

TEST_F(PosTest, LowerLeftOriginAgainstQtGeometry) {
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 600);
  HWND top = Track(Make(HWND_DESKTOP, 100, 50, 200, 100));
  HWND child = Make(top, 10, 20, 30, 40);
  struct Row {
    HWND w;
    RECTL qt;  // x, y from the top left, width, height
  } rows[] = {{top, {100, 600 - 50 - 100, 200, 100}}, {child, {10, 100 - 20 - 40, 30, 40}}};
  for (const Row& r : rows) {
    RECTL g;
    ASSERT_TRUE(PmWidgetGeometry(r.w, &g));
    EXPECT_EQ(g.xLeft, r.qt.xLeft);
    EXPECT_EQ(g.yBottom, r.qt.yBottom);
    EXPECT_EQ(g.xRight, r.qt.xRight);
    EXPECT_EQ(g.yTop, r.qt.yTop);
  }
  // A taller parent keeps its child at the same distance from its bottom.
  WinSetWindowPos(top, 0, 0, 0, 200, 300, SWP_SIZE);
  RECTL g;
  PmWidgetGeometry(child, &g);
  EXPECT_EQ(g.yBottom, 300 - 20 - 40);
  SWP swp;
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.y, 20);
}

TEST_F(PosTest, MovesSizesAndStates) {
  HWND w = Track(Make(HWND_DESKTOP, 0, 0, 50, 50));
  sizes.clear();
  struct Row {
    LONG x, y, cx, cy;
    ULONG fl;
    SWP expected;
    size_t sizeMessages;
  } rows[] = {
      {10, 20, 0, 0, SWP_MOVE, {0, 50, 50, 20, 10}, 0},
      {0, 0, 70, 80, SWP_SIZE, {0, 80, 70, 20, 10}, 1},
      {-5, -6, 70, 80, SWP_MOVE | SWP_SIZE, {0, 80, 70, -6, -5}, 1},  // same size: no WM_SIZE
  };
  for (const Row& r : rows) {
    WinSetWindowPos(w, 0, r.x, r.y, r.cx, r.cy, r.fl);
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.x, r.expected.x);
    EXPECT_EQ(swp.y, r.expected.y);
    EXPECT_EQ(swp.cx, r.expected.cx);
    EXPECT_EQ(swp.cy, r.expected.cy);
  }
  EXPECT_EQ(sizes.size(), 1u);
  WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP swp;
  WinQueryWindowPos(w, &swp);
  EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
  WinSetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
  WinQueryWindowPos(w, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  EXPECT_EQ(swp.cx, 70);
  EXPECT_TRUE(WinShowWindow(w, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(w));
  WinShowWindow(w, TRUE);
  EXPECT_TRUE(WinIsWindowVisible(w));
  WinEnableWindow(w, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(w));
}

// WM_ADJUSTWINDOWPOS comes before the change with what was asked; what the window
// leaves in the SWP is what is done, and SWP_NOADJUST asks nothing.
std::vector<ULONG> asked;
MRESULT EXPENTRY KeepsHidden(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ADJUSTWINDOWPOS) {
    auto* swp = static_cast<PSWP>(PVOIDFROMMP(mp1));
    asked.push_back(swp->fl);
    swp->fl &= ~(SWP_SHOW | SWP_ZORDER);
    swp->cx = 50;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(PosTest, TheWindowAdjustsAChangeBeforeItIsMade) {
  asked.clear();
  WinRegisterClass(hab, "KeepsHidden", KeepsHidden, 0, 0);
  HWND w = Track(WinCreateWindow(HWND_DESKTOP, "KeepsHidden", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr));
  asked.clear();
  WinSetWindowPos(w, HWND_TOP, 5, 6, 200, 100, SWP_SHOW | SWP_ZORDER | SWP_MOVE | SWP_SIZE);
  EXPECT_EQ(asked, (std::vector<ULONG>{SWP_SHOW | SWP_ZORDER | SWP_MOVE | SWP_SIZE}));
  EXPECT_FALSE(WinIsWindowVisible(w));
  SWP swp;
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.x, 5);
  EXPECT_EQ(swp.cx, 50);
  WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_SHOW | SWP_NOADJUST);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(WinIsWindowVisible(w));
}

TEST_F(PosTest, MappingPointsAndRectangles) {
  HWND top = Track(Make(HWND_DESKTOP, 100, 200, 300, 300));
  HWND a = Make(top, 10, 20, 100, 100);
  HWND b = Make(a, 5, 6, 10, 10);
  POINTL p{1, 2};
  WinMapWindowPoints(b, HWND_DESKTOP, &p, 1);
  EXPECT_EQ(p.x, 116);
  EXPECT_EQ(p.y, 228);
  WinMapWindowPoints(HWND_DESKTOP, a, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  RECTL r;
  WinQueryWindowRect(a, &r);
  EXPECT_EQ(r.xRight, 100);
  EXPECT_EQ(r.yTop, 100);
}

// A frame given the focus (as a window shown again is) passes it to the window in
// it that had it last, or to its client when that window cannot take it; keys go
// where the focus is, and at the frame they would end unseen.
TEST_F(PosTest, AFrameGivenTheFocusPassesItOn) {
  ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Pos", "", 0, 0, 0, &client));
  WinSetWindowPos(frame, 0, 0, 0, 300, 200, SWP_SIZE);
  HWND first = Make(client, 0, 0, 50, 50);
  HWND second = Make(client, 60, 0, 50, 50);
  HWND other = Track(Make(HWND_DESKTOP, 400, 0, 50, 50));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, frame));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  WinSetFocus(HWND_DESKTOP, first);
  WinSetFocus(HWND_DESKTOP, second);
  WinSetFocus(HWND_DESKTOP, other);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, frame));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
  WinShowWindow(second, FALSE);
  WinSetFocus(HWND_DESKTOP, other);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, frame));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(PosTest, FrameRectangleAroundAClient) {
  struct Row {
    ULONG fcf;
    LONG border;
  } rows[] = {{FCF_DLGBORDER, 3}, {FCF_BORDER, 1}, {FCF_TITLEBAR | FCF_SIZEBORDER, 0}, {0, 0}};
  for (const Row& r : rows) {
    ULONG fcf = r.fcf;
    HWND client = 0;
    HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Pos", "", 0, 0, 0, &client));
    RECTL rc{0, 0, 162, 27};
    ASSERT_TRUE(WinCalcFrameRect(frame, &rc, TRUE));
    EXPECT_EQ(rc.xLeft, -r.border);
    EXPECT_EQ(rc.yTop, 27 + r.border);
    // The frame laid out at that size gives the client its size back.
    WinSetWindowPos(frame, 0, 0, 0, rc.xRight - rc.xLeft, rc.yTop - rc.yBottom, SWP_SIZE);
    SWP swp;
    WinQueryWindowPos(client, &swp);
    EXPECT_EQ(swp.cx, 162);
    EXPECT_EQ(swp.cy, 27);
    EXPECT_EQ(swp.x, r.border);
    ASSERT_TRUE(WinCalcFrameRect(frame, &rc, FALSE));
    EXPECT_EQ(rc.xRight - rc.xLeft, 162);
  }
}

TEST_F(PosTest, StoredWindowPositionsComeBack) {
  HWND w = Track(Make(HWND_DESKTOP, 11, 22, 333, 144));
  EXPECT_TRUE(WinStoreWindowPos("Lumivane", "JumpWindowPos", w));
  WinSetWindowPos(w, 0, 0, 0, 10, 10, SWP_MOVE | SWP_SIZE);
  EXPECT_TRUE(WinRestoreWindowPos("Lumivane", "JumpWindowPos", w));
  SWP swp;
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.x, 11);
  EXPECT_EQ(swp.y, 22);
  EXPECT_EQ(swp.cx, 333);
  EXPECT_EQ(swp.cy, 144);
  // Stored on a larger desktop (or at a smaller scale factor): the window comes
  // back whole on this one; a child window keeps its place in its parent.
  const LONG desktopW = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG desktopH = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  HWND child = Track(Make(w, 0, 0, 20, 20));
  WinSetWindowPos(w, 0, desktopW - 100, desktopH - 10, 333, 144, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(child, 0, 500, -30, 20, 20, SWP_MOVE);
  EXPECT_TRUE(WinStoreWindowPos("Lumivane", "Beyond", w));
  EXPECT_TRUE(WinStoreWindowPos("Lumivane", "ChildBeyond", child));
  EXPECT_TRUE(WinRestoreWindowPos("Lumivane", "Beyond", w));
  EXPECT_TRUE(WinRestoreWindowPos("Lumivane", "ChildBeyond", child));
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.x, desktopW - 333);
  EXPECT_EQ(swp.y, desktopH - 144);
  WinQueryWindowPos(child, &swp);
  EXPECT_EQ(swp.x, 500);
  EXPECT_EQ(swp.y, -30);
  EXPECT_FALSE(WinRestoreWindowPos("Lumivane", "NoSuchKey", w));
  // A value that is not a stored position is refused and changes nothing.
  PrfWriteProfileString(HINI_USERPROFILE, "Lumivane", "Broken", "xyz");
  EXPECT_FALSE(WinRestoreWindowPos("Lumivane", "Broken", w));
  WinQueryWindowPos(w, &swp);
  EXPECT_EQ(swp.cx, 333);
}

}  // namespace
