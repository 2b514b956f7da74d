// Logical fonts and text: face names, character boxes, and text that stands upright
// or runs upwards when rotated by 90 degrees.
#include <gtest/gtest.h>

#include "gpi_fixture.h"
#include "gpi_strip.h"

namespace {

using gpitest::DrawText;
using gpitest::FindInk;
using gpitest::InkBox;
using gpitest::MemoryPS;
using gpitest::OutlineFont;
using gpitest::SetCharBox;

InkBox InkOf(const char* face, const std::string& text, double cx, double cy, USHORT selection = 0) {
  MemoryPS ps(160, 80);
  FATTRS fat = OutlineFont(face, selection);
  GpiCreateLogFont(ps.hps, nullptr, 12, &fat);
  GpiSetCharSet(ps.hps, 12);
  SetCharBox(ps.hps, cx, cy);
  DrawText(ps.hps, 10, 20, text);
  return FindInk(ps);
}

TEST(GpiFont, MapsFaceNamesOntoInstalledFonts) {
  struct Case {
    const char* face;
    LONG result;
  } cases[] = {
      {"Helv", FONT_MATCH},           {"Helvetica", FONT_MATCH},       {"Helvetica Bold", FONT_MATCH},
      {"Tms Rmn", FONT_MATCH},        {"Times New Roman", FONT_MATCH}, {"Courier", FONT_MATCH},
      {"System Proportional", FONT_MATCH}, {"helv", FONT_MATCH},      {"Wingdings", FONT_DEFAULT},
      {"", FONT_DEFAULT},
  };
  for (const Case& c : cases) {
    MemoryPS ps(2, 2);
    FATTRS fat = OutlineFont(c.face);
    EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, &fat), c.result) << c.face;
  }
  // Styles and families show in the pels.
  InkBox regular = InkOf("Helvetica", "Lumivane", 30, 30);
  InkBox bold = InkOf("Helvetica Bold", "Lumivane", 30, 30);
  InkBox boldFlag = InkOf("Helvetica", "Lumivane", 30, 30, FATTR_SEL_BOLD);
  EXPECT_GT(bold.count, regular.count * 12 / 10);
  EXPECT_GT(boldFlag.count, regular.count * 12 / 10);
  EXPECT_GT(InkOf("Courier", "iiii", 30, 30).width(), InkOf("Helv", "iiii", 30, 30).width() * 3 / 2);
  InkBox serif = InkOf("Tms Rmn", "l", 40, 40);
  EXPECT_GT(serif.width(), InkOf("Helv", "l", 40, 40).width()) << "serifs widen the l";
}

TEST(GpiFont, RefusesBadLogicalFonts) {
  MemoryPS ps(2, 2);
  FATTRS fat = OutlineFont("Helv");
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 0, &fat), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 255, &fat), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, nullptr), GPI_ERROR);
  FATTRS shortRecord = fat;
  shortRecord.usRecordLength = 50;
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, &shortRecord), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, &fat), FONT_MATCH);
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, &fat), GPI_ERROR) << "id in use";
  EXPECT_FALSE(GpiSetCharSet(ps.hps, 13));
  EXPECT_TRUE(GpiSetCharSet(ps.hps, 12));
  EXPECT_TRUE(GpiDeleteSetId(ps.hps, 12));
  EXPECT_FALSE(GpiDeleteSetId(ps.hps, 12));
  EXPECT_FALSE(GpiSetCharSet(ps.hps, 12));
  EXPECT_TRUE(GpiSetCharSet(ps.hps, LCID_DEFAULT));
  EXPECT_EQ(GpiCreateLogFont(ps.hps, nullptr, 12, &fat), FONT_MATCH) << "id free again";
}

TEST(GpiFont, CharBoxSetsTheSizeOfTheText) {
  struct Case {
    const char* face;  // "Wingdings" is not matched: the default font follows the box too
    double cx1, cy1, cx2, cy2;
    double widthRatio, heightRatio;
  } cases[] = {
      {"Helv", 20, 20, 40, 40, 2.0, 2.0},
      {"Helv", 20, 30, 40, 30, 2.0, 1.0},
      {"Tms Rmn", 15, 15, 45, 45, 3.0, 3.0},
      {"Wingdings", 20, 20, 40, 40, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    InkBox small = InkOf(c.face, "HH", c.cx1, c.cy1);
    InkBox large = InkOf(c.face, "HH", c.cx2, c.cy2);
    ASSERT_FALSE(small.empty()) << c.face;
    EXPECT_NEAR(double(large.width()) / small.width(), c.widthRatio, 0.15 * c.widthRatio) << c.face;
    EXPECT_NEAR(double(large.height()) / small.height(), c.heightRatio, 0.15 * c.heightRatio) << c.face;
  }
  // An H at an em height of 40 stands on its baseline and is about 0.73 em tall.
  InkBox h = InkOf("Helv", "H", 40, 40);
  EXPECT_EQ(h.bottom, 20);
  EXPECT_NEAR(h.height(), 29, 2);
}

TEST(GpiText, StandsUprightAndRunsRightward) {
  MemoryPS ps(120, 40);
  SetCharBox(ps.hps, 30, 30);
  DrawText(ps.hps, 5, 8, "T");
  InkBox t = FindInk(ps);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.bottom, 8) << "the baseline is the start point's y";
  EXPECT_GE(t.left, 4) << "starts at the start point's x (less the edge's smoothing)";
  // The bar of the T is at the top: the top row is wide, the bottom row narrow.
  LONG topRow = 0, bottomRow = 0;
  for (LONG x = 0; x < ps.width; ++x) {
    topRow += ps.Pel(x, t.top) != 0xFFFFFF;
    bottomRow += ps.Pel(x, t.bottom) != 0xFFFFFF;
  }
  EXPECT_GT(topRow, bottomRow * 3);
  DrawText(ps.hps, 5, 8, "TTTT");
  InkBox longer = FindInk(ps);
  EXPECT_EQ(longer.left, t.left);
  EXPECT_GT(longer.right, t.right + 40);
}

