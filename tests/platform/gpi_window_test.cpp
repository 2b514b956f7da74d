// A description strip painted through a window's own presentation space: drawn into
// a memory bitmap, copied to the window with GpiBitBlt inside WM_PAINT, and saved as
// a picture of the window (build/screenshots).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gpi_pictures.h"
#include "pmgpi.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

// Per-window state, held in the QWL_USER window pointer. The strip is drawn into memoryPs's bitmap
// and copied to windowPs. paints counts WM_PAINT messages, and blitted records whether the last
// GpiBitBlt returned GPI_OK; the test reads both back.
struct Strip {
  HDC windowDc = 0;
  HPS windowPs = 0;
  HDC memoryDc = 0;
  HPS memoryPs = 0;
  HBITMAP bitmap = 0;
  bool vertical = false;
  int paints = 0;
  BOOL blitted = FALSE;
};

// Replaces the model transform with the viewing transform rotated about the origin. Calling it
// with 0 degrees undoes an earlier 90-degree call, because both start from the viewing matrix
// rather than the current model matrix.
void Rotate(HPS hps, LONG degrees) {
  MATRIXLF matrix;
  POINTL corner{0, 0};
  GpiQueryViewingTransformMatrix(hps, 9, &matrix);
  GpiRotate(hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(degrees, 0), &corner);
  GpiSetModelTransformMatrix(hps, 9, &matrix, TRANSFORM_REPLACE);
}

