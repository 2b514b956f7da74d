#include "placement.h"

namespace {
// At least this much of a dropped toolbar stays on the screen, left and bottom.
constexpr LONG kDropMargin = 20;

// Below the low end first, then above the high end.
LONG ClampInto(LONG v, LONG low, LONG high) {
  if (v < low) v = low;
  if (v > high) v = high;
  return v;
}
}  // namespace

SHORT FlipDisplayStyle(SHORT style) { return style == DISPLAY_HORIZONTAL ? DISPLAY_VERTICAL : DISPLAY_HORIZONTAL; }

POINTL CentreFrame(SIZEL desktop, SIZEL frame) {
  return POINTL{(desktop.cx - frame.cx) / 2, (desktop.cy - frame.cy) / 2};
}

POINTL StoredFramePosition(const SHORT* storedX, const SHORT* storedY, SIZEL desktop, SIZEL frame) {
  POINTL p{storedX ? LONG(*storedX) : desktop.cx / 2, storedY ? LONG(*storedY) : desktop.cy / 2};
  if (p.x < 0 || p.x > desktop.cx || p.y < 0 || p.y > desktop.cy) p = CentreFrame(desktop, frame);
  // The whole toolbar stays on the screen, also when the screen is smaller than
  // the one the position was stored on (another screen, a larger scale factor):
  // it has no title bar by which it could be pulled back.
  p.x = ClampInto(p.x, 0, desktop.cx - frame.cx);
  p.y = ClampInto(p.y, 0, desktop.cy - frame.cy);
  return p;
}

POINTL RebuiltFramePosition(POINTL oldPos, SIZEL oldSize, SIZEL newSize, SIZEL desktop) {
  POINTL p{oldPos.x, oldPos.y + oldSize.cy - newSize.cy};
  p.x = ClampInto(p.x, 0, desktop.cx - newSize.cx);
  p.y = ClampInto(p.y, 0, desktop.cy - newSize.cy);
  return p;
}

POINTL DroppedFramePosition(RECTL dropped) {
  const LONG width = dropped.xRight - dropped.xLeft;
  const LONG height = dropped.yTop - dropped.yBottom;
  POINTL p{dropped.xLeft, dropped.yBottom};
  if (dropped.xRight < kDropMargin) p.x = kDropMargin - width;
  if (dropped.yTop < kDropMargin) p.y = kDropMargin - height;
  return p;
}
