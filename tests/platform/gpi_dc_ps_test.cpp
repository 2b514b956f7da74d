// Device contexts and presentation spaces: which DCs open, what the display reports,
// association rules, and the seam through which windows paint.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gpi_fixture.h"
#include "gpi_internal.h"

namespace {

TEST(GpiDc, OpensMemoryAndDisplayInfoDcsOnly) {
  HAB hab = WinInitialize(0);
  PSZ display[2] = {nullptr, const_cast<PSZ>("DISPLAY")};
  struct Case {
    const char* name;
    LONG type;
    LONG count;
    PDEVOPENDATA data;
    bool opens;
  } cases[] = {
      {"memory without data", OD_MEMORY, 0, nullptr, true},
      {"memory for the display", OD_MEMORY, 2, display, true},
      {"information on the display", OD_INFO, 2, display, true},
  };
  for (const Case& c : cases) {
    HDC hdc = DevOpenDC(hab, c.type, "*", c.count, c.data, 0);
    EXPECT_EQ(hdc != 0, c.opens) << c.name;
    if (hdc) {
      EXPECT_EQ(DevCloseDC(hdc), DEV_OK) << c.name;
    }
  }
  EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0), 0u) << "no anchor block";
  EXPECT_EQ(DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0x0D7FFFFFu), 0u) << "unknown compatible DC";
}

TEST(GpiDc, ReportsTheDisplayCapabilitiesTheToolbarAsks) {
  setenv("PM_DESKTOP", "1280x720", 1);
  HAB hab = WinInitialize(0);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
  LONG caps[CAPS_COUNT] = {};
  ASSERT_TRUE(DevQueryCaps(hdc, 0, CAPS_COUNT, caps));
  EXPECT_EQ(caps[CAPS_COLOR_PLANES], 1);
  EXPECT_EQ(caps[CAPS_COLOR_BITCOUNT], 24);
  EXPECT_EQ(caps[CAPS_HORIZONTAL_FONT_RES], 96);
  EXPECT_EQ(caps[CAPS_VERTICAL_FONT_RES], 96);
  EXPECT_EQ(caps[CAPS_WIDTH], 1280);
  EXPECT_EQ(caps[CAPS_HEIGHT], 720);

  // A window of the array, as the toolbar asks for planes and bit count together.
  LONG pair[2] = {};
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_COLOR_PLANES, 2, pair));
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 24);
  EXPECT_FALSE(DevQueryCaps(hdc, -1, 2, pair));
  EXPECT_FALSE(DevQueryCaps(0x0D7FFFFFu, 0, 2, pair));
  DevCloseDC(hdc);
  unsetenv("PM_DESKTOP");
}

TEST(GpiPs, AssociationBindsOnePsToADcUntilItIsDestroyed) {
  HAB hab = WinInitialize(0);
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(hps, 0u);
  EXPECT_EQ(GpiCreatePS(hab, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC), 0u) << "DC already has a PS";
  EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR) << "a DC with a PS stays open";
  EXPECT_TRUE(GpiDestroyPS(hps));
  EXPECT_FALSE(GpiDestroyPS(hps));
  EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
  EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
}

TEST(GpiPs, WindowDcIsOnePerWindowAndPaintsOnlyWhileLent) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "GpiTestWindow", WinDefWindowProc, 0, 0);
  HWND first = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", 0, 0, 0, 50, 20, 0, HWND_TOP, 1, nullptr, nullptr);
  HWND second = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", 0, 0, 0, 50, 20, 0, HWND_TOP, 2, nullptr, nullptr);
  EXPECT_EQ(WinOpenWindowDC(0), 0u);
  EXPECT_EQ(WinOpenWindowDC(0x7FFF0), 0u) << "not a window";
  HDC hdc = WinOpenWindowDC(first);
  ASSERT_NE(hdc, 0u);
  EXPECT_EQ(WinOpenWindowDC(first), hdc);
  EXPECT_NE(WinOpenWindowDC(second), hdc);
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
  EXPECT_EQ(PmGpiWindowOf(hps), first);
  EXPECT_EQ(PmGpiPainter(hps), nullptr) << "no painter outside painting";
  EXPECT_EQ(GpiSetBitmap(hps, 0), HBM_ERROR) << "bitmaps go into memory PSes only";
  EXPECT_TRUE(GpiErase(hps)) << "drawing outside painting is accepted and shows nothing";
  GpiDestroyPS(hps);
  EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
  EXPECT_NE(WinOpenWindowDC(first), hdc) << "a closed DC is not handed out again";
  DevCloseDC(WinOpenWindowDC(first));
  DevCloseDC(WinOpenWindowDC(second));
  WinDestroyWindow(first);
  WinDestroyWindow(second);
  WinDestroyMsgQueue(hmq);
}

