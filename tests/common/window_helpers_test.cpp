#include "window_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pmres.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

class EnsureWindowVisibleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_DESKTOP", "1024x768", 1); }
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  testenv::TempDir temp_;
};

TEST_F(EnsureWindowVisibleTest, LostWindowsAreCentredAtSixtyPercent) {
  struct Case {
    LONG x, y, cx, cy;
    bool moved;
  } cases[] = {
      {100, 100, 10, 300, true},    // too narrow
      {100, 100, 300, 19, true},    // too low
      {-260, 100, 300, 200, true},  // right edge left of 50
      {100, -160, 300, 200, true},  // top below 50
      {1025, 100, 300, 200, true},  // beyond the right of the screen
      {100, 769, 300, 200, true},   // above the screen
      {-250, 100, 300, 200, false},
      {100, 100, 300, 200, false},
      {1024, 768, 20, 20, false},
  };
  for (const Case& c : cases) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, c.x, c.y, c.cx, c.cy, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(hwnd, 0u);
    EnsureWindowVisible(hwnd);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
    if (c.moved) {
      EXPECT_EQ(swp.x, 205) << c.x << "," << c.y << " " << c.cx << "x" << c.cy;
      EXPECT_EQ(swp.y, 154);
      EXPECT_EQ(swp.cx, 614);
      EXPECT_EQ(swp.cy, 460);
    } else {
      EXPECT_EQ(swp.x, c.x);
      EXPECT_EQ(swp.y, c.y);
      EXPECT_EQ(swp.cx, c.cx);
      EXPECT_EQ(swp.cy, c.cy);
    }
    WinDestroyWindow(hwnd);
  }
}

TEST_F(EnsureWindowVisibleTest, AMinimizedWindowIsRestoredFirst) {
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 100, 100, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(hwnd, 0u);
  WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  if (!(swp.fl & SWP_MINIMIZE)) GTEST_SKIP() << "this window cannot be minimized";
  EnsureWindowVisible(hwnd);
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  EXPECT_GE(swp.cx, 20);
  EXPECT_GE(swp.cy, 20);
  WinDestroyWindow(hwnd);
}

}  // namespace
