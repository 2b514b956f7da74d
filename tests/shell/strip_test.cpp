// The description strip on the screen: every description whole inside the strip in
// both forms, on the dialog's own colour, and drawn at the screen's resolution
// (run at a scale factor of 2 by the test shell_strip_test_scale2).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gpi_fixture.h"
#include "placement.h"
#include "pmgpi.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "shell_fixture.h"
#include "toolbar.h"

namespace {

using gpitest::FindInk;
using gpitest::InkBox;
using gpitest::MemoryPS;

// The picture of a window, one pel per pixel of the screen.
std::unique_ptr<MemoryPS> PictureOf(HWND hwnd) {
  SIZEL size{0, 0};
  const HBITMAP bitmap = PmGrabWindowBitmap(hwnd, &size);
  return std::make_unique<MemoryPS>(bitmap, size);
}

class StripTest : public ShellTest {
 protected:
  HWND Strip() const { return WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP); }

  // The dialog's own colour, from a corner of its picture that nothing covers.
  LONG DialogColour() { return PictureOf(ToolbarDialog)->Pel(1, 1); }

  void StartInForm(SHORT style) {
    WriteShortKey("DisplayStyle", style);
    StartMainWindow();
    ASSERT_EQ(DisplayStyle, style);
    ASSERT_NE(Strip(), 0u);
  }
};

TEST_F(StripTest, EveryDescriptionIsWholeOnTheDialogsColour) {
  for (SHORT style : {DISPLAY_HORIZONTAL, DISPLAY_VERTICAL}) {
    for (SHORT browser : {0, 1}) {
      ProgramSettings.Browser = browser;
      UpdateBrowserShortName();
      StartInForm(style);
      const LONG background = DialogColour();
      for (ULONG id : {150u, 201u, 202u, 203u, 204u, 205u, 206u, 207u}) {
        ShowDescription(id);
        Drain();
        const auto picture = PictureOf(Strip());
        const MemoryPS& strip = *picture;
        const InkBox ink = FindInk(strip, background);
        const std::string what = (style == DISPLAY_VERTICAL ? "vertical, id " : "horizontal, id ") +
                                 std::to_string(id) + ", browser " + std::to_string(browser);
        ASSERT_FALSE(ink.empty()) << what;
        // Not one pel of the text on the strip's edges: nothing is cut off.
        EXPECT_GT(ink.left, 0) << what;
        EXPECT_GT(ink.bottom, 0) << what;
        EXPECT_LT(ink.right, strip.width - 1) << what;
        EXPECT_LT(ink.top, strip.height - 1) << what;
        // Letters of a readable size: at least 0.4 of the strip's thickness.
        const LONG thickness = style == DISPLAY_VERTICAL ? strip.width : strip.height;
        const LONG letters = style == DISPLAY_VERTICAL ? ink.width() : ink.height();
        EXPECT_GE(letters * 5, thickness * 2) << what;
      }
      CloseMainWindow();
    }
  }
}

TEST_F(StripTest, TextIsDrawnAtTheScreensResolution) {
  for (SHORT style : {DISPLAY_HORIZONTAL, DISPLAY_VERTICAL}) {
    StartInForm(style);
    const LONG background = DialogColour();
    ShowDescription(CMD_FOLDERLIST);
    Drain();
    SWP swp;
    WinQueryWindowPos(Strip(), &swp);
    const auto picture = PictureOf(Strip());
    const MemoryPS& strip = *picture;
    if (strip.width < 2 * swp.cx) GTEST_SKIP() << "needs a scale factor of 2 (shell_strip_test_scale2)";
    // A strip drawn at its pels and enlarged shows each pel as a square of 2 x 2
    // pixels; drawn at the screen's pixels, the edges of its letters fall inside
    // such squares.
    LONG inked = 0, split = 0;
    for (LONG y = 0; y + 1 < strip.height; y += 2) {
      for (LONG x = 0; x + 1 < strip.width; x += 2) {
        const LONG a = strip.Pel(x, y), b = strip.Pel(x + 1, y), c = strip.Pel(x, y + 1), d = strip.Pel(x + 1, y + 1);
        if (a == background && b == background && c == background && d == background) continue;
        ++inked;
        if (a != b || a != c || a != d) ++split;
      }
    }
    ASSERT_GT(inked, 0);
    EXPECT_GT(split * 4, inked) << (style == DISPLAY_VERTICAL ? "vertical" : "horizontal");
    CloseMainWindow();
  }
}

}  // namespace