TEST(GpiPs, WindowDcGoesWithItsWindow) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "GpiTestWindow", WinDefWindowProc, 0, 0);
  struct Case {
    const char* name;
    bool withPs;  // a PS still associated when the window goes
  } cases[] = {{"DC alone", false}, {"DC with a PS", true}};
  for (const Case& c : cases) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "GpiTestWindow", "", 0, 0, 0, 50, 20, 0, HWND_TOP, 1, nullptr, nullptr);
    HDC hdc = WinOpenWindowDC(hwnd);
    ASSERT_NE(hdc, 0u) << c.name;
    SIZEL size{0, 0};
    HPS hps = c.withPs ? GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC) : 0;
    ASSERT_TRUE(WinDestroyWindow(hwnd));
    LONG caps = 0;
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_WIDTH, 1, &caps)) << c.name << ": the DC is closed";
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR) << c.name;
    if (hps) {
      EXPECT_EQ(PmGpiWindowOf(hps), 0u) << c.name << ": the PS is left without a device";
      EXPECT_TRUE(GpiErase(hps)) << c.name;
      EXPECT_TRUE(GpiDestroyPS(hps)) << c.name;
    }
  }
  WinDestroyMsgQueue(hmq);
}

// What the layer leaves out (printers, other units, loadable colour tables, initial
// bitmap bits, raster operations other than a copy) fails, loudly in debug builds.
TEST(GpiUnsupported, FailsAndIsLoudInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gpitest::MemoryPS ps(4, 4);
  gpitest::MemoryPS source(4, 4);
  PSZ printer[2] = {nullptr, const_cast<PSZ>("IBMNULL")};
  SIZEL size{0, 0};
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof(header);
  header.cx = header.cy = 4;
  header.cPlanes = 1;
  header.cBitCount = 24;
  POINTL points[3] = {{0, 0}, {4, 4}, {0, 0}};
  EXPECT_DEBUG_DEATH(EXPECT_EQ(DevOpenDC(ps.hab, OD_QUEUED, "*", 0, nullptr, 0), 0u), "unsupported call DevOpenDC");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(DevOpenDC(ps.hab, OD_MEMORY, "*", 2, printer, 0), 0u), "unsupported call DevOpenDC");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(GpiCreatePS(ps.hab, 0, &size, PU_LOMETRIC), 0u), "unsupported call GpiCreatePS");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(GpiCreateLogColorTable(ps.hps, 0, LCOLF_CONSECRGB, 0, 0, nullptr)),
                     "unsupported call GpiCreateLogColorTable");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(GpiCreateBitmap(ps.hps, &header, CBM_INIT, nullptr, nullptr), 0u),
                     "unsupported call GpiCreateBitmap");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(GpiBitBlt(ps.hps, source.hps, 3, points, ROP_DSTINVERT, BBO_OR), GPI_ERROR),
                     "unsupported call GpiBitBlt");
}

// A process may end with a bitmap still selected into a memory PS (a window that
// was never destroyed): it ends quietly, its painter ended before the bitmap goes.
TEST(GpiPs, AProcessEndsQuietlyWithABitmapStillSelected) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Never released; kept in a static so that a leak check sees it held.
        static gpitest::MemoryPS* left = new gpitest::MemoryPS(8, 8);
        GpiErase(left->hps);
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("QPaintDevice")));
}

TEST(GpiPs, MemoryPsLendsItsBitmapPainterToTheWindowFamily) {
  gpitest::MemoryPS ps(30, 20);
  EXPECT_NE(PmGpiPainter(ps.hps), nullptr);
  EXPECT_EQ(PmGpiDeviceHeight(ps.hps), 20);
  EXPECT_FALSE(PmGpiBeginPaint(ps.hps, PmGpiPainter(ps.hps), 20)) << "a memory PS paints on its bitmap";
  GpiSetBitmap(ps.hps, 0);
  EXPECT_EQ(PmGpiPainter(ps.hps), nullptr);
  EXPECT_EQ(PmGpiDeviceHeight(ps.hps), 0);
  GpiSetBitmap(ps.hps, ps.hbm);
}

}  // namespace