// The window procedure runs the strip through its life: WM_CREATE builds the two presentation
// spaces, WM_SIZE rebuilds the bitmap at the window's size, WM_PAINT draws off-screen and blits,
// and WM_DESTROY frees it all. Every message, handled or not, ends in WinDefWindowProc unless a
// case returns 0 first.
MRESULT EXPENTRY StripProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // This is null until WM_CREATE stores it. The other cases dereference it without a check, so
  // they depend on WM_CREATE having run first.
  auto* s = static_cast<Strip*>(WinQueryWindowPtr(hwnd, QWL_USER));
  switch (msg) {
    case WM_CREATE: {
      s = new Strip;
      // For WM_CREATE, mp1 carries the control data given to WinCreateWindow; the test passes 1
      // for the vertical strip.
      s->vertical = LONGFROMMP(mp1) != 0;  // the control data
      WinSetWindowPtr(hwnd, QWL_USER, s);
      HAB hab = WinQueryAnchorBlock(hwnd);
      SIZEL size{0, 0};
      s->windowDc = WinOpenWindowDC(hwnd);
      s->windowPs = GpiCreatePS(hab, s->windowDc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
      GpiCreateLogColorTable(s->windowPs, 0, LCOLF_RGB, 0, 0, nullptr);
      DEVOPENSTRUC dop{nullptr, const_cast<PSZ>("DISPLAY")};
      // The memory DC is opened compatible with the window DC (the last argument), so the bitmap
      // can be blitted to the window.
      s->memoryDc = DevOpenDC(hab, OD_MEMORY, "*", 5, reinterpret_cast<PDEVOPENDATA>(&dop), s->windowDc);
      s->memoryPs = GpiCreatePS(hab, s->memoryDc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
      GpiCreateLogColorTable(s->memoryPs, 0, LCOLF_RGB, 0, 0, nullptr);
      // The id is freed first because GpiCreateLogFont refuses an id that is already in use.
      GpiDeleteSetId(s->memoryPs, 12);
      FATTRS fat{};
      fat.usRecordLength = sizeof(FATTRS);
      std::strcpy(fat.szFacename, "Helv");
      fat.usCodePage = 850;
      fat.lMaxBaselineExt = 23;
      fat.lAveCharWidth = 9;
      fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
      // The face is selected only on an exact match; otherwise the PS keeps its default font.
      if (GpiCreateLogFont(s->memoryPs, nullptr, 12, &fat) == FONT_MATCH) GpiSetCharSet(s->memoryPs, 12);
      return 0;
    }
    case WM_SIZE: {
      RECTL rect;
      WinQueryWindowRect(hwnd, &rect);
      // Attributes are reset, and the old bitmap is unselected before it is deleted. On the first
      // WM_SIZE, s->bitmap is still 0.
      GpiResetPS(s->memoryPs, GRES_ATTRS);
      GpiSetBitmap(s->memoryPs, 0);
      GpiDeleteBitmap(s->bitmap);
      LONG caps[2];
      // A count of 2 fetches two consecutive capabilities, the plane count and then the bit count,
      // into caps[0] and caps[1].
      DevQueryCaps(s->memoryDc, CAPS_COLOR_PLANES, 2, caps);
      // The 12-byte header makes the bitmap one pel smaller than the window each way. A 302 by 16
      // window gets a 301 by 15 bitmap, the same sizes the memory-PS picture test uses.
      BITMAPINFOHEADER header{12, static_cast<USHORT>(rect.xRight - rect.xLeft - 1),
                              static_cast<USHORT>(rect.yTop - rect.yBottom - 1), static_cast<USHORT>(caps[0]),
                              static_cast<USHORT>(caps[1])};
      s->bitmap = GpiCreateBitmap(s->memoryPs, reinterpret_cast<PBITMAPINFOHEADER2>(&header), 0, nullptr, nullptr);
      GpiSetBitmap(s->memoryPs, s->bitmap);
      // Invalidates the window so the next WM_PAINT redraws at the new size.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_PAINT: {
      RECTL rect;
      WinBeginPaint(hwnd, s->windowPs, nullptr);
      WinQueryWindowRect(hwnd, &rect);
      // Both the background and the text colour follow system colours, so the picture matches the
      // dialog look rather than white.
      GpiErase(s->memoryPs);
      WinFillRect(s->memoryPs, &rect, WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
      GpiSetColor(s->memoryPs, WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0));
      char text[60];
      // Text is cut to the 60-byte buffer. An empty title skips the text but still blits the
      // background.
      LONG length = WinQueryWindowText(hwnd, sizeof(text), text);
      if (length > 0) {
        GpiSetCharSet(s->memoryPs, 12);
        // The character box is 0.9 of the strip's thickness: the width when vertical, the height
        // otherwise. A 16-pel-high strip gets a 14.4-pel box.
        FIXED height = static_cast<FIXED>((s->vertical ? rect.xRight : rect.yTop) * 0.9 * 65536);
        SIZEF box{height, height};
        GpiSetCharBox(s->memoryPs, &box);
        POINTL start{static_cast<LONG>(0.15 * rect.yTop), static_cast<LONG>(0.15 * rect.yTop)};
        if (s->vertical) {
          Rotate(s->memoryPs, 90);
          // After the 90-degree rotation, model (x, y) lands on device (-y, x). For a 22-pel strip
          // the start is (3, -18), which maps to device (18, 3): the baseline sits near 0.85 of
          // the width and the text starts 0.15 of it above the bottom.
          start = POINTL{static_cast<LONG>(0.15 * rect.xRight + rect.xLeft),
                         static_cast<LONG>(0.15 * rect.xRight - rect.xRight)};
        }
        GpiCharStringAt(s->memoryPs, &start, length, text);
        // The rotation is undone so the next paint's fill and start point are not rotated.
        if (s->vertical) Rotate(s->memoryPs, 0);
      }
      // The target rectangle comes first and then the source rectangle. They are the same, so the
      // copy is 1:1.
      POINTL points[4] = {{rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop},
                          {rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}};
      s->blitted = GpiBitBlt(s->windowPs, s->memoryPs, 4, points, ROP_SRCCOPY, BBO_OR) == GPI_OK;
      ++s->paints;
      WinEndPaint(s->windowPs);
      return 0;
    }
    // Objects are freed in dependency order: unselect the bitmap before deleting it, and destroy
    // each PS before closing its DC. The pointer is cleared so later messages find null, and break
    // lets WinDefWindowProc see WM_DESTROY too.
    case WM_DESTROY:
      GpiSetBitmap(s->memoryPs, 0);
      GpiDeleteBitmap(s->bitmap);
      GpiDestroyPS(s->memoryPs);
      GpiDestroyPS(s->windowPs);
      DevCloseDC(s->memoryDc);
      DevCloseDC(s->windowDc);
      delete s;
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(GpiWindow, StripIsPaintedThroughTheWindowPs) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // The sizeof(PVOID) window words hold the Strip pointer read through QWL_USER.
  ASSERT_TRUE(WinRegisterClass(hab, "GpiStrip", StripProc, 0, sizeof(PVOID)));
  struct Case {
    const char* file;
    LONG cx, cy;
    bool vertical;
  } cases[] = {
      {"gpi_window_strip_horizontal.png", 302, 16, false},
      {"gpi_window_strip_vertical.png", 22, 236, true},
  };
  for (const Case& c : cases) {
    // The window is created with zero size and then placed and sized, so the state from WM_CREATE
    // exists before any size arrives.
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "GpiStrip", "", WS_VISIBLE, 100, 100, 0, 0, 0, HWND_TOP, 153,
                                MPFROMLONG(c.vertical ? 1 : 0), nullptr);
    ASSERT_NE(hwnd, 0u);
    WinSetWindowPos(hwnd, HWND_TOP, 100, 100, c.cx, c.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    // WM_SIZE is sent directly so the memory bitmap matches cx by cy before the title is set and
    // the picture is taken.
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(c.cx, c.cy));
    WinSetWindowText(hwnd, "Lumivane: Switch to WebExplorer");
    std::string path = gpitest::PicturePath(c.file);
    // The test then expects at least one WM_PAINT and a successful blit to have happened by the
    // time this returns.
    ASSERT_TRUE(PmSaveWindowImage(hwnd, path.c_str())) << c.file;
    // The Strip must be read before WinDestroyWindow, because WM_DESTROY deletes it.
    auto* strip = static_cast<Strip*>(WinQueryWindowPtr(hwnd, QWL_USER));
    EXPECT_GT(strip->paints, 0) << c.file;
    EXPECT_TRUE(strip->blitted) << c.file;
    // The first four bytes of the PNG file signature.
    EXPECT_EQ(testenv::ReadFile(path).substr(0, 4), "\x89PNG") << c.file;
    WinDestroyWindow(hwnd);
  }
  WinDestroyMsgQueue(hmq);
}

}  // namespace
