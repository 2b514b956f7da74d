// The description strip: a "Text_Box" window that draws its text into a memory
// bitmap and copies it to the screen in one operation, so it does not flicker while
// the text changes at every mouse move. In the vertical toolbar the text is rotated
// to read from bottom to top.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "main_window.h"
#include "placement.h"
#include "pmgpi.h"
#include "toolbar.h"

namespace {

constexpr LONG kStripFont = 12;         // local id of the strip's font
constexpr double kStripFontPoints = 8;  // the size of "8.Helv", the strip's font in the dialog

struct TextBoxState {
  HPS windowPS;
  HDC windowDC;
  HPS memoryPS;
  HDC memoryDC;
  LONG textColour;
  LONG backgroundColour;
  LONG vertical;
  char* text;
};

TextBoxState* StateOf(HWND hwnd) { return static_cast<TextBoxState*>(WinQueryWindowPtr(hwnd, QWL_USER)); }

HPS CreateRgbPS(HAB hab, HDC hdc) {
  SIZEL size{0, 0};
  HPS hps = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
  if (hps) GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  return hps;
}

void CreateStripFont(HPS hps) {
  GpiDeleteSetId(hps, kStripFont);
  FATTRS attrs{};
  attrs.usRecordLength = 56;
  std::strcpy(attrs.szFacename, "Helv");
  attrs.usCodePage = 850;
  attrs.lMaxBaselineExt = 23;
  attrs.lAveCharWidth = 9;
  attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
  if (GpiCreateLogFont(hps, nullptr, kStripFont, &attrs) == FONT_MATCH) GpiSetCharSet(hps, kStripFont);
}

void CreateTextBox(HWND hwnd) {
  auto* state = static_cast<TextBoxState*>(std::calloc(1, sizeof(TextBoxState)));
  WinSetWindowPtr(hwnd, QWL_USER, state);
  if (!state) return;
  state->vertical = DisplayStyle == DISPLAY_VERTICAL ? 1 : 0;
  state->textColour = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0);
  state->backgroundColour = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0);
  const HAB hab = WinQueryAnchorBlock(hwnd);
  state->windowDC = WinOpenWindowDC(hwnd);
  state->windowPS = CreateRgbPS(hab, state->windowDC);
  state->memoryDC = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, state->windowDC);
  state->memoryPS = CreateRgbPS(hab, state->memoryDC);
  if (state->memoryPS) CreateStripFont(state->memoryPS);
}

void DeleteStripBitmap(TextBoxState* state) {
  HBITMAP old = GpiSetBitmap(state->memoryPS, NULLHANDLE);
  if (old && old != HBM_ERROR) GpiDeleteBitmap(old);
}