TEST(GpiText, RotatedStripReadsBottomToTop) {
  // A vertical strip 30 pels wide: the text runs upwards from 0.15 of the width above
  // the bottom, with the tops of the letters towards the left.
  MemoryPS one(29, 199);
  gpitest::DrawStrip(one, "T", true);
  InkBox t = FindInk(one);
  ASSERT_FALSE(t.empty());
  EXPECT_NEAR(t.bottom, 4, 1) << "0.15 x 30";
  EXPECT_LE(t.right, 25) << "the baseline lies at 0.85 x 30";
  EXPECT_GT(t.height(), 0);
  // The bar of the T is its leftmost column, the foot of its stem the rightmost.
  LONG leftColumn = 0, rightColumn = 0;
  for (LONG y = 0; y < one.height; ++y) {
    leftColumn += one.Pel(t.left, y) != 0xFFFFFF;
    rightColumn += one.Pel(t.right, y) != 0xFFFFFF;
  }
  EXPECT_GT(leftColumn, rightColumn * 3);

  MemoryPS many(29, 199);
  gpitest::DrawStrip(many, "TTTT", true);
  InkBox text = FindInk(many);
  EXPECT_EQ(text.bottom, t.bottom);
  EXPECT_GT(text.top, t.top + 40) << "more letters reach higher up";
  EXPECT_GT(text.height(), text.width() * 2);

  // The rotation is undone after drawing: the next text is upright again.
  MATRIXLF identity;
  GpiQueryViewingTransformMatrix(many.hps, 9, &identity);
  GpiErase(many.hps);
  DrawText(many.hps, 2, 100, "TTTT");
  InkBox upright = FindInk(many);
  EXPECT_GT(upright.width(), upright.height());
}

TEST(GpiText, TextBoxHoldsWhatIsDrawn) {
  // Letters that reach up (l, k) and down (j, p): the box spans the ink of the text
  // drawn at the same start point, and the concatenation point is where it ends.
  for (double em : {9.5, 14.0, 30.0}) {
    MemoryPS ps(600, 80);
    FATTRS fat = OutlineFont("Helv");
    GpiCreateLogFont(ps.hps, nullptr, 12, &fat);
    GpiSetCharSet(ps.hps, 12);
    SetCharBox(ps.hps, em, em);
    const std::string text = "Lumivane: Open the jump list";
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(ps.hps, LONG(text.size()), const_cast<PCH>(text.c_str()), TXTBOX_COUNT, box));
    DrawText(ps.hps, 10, 30, text);
    InkBox ink = FindInk(ps);
    ASSERT_FALSE(ink.empty()) << em;
    EXPECT_LE(30 + box[TXTBOX_BOTTOMLEFT].y, ink.bottom) << em;
    EXPECT_GE(30 + box[TXTBOX_TOPLEFT].y, ink.top + 1) << em;
    EXPECT_GT(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, em) << "an ascender and a descender";
    EXPECT_LT(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, 1.4 * em + 2);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, box[TXTBOX_CONCAT].x);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
    EXPECT_NEAR(10 + box[TXTBOX_CONCAT].x, ink.right, em / 3) << em;
  }
  MemoryPS ps(10, 10);
  POINTL box[TXTBOX_COUNT];
  EXPECT_FALSE(GpiQueryTextBox(0, 1, const_cast<PCH>("x"), TXTBOX_COUNT, box));
  EXPECT_FALSE(GpiQueryTextBox(ps.hps, 1, nullptr, TXTBOX_COUNT, box));
  EXPECT_FALSE(GpiQueryTextBox(ps.hps, 1, const_cast<PCH>("x"), TXTBOX_COUNT + 1, box));
  EXPECT_FALSE(GpiQueryTextBox(ps.hps, -1, const_cast<PCH>("x"), TXTBOX_COUNT, box));
  EXPECT_TRUE(GpiQueryTextBox(ps.hps, 0, nullptr, 1, box)) << "an empty text has a box of no width";
  EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
}

TEST(GpiText, ReportsBadArgumentsAndTakesAnyBytes) {
  MemoryPS ps(60, 30);
  POINTL at{2, 5};
  EXPECT_EQ(GpiCharStringAt(ps.hps, &at, -1, const_cast<PCH>("x")), GPI_ERROR);
  EXPECT_EQ(GpiCharStringAt(ps.hps, nullptr, 1, const_cast<PCH>("x")), GPI_ERROR);
  EXPECT_EQ(GpiCharStringAt(ps.hps, &at, 3, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCharStringAt(0, &at, 1, const_cast<PCH>("x")), GPI_ERROR);
  EXPECT_EQ(GpiCharStringAt(ps.hps, &at, 0, nullptr), GPI_OK);
  // Bytes that are not UTF-8 are shown as Latin-1; a zero-sized box draws nothing.
  const char latin1[] = "caf\xE9 \xFF\x80";
  SetCharBox(ps.hps, 14, 14);
  EXPECT_EQ(GpiCharStringAt(ps.hps, &at, sizeof(latin1) - 1, const_cast<PCH>(latin1)), GPI_OK);
  EXPECT_FALSE(FindInk(ps).empty());
  GpiErase(ps.hps);
  SetCharBox(ps.hps, 0, 0);
  EXPECT_EQ(GpiCharStringAt(ps.hps, &at, 4, const_cast<PCH>("text")), GPI_OK);
  EXPECT_TRUE(FindInk(ps).empty());
}

}  // namespace
