// Draws a strip of text with the calls the toolbar's description strip makes: font
// set 12 "Helv" as an outline font, a square character box of 0.9 times the strip's
// thickness, the text rotated by 90 degrees about the lower left corner in the
// vertical form. (The toolbar also fits the box to the strip; tests/shell has that.)
#pragma once

#include <cstring>

#include "gpi_fixture.h"

namespace gpitest {

inline void DrawStrip(const MemoryPS& ps, const char* text, bool vertical, LONG textColor = 0x000000) {
  // The strip's window rectangle is one pel larger than its bitmap each way.
  RECTL rect{0, 0, ps.width + 1, ps.height + 1};
  GpiDeleteSetId(ps.hps, 12);
  FATTRS fat = OutlineFont("Helv");
  if (GpiCreateLogFont(ps.hps, nullptr, 12, &fat) == FONT_MATCH) GpiSetCharSet(ps.hps, 12);

  GpiErase(ps.hps);
  GpiSetColor(ps.hps, textColor);
  GpiSetCharSet(ps.hps, 12);
  LONG thickness = vertical ? rect.xRight : rect.yTop;
  FIXED height = static_cast<FIXED>(thickness * 0.9 * 65536);
  SIZEF box{height, static_cast<FIXED>(height * 1.0)};
  GpiSetCharBox(ps.hps, &box);
  POINTL start;
  MATRIXLF matrix;
  if (vertical) {
    POINTL corner{rect.xLeft, rect.yBottom};
    GpiQueryViewingTransformMatrix(ps.hps, 9, &matrix);
    GpiRotate(ps.hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(90, 0), &corner);
    GpiSetModelTransformMatrix(ps.hps, 9, &matrix, TRANSFORM_REPLACE);
    start = POINTL{static_cast<LONG>(0.15 * rect.xRight + rect.xLeft),
                   static_cast<LONG>(0.15 * rect.xRight - rect.xRight)};
  } else {
    start = POINTL{static_cast<LONG>(0.15 * rect.yTop), static_cast<LONG>(0.15 * rect.yTop)};
  }
  GpiCharStringAt(ps.hps, &start, static_cast<LONG>(std::strlen(text)), const_cast<PCH>(text));
  if (vertical) {
    POINTL corner{rect.xLeft, rect.yBottom};
    GpiQueryViewingTransformMatrix(ps.hps, 9, &matrix);
    GpiRotate(ps.hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(0, 0), &corner);
    GpiSetModelTransformMatrix(ps.hps, 9, &matrix, TRANSFORM_REPLACE);
  }
}

}  // namespace gpitest
