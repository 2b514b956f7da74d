// Seam between the GPI family and the window family (internal to the layer).
// A presentation space that paints on a QPainter, in PM coordinates: origin at the
// lower left of the device, y upwards. The painter's own transform maps device
// pixels (y downwards); PmGpiDeviceHeight is the height to flip by.
#pragma once

#include "pmtypes.h"

class QImage;
class QPainter;

// A PS drawing on `painter`, whose device is `deviceHeight` pixels high.
HPS PmGpiCreatePaintPS(QPainter* painter, LONG deviceHeight);
void PmGpiDestroyPaintPS(HPS hps);
// The painter behind a PS, or 0 when it has none. A memory PS has one while a
// bitmap is selected into it (its device height is then the bitmap's height).
QPainter* PmGpiPainter(HPS hps);
LONG PmGpiDeviceHeight(HPS hps);

// WinBeginPaint on a window's own PS (GpiCreatePS on WinOpenWindowDC): the PS paints
// on `painter` until PmGpiEndPaint. Fails for a memory PS.
BOOL PmGpiBeginPaint(HPS hps, QPainter* painter, LONG deviceHeight);
void PmGpiEndPaint(HPS hps);
// The window whose DC (WinOpenWindowDC) the PS is associated with, or 0.
HWND PmGpiWindowOf(HPS hps);
// The RGB value (0xRRGGBB) of a colour as the PS reads it: a CLR_ index, or an RGB
// value after GpiCreateLogColorTable with LCOLF_RGB. FALSE for an invalid colour.
BOOL PmGpiQueryRgb(HPS hps, LONG color, ULONG* rgb);
// Device pixels per pel on the screen of the window (of the primary screen for 0 or a
// window without widget): 2 at a scale factor of 2. Memory bitmaps compatible with
// that screen are drawn at this resolution, so that what they show stays sharp.
double PmWindowPixelRatio(HWND hwnd);
// A bitmap holding a copy of the image, one pel per pixel; 0 for an empty image.
HBITMAP PmGpiBitmapFromImage(const QImage& image);
// Called as a window is destroyed: its DC (WinOpenWindowDC) is closed, and a PS
// still associated with it is left without a device.
void PmGpiWindowDestroyed(HWND hwnd);
