#include <gtest/gtest.h>

#include "main_window.h"
#include "shell_fixture.h"

namespace {

using DragTest = ShellTest;

void Shift(RECTL* r, LONG dx, LONG dy) {
  r->xLeft += dx;
  r->xRight += dx;
  r->yBottom += dy;
  r->yTop += dy;
}

TEST_F(DragTest, ADropKeepsTwentyPixelsOnTheScreen) {
  WriteShortKey("XPOS", 300);
  WriteShortKey("YPOS", 300);
  StartMainWindow();
  const SWP start = FramePos();
  struct Case {
    LONG dx, dy;  // how far the user drags
    LONG x, y;    // where the frame lands
  };
  const Case cases[] = {
      {-100, 50, 200, 350},                        // inside the screen
      {-300 - start.cx - 50, 0, 20 - start.cx, 300},  // right edge dropped left of x 20
      {0, -300 - start.cy - 80, 300, 20 - start.cy},  // top edge dropped below y 20
      {-300 - start.cx + 30, 0, -start.cx + 30, 300},  // right edge at x 30: left as dropped
  };
  PTRACKINFO seen = nullptr;
  TRACKINFO copy{};
  for (const Case& c : cases) {
    WinSetWindowPos(frame, NULLHANDLE, 300, 300, 0, 0, SWP_MOVE);
    PmTrackRectHook previous = PmSetTrackRectHook([&](HWND, PTRACKINFO ti) -> BOOL {
      seen = ti;
      copy = *ti;
      Shift(&ti->rclTrack, c.dx, c.dy);
      return TRUE;
    });
    WinSendMsg(client, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), MPVOID);
    PmSetTrackRectHook(previous);
    const SWP swp = FramePos();
    EXPECT_EQ(swp.x, c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(swp.y, c.y) << c.dx << "," << c.dy;
  }
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(copy.fs, TF_MOVE);
  EXPECT_EQ(copy.rclBoundary.xRight, 1024);
  EXPECT_EQ(copy.rclBoundary.yTop, 768);
  EXPECT_EQ(copy.ptlMaxTrackSize.x, start.cx);

  // A cancelled drag leaves the frame where it was.
  PmTrackRectHook previous = PmSetTrackRectHook([](HWND, PTRACKINFO ti) -> BOOL {
    Shift(&ti->rclTrack, 100, 100);
    return FALSE;
  });
  WinSetWindowPos(frame, NULLHANDLE, 300, 300, 0, 0, SWP_MOVE);
  WinSendMsg(ToolbarDialog, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), MPVOID);
  PmSetTrackRectHook(previous);
  EXPECT_EQ(FramePos().x, 300);
}

}  // namespace
