// Colours: the default colour indexes, RGB values after LCOLF_RGB, and what lands in
// the pels.
#include <gtest/gtest.h>

#include "gpi_fixture.h"
#include "gpi_internal.h"

namespace {

// A full block character, so that its middle is solid colour.
const std::string kBlock = "\xE2\x96\x88";

TEST(GpiColor, ResolvesIndexesAndRgbValues) {
  struct Case {
    bool rgbMode;
    LONG color;
    bool valid;
    ULONG rgb;
  } cases[] = {
      {false, CLR_BACKGROUND, true, 0xFFFFFF}, {false, CLR_BLUE, true, 0x0000FF},
      {false, CLR_RED, true, 0xFF0000},       {false, CLR_GREEN, true, 0x00FF00},
      {false, CLR_NEUTRAL, true, 0x000000},   {false, CLR_DARKBLUE, true, 0x000080},
      {false, CLR_PALEGRAY, true, 0xCCCCCC},  {false, CLR_WHITE, true, 0xFFFFFF},
      {false, CLR_BLACK, true, 0x000000},     {false, CLR_DEFAULT, true, 0x000000},
      {false, 16, false, 0},                  {false, 0x00000080, false, 0},
      {true, 0x000080, true, 0x000080},       {true, 0x008000, true, 0x008000},
      {true, 0x0000FF, true, 0x0000FF},       {true, 0xFFFFFF, true, 0xFFFFFF},
      {true, CLR_BLUE, true, 0x000001},       {true, CLR_WHITE, true, 0xFFFFFF},
      {true, CLR_BLACK, true, 0x000000},      {true, 0x01000000, false, 0},
      {true, -100, false, 0},
  };
  for (const Case& c : cases) {
    gpitest::MemoryPS ps(2, 2, c.rgbMode);
    ULONG rgb = 0xDEADBEEF;
    EXPECT_EQ(PmGpiQueryRgb(ps.hps, c.color, &rgb) != 0, c.valid) << c.rgbMode << " " << c.color;
    EXPECT_EQ(GpiSetColor(ps.hps, c.color) != 0, c.valid) << c.rgbMode << " " << c.color;
    if (c.valid) {
      EXPECT_EQ(rgb, c.rgb) << c.rgbMode << " " << c.color;
    }
  }
}

TEST(GpiColor, TextIsDrawnInTheCurrentColour) {
  struct Case {
    bool rgbMode;
    LONG color;
    LONG read;  // what GpiQueryPel gives back in that mode
  } cases[] = {
      {false, CLR_RED, CLR_RED},
      {false, CLR_DARKGREEN, CLR_DARKGREEN},
      {true, 0x000080, 0x000080},
      {true, 0x123456, 0x123456},
  };
  for (const Case& c : cases) {
    gpitest::MemoryPS ps(60, 60, c.rgbMode);
    ASSERT_TRUE(GpiSetColor(ps.hps, c.color));
    gpitest::SetCharBox(ps.hps, 40, 40);
    gpitest::DrawText(ps.hps, 5, 10, kBlock);
    gpitest::InkBox ink = gpitest::FindInk(ps, c.rgbMode ? 0xFFFFFF : CLR_BACKGROUND);
    ASSERT_FALSE(ink.empty()) << c.color;
    EXPECT_EQ(ps.Pel((ink.left + ink.right) / 2, (ink.bottom + ink.top) / 2), c.read) << c.color;
  }
}

TEST(GpiColor, RgbTableStaysAcrossAttributeResetAndGoesWithReset) {
  gpitest::MemoryPS ps(4, 4);
  GpiSetColor(ps.hps, 0x00AA00);
  ASSERT_TRUE(GpiResetPS(ps.hps, GRES_ATTRS));
  ULONG rgb = 0;
  ASSERT_TRUE(PmGpiQueryRgb(ps.hps, 0x000080, &rgb)) << "RGB values still read as RGB";
  EXPECT_EQ(rgb, 0x000080u);
  ASSERT_TRUE(GpiCreateLogColorTable(ps.hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
  EXPECT_FALSE(PmGpiQueryRgb(ps.hps, 0x000080, &rgb)) << "back to indexes";
}

}  // namespace