void SizeTextBox(HWND hwnd, TextBoxState* state) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  GpiResetPS(state->memoryPS, GRES_ATTRS);
  DeleteStripBitmap(state);
  LONG caps[2] = {1, 24};
  DevQueryCaps(state->memoryDC, CAPS_COLOR_PLANES, 2, caps);
  // The bitmap covers the whole window, so that the copy to the screen takes no
  // pel from outside it.
  BITMAPINFOHEADER header{12, USHORT(rect.xRight - rect.xLeft), USHORT(rect.yTop - rect.yBottom), USHORT(caps[0]),
                          USHORT(caps[1])};
  HBITMAP bitmap = GpiCreateBitmap(state->memoryPS, reinterpret_cast<PBITMAPINFOHEADER2>(&header), 0, nullptr, nullptr);
  if (bitmap && bitmap != HBM_ERROR) GpiSetBitmap(state->memoryPS, bitmap);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void SetTextBoxText(HWND hwnd, TextBoxState* state, PCSZ text) {
  std::free(state->text);
  state->text = nullptr;
  if (text && *text) {
    const size_t length = std::strlen(text) + 1;
    state->text = static_cast<char*>(std::malloc(length));
    if (state->text) std::memcpy(state->text, text, length);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void SetModelRotation(HPS hps, const RECTL& rect, LONG degrees) {
  MATRIXLF matrix;
  GpiQueryViewingTransformMatrix(hps, 9, &matrix);
  POINTL centre{rect.xLeft, rect.yBottom};
  GpiRotate(hps, &matrix, TRANSFORM_REPLACE, MAKEFIXED(degrees, 0), &centre);
  GpiSetModelTransformMatrix(hps, 9, &matrix, TRANSFORM_REPLACE);
}

// The text's box at a square character box of `height` pels: its ascender, its
// descender (negative) and its length.
struct TextExtent {
  LONG above, below, length;
};

TextExtent SetStripCharBox(HPS hps, double height, PCSZ text, LONG count) {
  const FIXED fixedHeight = FIXED(height * 65536.0);
  SIZEF box{fixedHeight, fixedHeight};
  GpiSetCharBox(hps, &box);
  POINTL points[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, count, const_cast<PCH>(text), TXTBOX_COUNT, points);
  return TextExtent{points[TXTBOX_TOPLEFT].y, points[TXTBOX_BOTTOMLEFT].y, points[TXTBOX_CONCAT].x};
}

// The text is drawn whole: its letters as large as the strip's font in the toolbar
// dialog ("8.Helv", 8 points) and at most 0.9 of the strip's thickness, smaller where
// the font's ascender and descender would not fit across the strip or the text would
// not fit along it; across the strip the text's box is centred, along it the text
// starts 0.15 of the thickness from the start.
void DrawStrip(const TextBoxState* state, const RECTL& rect) {
  const HPS hps = state->memoryPS;
  WinFillRect(hps, &rect, state->backgroundColour);
  GpiSetColor(hps, state->textColour);
  if (!state->text) return;
  GpiSetCharSet(hps, kStripFont);
  const LONG count = LONG(std::strlen(state->text));
  const LONG width = rect.xRight - rect.xLeft, height = rect.yTop - rect.yBottom;
  const LONG across = state->vertical ? width : height;
  const LONG along = state->vertical ? height : width;
  const LONG margin = LONG(0.15 * across);
  LONG fontResolution = 96;
  DevQueryCaps(state->memoryDC, CAPS_VERTICAL_FONT_RES, 1, &fontResolution);
  const LONG room = std::max<LONG>(1, along - 2 * margin);
  double charHeight = std::min(0.9 * across, kStripFontPoints * fontResolution / 72.0);
  TextExtent extent = SetStripCharBox(hps, charHeight, state->text, count);
  for (int step = 0; step < 10; ++step) {
    const LONG tall = std::max<LONG>(1, extent.above - extent.below);
    if (tall <= across && extent.length <= room) break;
    // The box comes in whole pels, rounded up: shrink by a little at least.
    const double shrink = std::min(double(across) / tall, double(room) / std::max<LONG>(1, extent.length));
    charHeight *= std::min(shrink, 0.98);
    extent = SetStripCharBox(hps, charHeight, state->text, count);
  }
  // The baseline's distance from the strip's lower edge (horizontal) or right edge
  // (vertical, where the tops of the letters point left).
  const LONG baseline = (across - (extent.above - extent.below)) / 2 - extent.below;
  POINTL start;
  if (state->vertical) {
    SetModelRotation(hps, rect, 90);
    // About the lower left corner, x runs up the strip and y leftwards across it.
    start = POINTL{rect.xLeft + margin, rect.yBottom + baseline - across};
  } else {
    start = POINTL{margin + rect.xLeft, baseline + rect.yBottom};
  }
  GpiCharStringAt(hps, &start, count, state->text);
  if (state->vertical) SetModelRotation(hps, rect, 0);
}

void PaintTextBox(HWND hwnd, const TextBoxState* state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, state->windowPS, &update);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  GpiErase(state->memoryPS);
  DrawStrip(state, rect);
  POINTL points[4] = {{rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}, {rect.xLeft, rect.yBottom},
                      {rect.xRight, rect.yTop}};
  GpiBitBlt(state->windowPS, state->memoryPS, 4, points, ROP_SRCCOPY, BBO_OR);
  WinEndPaint(hps);
}

void DestroyTextBox(HWND hwnd, TextBoxState* state) {
  if (state->memoryPS) DeleteStripBitmap(state);
  if (state->windowPS) GpiDestroyPS(state->windowPS);
  if (state->memoryPS) GpiDestroyPS(state->memoryPS);
  if (state->memoryDC) DevCloseDC(state->memoryDC);
  if (state->windowDC) DevCloseDC(state->windowDC);
  std::free(state->text);
  std::free(state);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

}  // namespace

void RegisterTextBoxClass(HAB hab) { WinRegisterClass(hab, WC_TEXTBOX, TextBoxProc, 0, 10); }

MRESULT TextBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    CreateTextBox(hwnd);
    return 0;
  }
  TextBoxState* state = StateOf(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE:
      if (state->memoryPS) SizeTextBox(hwnd, state);
      return 0;
    case WM_SETWINDOWPARAMS: {
      auto* params = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      // WinSetWindowText reports the text with its length (WPM_CCHTEXT) as well.
      if (params && (params->fsStatus & WPM_TEXT)) SetTextBoxText(hwnd, state, params->pszText);
      break;
    }
    case WM_PAINT:
      if (!state->memoryPS || !state->windowPS) break;
      PaintTextBox(hwnd, state);
      return 0;
    case WM_DESTROY:
      DestroyTextBox(hwnd, state);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
