#include "placement.h"

#include <gtest/gtest.h>

namespace {

const SIZEL kDesktop{1024, 768};
const SIZEL kHorizontal{330, 60};
const SIZEL kVertical{80, 256};

TEST(PlacementTest, FlipTurnsHorizontalToVerticalAndEverythingElseToHorizontal) {
  EXPECT_EQ(FlipDisplayStyle(0), 1);
  EXPECT_EQ(FlipDisplayStyle(1), 0);
  EXPECT_EQ(FlipDisplayStyle(7), 0);  // a stray stored style
  EXPECT_EQ(FlipDisplayStyle(-1), 0);
}

TEST(PlacementTest, StoredPosition) {
  struct Case {
    const char* what;
    bool hasX;
    SHORT x;
    bool hasY;
    SHORT y;
    POINTL expected;
  };
  const POINTL centred{(1024 - 330) / 2, (768 - 60) / 2};
  const Case cases[] = {
      // First run: the lower left corner at the screen's centre, not the toolbar's centre.
      {"first run", false, 0, false, 0, {512, 384}},
      {"stored", true, 100, true, 200, {100, 200}},
      {"negative x", true, -5, true, 200, centred},
      {"x beyond the width", true, 1025, true, 200, centred},
      {"y beyond the height", true, 10, true, 769, centred},
      {"negative y", true, 10, true, -1, centred},
      // Partly or wholly beyond the right or top edge, yet not beyond the width
      // (a position stored on a larger screen or at a smaller scale factor): the
      // whole toolbar is kept on the screen.
      {"x at the width", true, 1024, true, 768, {1024 - 330, 768 - 60}},
      {"partly beyond the right edge", true, 900, true, 100, {1024 - 330, 100}},
      {"only y stored, near the top", false, 0, true, 740, {512, 768 - 60}},
      {"only x stored", true, 40, false, 0, {40, 384}},
  };
  for (const Case& c : cases) {
    const SHORT* x = c.hasX ? &c.x : nullptr;
    const SHORT* y = c.hasY ? &c.y : nullptr;
    POINTL p = StoredFramePosition(x, y, kDesktop, kHorizontal);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(PlacementTest, CentringTruncatesTowardZero) {
  POINTL p = CentreFrame(SIZEL{1025, 769}, SIZEL{330, 60});
  EXPECT_EQ(p.x, 347);
  EXPECT_EQ(p.y, 354);
  p = CentreFrame(SIZEL{100, 100}, SIZEL{301, 101});  // larger than the desktop
  EXPECT_EQ(p.x, -100);
  EXPECT_EQ(p.y, 0);
}

TEST(PlacementTest, RebuildKeepsTheTopEdgeAndClamps) {
  struct Case {
    const char* what;
    POINTL old;
    SIZEL oldSize, newSize;
    POINTL expected;
  };
  const Case cases[] = {
      // Horizontal to the taller vertical: the lower edge moves down by the difference.
      {"flip to vertical", {300, 500}, kHorizontal, kVertical, {300, 500 + 60 - 256}},
      {"flip back", {300, 304}, kVertical, kHorizontal, {300, 500}},
      {"would drop below the screen", {300, 100}, kHorizontal, kVertical, {300, 0}},
      {"beyond the right edge", {1000, 400}, kVertical, kHorizontal, {1024 - 330, 400 + 256 - 60}},
      {"beyond the left edge", {-50, 400}, kHorizontal, kVertical, {0, 400 + 60 - 256}},
      {"beyond the top", {10, 740}, kHorizontal, kHorizontal, {10, 768 - 60}},
  };
  for (const Case& c : cases) {
    POINTL p = RebuiltFramePosition(c.old, c.oldSize, c.newSize, kDesktop);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(PlacementTest, DropKeepsTwentyPixelsOnTheScreen) {
  struct Case {
    const char* what;
    RECTL dropped;
    POINTL expected;
  };
  const Case cases[] = {
      {"inside", {100, 50, 430, 110}, {100, 50}},
      {"right edge left of 20", {-400, 50, -70, 110}, {20 - 330, 50}},
      {"right edge at 20", {-310, 50, 20, 110}, {-310, 50}},
      {"top edge below 20", {100, -100, 430, -40}, {100, 20 - 60}},
      {"both", {-500, -500, -170, -440}, {20 - 330, 20 - 60}},
      // Beyond the right and top edges nothing is corrected.
      {"beyond the top right", {2000, 2000, 2330, 2060}, {2000, 2000}},
  };
  for (const Case& c : cases) {
    POINTL p = DroppedFramePosition(c.dropped);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

}  // namespace
