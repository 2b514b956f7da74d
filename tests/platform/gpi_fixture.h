// Memory presentation spaces for the GPI conformance tests, and readers of what was
// drawn into them (through GpiQueryPel, in PM coordinates).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "pmgpi.h"
#include "pmwin.h"

namespace gpitest {

// A memory DC, a PS on it in pels with an RGB colour table, and a bitmap of
// width x height selected into it, erased to white (or left black, as a new bitmap
// is, when `erase` is false).
struct MemoryPS {
  HAB hab = 0;
  HDC hdc = 0;
  HPS hps = 0;
  HBITMAP hbm = 0;
  LONG width = 0;
  LONG height = 0;

  MemoryPS(LONG cx, LONG cy, bool rgb = true, bool erase = true) : width(cx), height(cy) {
    Open(rgb);
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof(header);
    header.cx = static_cast<ULONG>(cx);
    header.cy = static_cast<ULONG>(cy);
    header.cPlanes = 1;
    header.cBitCount = 24;
    hbm = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
    if (erase) GpiErase(hps);
  }
  // Takes over a bitmap made elsewhere (a window's picture, PmGrabWindowBitmap) of
  // that size, to read it.
  MemoryPS(HBITMAP bitmap, SIZEL size) : hbm(bitmap), width(size.cx), height(size.cy) {
    Open(true);
    GpiSetBitmap(hps, hbm);
  }
  ~MemoryPS() {
    GpiSetBitmap(hps, 0);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
  MemoryPS(const MemoryPS&) = delete;
  MemoryPS& operator=(const MemoryPS&) = delete;

  LONG Pel(LONG x, LONG y) const {
    POINTL p{x, y};
    return GpiQueryPel(hps, &p);
  }

 private:
  void Open(bool rgb) {
    hab = WinInitialize(0);
    PSZ data[2] = {nullptr, const_cast<PSZ>("DISPLAY")};
    hdc = DevOpenDC(hab, OD_MEMORY, "*", 2, data, 0);
    SIZEL size{0, 0};
    hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
    if (rgb) GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  }
};

// The bounding box of every pel that is not `background`; empty when none is.
struct InkBox {
  LONG left = 0, bottom = 0, right = -1, top = -1;
  LONG count = 0;
  bool empty() const { return count == 0; }
  LONG width() const { return empty() ? 0 : right - left + 1; }
  LONG height() const { return empty() ? 0 : top - bottom + 1; }
};

inline InkBox FindInk(const MemoryPS& ps, LONG background = 0xFFFFFF) {
  InkBox box;
  for (LONG y = 0; y < ps.height; ++y) {
    for (LONG x = 0; x < ps.width; ++x) {
      if (ps.Pel(x, y) == background) continue;
      if (box.count == 0) {
        box.left = box.right = x;
        box.bottom = box.top = y;
      }
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.bottom = std::min(box.bottom, y);
      box.top = std::max(box.top, y);
      ++box.count;
    }
  }
  return box;
}

inline FATTRS OutlineFont(const char* face, USHORT selection = 0) {
  FATTRS fat{};
  fat.usRecordLength = sizeof(FATTRS);
  fat.fsSelection = selection;
  std::snprintf(fat.szFacename, sizeof(fat.szFacename), "%s", face);
  fat.usCodePage = 850;
  fat.lMaxBaselineExt = 23;
  fat.lAveCharWidth = 9;
  fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
  return fat;
}

inline void SetCharBox(HPS hps, double cx, double cy) {
  SIZEF box{static_cast<FIXED>(cx * 65536), static_cast<FIXED>(cy * 65536)};
  GpiSetCharBox(hps, &box);
}

inline void DrawText(HPS hps, LONG x, LONG y, const std::string& text) {
  POINTL at{x, y};
  GpiCharStringAt(hps, &at, static_cast<LONG>(text.size()), const_cast<PCH>(text.c_str()));
}

}  // namespace gpitest
