// The GPI family's objects behind the handles: device contexts, presentation spaces
// and bitmaps, kept in tables under one lock. Internal to the family.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>
#include <map>
#include <memory>
#include <mutex>

#include "pmgpi.h"

namespace gpi {

enum class DcKind { Memory, Window, Info };

struct Dc {
  DcKind kind = DcKind::Info;
  HWND hwnd = 0;
  HPS ps = 0;  // the PS associated with it, if any
  double pixelRatio = 1.0;  // a memory DC's device pixels per pel, from its screen
};

// A bitmap of cx x cy pels; its image holds pixelRatio device pixels per pel
// (QImage::devicePixelRatio), so that a painter on it works in pels.
struct Bitmap {
  QImage image;
  LONG cx = 0;
  LONG cy = 0;
  HPS selectedIn = 0;
};

// A logical font as GpiCreateLogFont made it: the Qt font at a reference pixel
// size, and whether the face was matched.
struct LogFont {
  QFont font;
  bool outline = true;
};

struct Ps {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  // The painter drawing on the device: owned while a bitmap is selected into a
  // memory PS, lent by the window family while a window paints.
  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  LONG deviceHeight = 0;

  bool rgbMode = false;
  LONG color = CLR_DEFAULT;
  LONG charSet = LCID_DEFAULT;
  bool charBoxSet = false;
  SIZEF charBox{0, 0};
  POINTL position{0, 0};
  MATRIXLF model{};
  std::map<LONG, LogFont> fonts;
};

// One lock for all tables and all drawing of the family.
std::recursive_mutex& Lock();

HDC AddDc(Dc dc);
Dc* FindDc(HDC hdc);
void RemoveDc(HDC hdc);
// The DC WinOpenWindowDC gave for a window, or 0.
HDC FindWindowDc(HWND hwnd);

HPS AddPs(std::unique_ptr<Ps> ps);
Ps* FindPs(HPS hps);
void RemovePs(HPS hps);

HBITMAP AddBitmap(std::unique_ptr<Bitmap> bitmap);
Bitmap* FindBitmap(HBITMAP hbm);
void RemoveBitmap(HBITMAP hbm);

// Resets the attributes of a PS (colour, character set, character box, position).
void ResetAttributes(Ps& ps);
// Detaches the selected bitmap (ending the painter on it).
void DetachBitmap(Ps& ps);

// Colours: the RGB value of a colour as the PS reads it; false when it is invalid.
bool ResolveColor(const Ps& ps, LONG color, bool background, QRgb* rgb);
// The default colour index with exactly this colour, or CLR_NOINDEX.
LONG IndexOfRgb(QRgb rgb);

// Transforms.
MATRIXLF IdentityMatrix();
QTransform ToQTransform(const MATRIXLF& m);
MATRIXLF FromQTransform(const QTransform& t);
// World coordinates to device pixels (y downwards) for a device `height` high.
QTransform WorldToDevice(const Ps& ps);
QTransform PageToDevice(LONG height);

FIXED ToFixed(double value);
double FromFixed(FIXED value);

}  // namespace gpi
