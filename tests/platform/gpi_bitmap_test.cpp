// Bitmaps: the two header forms, selection into memory presentation spaces, and
// bit-blt of their pels to the right place.
#include <gtest/gtest.h>

#include <vector>

#include "gpi_fixture.h"

namespace {

using gpitest::MemoryPS;

constexpr LONG kWhite = 0xFFFFFF;
constexpr LONG kBlack = 0x000000;

// Puts a white pel at (x, y) of a PS by blitting a 1 x 1 white bitmap there.
void PutWhitePel(HPS target, LONG x, LONG y) {
  MemoryPS dot(1, 1);
  POINTL points[3] = {{x, y}, {x + 1, y + 1}, {0, 0}};
  ASSERT_EQ(GpiBitBlt(target, dot.hps, 3, points, ROP_SRCCOPY, BBO_OR), GPI_OK);
}

TEST(GpiBitmap, TakesBothHeaderFormsAndRefusesBadOnes) {
  MemoryPS ps(1, 1);
  struct Case {
    const char* name;
    ULONG cbFix;
    LONG cx, cy;
    USHORT planes, bits;
    bool created;
  } cases[] = {
      {"long header", sizeof(BITMAPINFOHEADER2), 7, 3, 1, 24, true},
      {"long header, first fields only", 16, 7, 3, 1, 32, true},
      {"short header", sizeof(BITMAPINFOHEADER), 7, 3, 1, 24, true},
      {"short header with a size of -1", sizeof(BITMAPINFOHEADER), -1, -1, 1, 24, false},
      {"zero width", sizeof(BITMAPINFOHEADER2), 0, 3, 1, 24, false},
      {"negative height", sizeof(BITMAPINFOHEADER2), 7, -3, 1, 24, false},
      {"two planes", sizeof(BITMAPINFOHEADER2), 7, 3, 2, 24, false},
      {"three bits per pel", sizeof(BITMAPINFOHEADER2), 7, 3, 1, 3, false},
      {"header size 8", 8, 7, 3, 1, 24, false},
      {"huge", sizeof(BITMAPINFOHEADER2), 100000, 100000, 1, 24, false},
  };
  for (const Case& c : cases) {
    HBITMAP hbm = 0;
    if (c.cbFix == sizeof(BITMAPINFOHEADER)) {
      BITMAPINFOHEADER header{c.cbFix, static_cast<USHORT>(c.cx), static_cast<USHORT>(c.cy), c.planes, c.bits};
      hbm = GpiCreateBitmap(ps.hps, reinterpret_cast<PBITMAPINFOHEADER2>(&header), 0, nullptr, nullptr);
    } else {
      BITMAPINFOHEADER2 header{};
      header.cbFix = c.cbFix;
      header.cx = static_cast<ULONG>(c.cx);
      header.cy = static_cast<ULONG>(c.cy);
      header.cPlanes = c.planes;
      header.cBitCount = c.bits;
      hbm = GpiCreateBitmap(ps.hps, &header, 0, nullptr, nullptr);
    }
    EXPECT_EQ(hbm != 0, c.created) << c.name;
    if (!hbm) continue;
    // The bitmap has the size asked for: its last pel exists, the one beyond does not.
    MemoryPS holder(1, 1);
    GpiSetBitmap(holder.hps, hbm);
    EXPECT_NE(holder.Pel(c.cx - 1, c.cy - 1), GPI_ALTERROR) << c.name;
    EXPECT_EQ(holder.Pel(c.cx, c.cy - 1), GPI_ALTERROR) << c.name;
    EXPECT_EQ(holder.Pel(c.cx - 1, c.cy), GPI_ALTERROR) << c.name;
    GpiSetBitmap(holder.hps, holder.hbm);
    EXPECT_TRUE(GpiDeleteBitmap(hbm)) << c.name;
  }
}

TEST(GpiBitmap, IsSelectedIntoOnePsAtATime) {
  MemoryPS first(4, 4);
  MemoryPS second(4, 4);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof(header);
  header.cx = 5;
  header.cy = 5;
  header.cPlanes = 1;
  header.cBitCount = 24;
  HBITMAP extra = GpiCreateBitmap(first.hps, &header, 0, nullptr, nullptr);
  ASSERT_NE(extra, 0u);

  EXPECT_EQ(GpiSetBitmap(second.hps, first.hbm), HBM_ERROR) << "selected elsewhere";
  EXPECT_FALSE(GpiDeleteBitmap(first.hbm)) << "deleting a selected bitmap";
  EXPECT_EQ(GpiSetBitmap(first.hps, extra), first.hbm) << "returns the previous bitmap";
  EXPECT_EQ(GpiSetBitmap(second.hps, first.hbm), second.hbm) << "free once replaced";
  EXPECT_EQ(GpiSetBitmap(first.hps, 0), extra);
  EXPECT_EQ(GpiSetBitmap(first.hps, 0), 0u);
  EXPECT_EQ(GpiSetBitmap(first.hps, 0x0B7FFFFFu), HBM_ERROR) << "unknown bitmap";
  EXPECT_TRUE(GpiDeleteBitmap(extra));
  EXPECT_FALSE(GpiDeleteBitmap(extra));
  // Put the fixtures back as they were made.
  GpiSetBitmap(second.hps, second.hbm);
  GpiSetBitmap(first.hps, first.hbm);
}

TEST(GpiBitmap, BlitsToTheRightPlace) {
  // Source: 4 x 3 black pels with one white pel at (1, 2). Target: 10 x 10 white.
  // Black pels in the target show the copied area; the white dot shows where the
  // source's (1, 2) went.
  struct Case {
    const char* name;
    std::vector<POINTL> points;
    POINTL copiedLow, copiedHigh;  // inclusive
    std::vector<POINTL> dots;
  } cases[] = {
      {"moved up and right", {{5, 6}, {9, 9}, {0, 0}}, {5, 6}, {8, 8}, {{6, 8}}},
      {"target larger than the source is clipped", {{0, 0}, {10, 10}, {0, 0}}, {0, 0}, {3, 2}, {{1, 2}}},
      {"part of the source", {{2, 2}, {4, 4}, {1, 1}, {3, 3}}, {2, 2}, {3, 3}, {{2, 3}}},
      {"stretched twice", {{0, 0}, {8, 6}, {0, 0}, {4, 3}}, {0, 0}, {7, 5}, {{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
      {"source partly outside the bitmap", {{0, 0}, {4, 3}, {2, 1}}, {0, 0}, {1, 1}, {}},
  };
  for (const Case& c : cases) {
    MemoryPS source(4, 3, true, false);
    PutWhitePel(source.hps, 1, 2);
    MemoryPS target(10, 10);
    std::vector<POINTL> points = c.points;
    ASSERT_EQ(GpiBitBlt(target.hps, source.hps, static_cast<LONG>(points.size()), points.data(), ROP_SRCCOPY, BBO_OR),
              GPI_OK)
        << c.name;
    for (LONG y = 0; y < 10; ++y) {
      for (LONG x = 0; x < 10; ++x) {
        bool copied = x >= c.copiedLow.x && x <= c.copiedHigh.x && y >= c.copiedLow.y && y <= c.copiedHigh.y;
        bool dot = false;
        for (const POINTL& d : c.dots) dot = dot || (d.x == x && d.y == y);
        LONG expected = copied && !dot ? kBlack : kWhite;
        EXPECT_EQ(target.Pel(x, y), expected) << c.name << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(GpiBitmap, RefusesBlitsItCannotDo) {
  MemoryPS source(4, 4);
  MemoryPS target(4, 4);
  POINTL points[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
  EXPECT_EQ(GpiBitBlt(target.hps, source.hps, 2, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(target.hps, 0, 4, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
  GpiSetBitmap(source.hps, 0);
  EXPECT_EQ(GpiBitBlt(target.hps, source.hps, 4, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR) << "no source bitmap";
  GpiSetBitmap(source.hps, source.hbm);
}

}  // namespace
