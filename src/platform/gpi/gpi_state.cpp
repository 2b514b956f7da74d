// Handle tables, attribute defaults, colour and transform helpers of the GPI family.
#include "gpi_state.h"

#include "pmwin.h"

#include <cmath>

namespace gpi {
namespace {

template <typename T>
struct Table {
  std::map<ULONG, std::unique_ptr<T>> items;
  ULONG next;
  explicit Table(ULONG base) : next(base) {}
  ULONG Add(std::unique_ptr<T> item) {
    ULONG handle = ++next;
    items[handle] = std::move(item);
    return handle;
  }
  T* Find(ULONG handle) {
    auto it = items.find(handle);
    return it == items.end() ? nullptr : it->second.get();
  }
};

// Each kind of handle has its own range, so that one passed for another is refused.
// The bitmaps are declared first so that at the process's end the presentation
// spaces go before them: a painter still on a selected bitmap (a window never
// destroyed) then ends before its bitmap is freed.
struct Tables {
  Table<Bitmap> bitmaps{0x0B000000u};
  Table<Ps> pss{0x05000000u};
  Table<Dc> dcs{0x0D000000u};
};
Tables& AllTables() {
  static Tables tables;
  return tables;
}
Table<Dc>& Dcs() { return AllTables().dcs; }
Table<Ps>& Pss() { return AllTables().pss; }
Table<Bitmap>& Bitmaps() { return AllTables().bitmaps; }

}  // namespace

std::recursive_mutex& Lock() {
  static std::recursive_mutex mutex;
  return mutex;
}

HDC AddDc(Dc dc) { return Dcs().Add(std::make_unique<Dc>(dc)); }
Dc* FindDc(HDC hdc) { return Dcs().Find(hdc); }
void RemoveDc(HDC hdc) { Dcs().items.erase(hdc); }
HDC FindWindowDc(HWND hwnd) {
  for (auto& [handle, dc] : Dcs().items) {
    if (dc->kind == DcKind::Window && dc->hwnd == hwnd) return handle;
  }
  return 0;
}

HPS AddPs(std::unique_ptr<Ps> ps) { return Pss().Add(std::move(ps)); }
Ps* FindPs(HPS hps) { return Pss().Find(hps); }
void RemovePs(HPS hps) { Pss().items.erase(hps); }

HBITMAP AddBitmap(std::unique_ptr<Bitmap> bitmap) { return Bitmaps().Add(std::move(bitmap)); }
Bitmap* FindBitmap(HBITMAP hbm) { return Bitmaps().Find(hbm); }
void RemoveBitmap(HBITMAP hbm) { Bitmaps().items.erase(hbm); }

void ResetAttributes(Ps& ps) {
  ps.color = CLR_DEFAULT;
  ps.charSet = LCID_DEFAULT;
  ps.charBoxSet = false;
  ps.charBox = SIZEF{0, 0};
  ps.position = POINTL{0, 0};
}

void DetachBitmap(Ps& ps) {
  if (!ps.bitmap) return;
  if (ps.ownPainter) {
    ps.ownPainter->end();
    ps.ownPainter.reset();
    ps.painter = nullptr;
  }
  if (Bitmap* bitmap = FindBitmap(ps.bitmap)) bitmap->selectedIn = 0;
  ps.bitmap = 0;
  ps.deviceHeight = 0;
}

bool ResolveColor(const Ps& ps, LONG color, bool background, QRgb* rgb) {
  switch (color) {
    case CLR_DEFAULT:
      *rgb = background ? 0xFFFFFF : 0x000000;
      return true;
    case CLR_WHITE:
      *rgb = 0xFFFFFF;
      return true;
    case CLR_BLACK:
      *rgb = 0x000000;
      return true;
    default:
      break;
  }
  if (ps.rgbMode) {
    if (color < 0 || color > 0xFFFFFF) return false;
    *rgb = static_cast<QRgb>(color);
    return true;
  }
  LONG value = PmColorIndexToRgb(color);
  if (color < 0 || value < 0) return false;
  *rgb = static_cast<QRgb>(value);
  return true;
}

LONG IndexOfRgb(QRgb rgb) {
  for (LONG i = CLR_BACKGROUND; i <= CLR_PALEGRAY; ++i) {
    if (PmColorIndexToRgb(i) == static_cast<LONG>(rgb & 0xFFFFFF)) return i;
  }
  return CLR_NOINDEX;
}

MATRIXLF IdentityMatrix() {
  MATRIXLF m{};
  m.fxM11 = MAKEFIXED(1, 0);
  m.fxM22 = MAKEFIXED(1, 0);
  m.lM33 = 1;
  return m;
}

FIXED ToFixed(double value) { return static_cast<FIXED>(std::lround(value * 65536.0)); }
double FromFixed(FIXED value) { return static_cast<double>(value) / 65536.0; }

QTransform ToQTransform(const MATRIXLF& m) {
  // Both use row vectors: x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy.
  return QTransform(FromFixed(m.fxM11), FromFixed(m.fxM12), FromFixed(m.fxM21), FromFixed(m.fxM22), m.lM31,
                    m.lM32);
}

MATRIXLF FromQTransform(const QTransform& t) {
  MATRIXLF m = IdentityMatrix();
  m.fxM11 = ToFixed(t.m11());
  m.fxM12 = ToFixed(t.m12());
  m.fxM21 = ToFixed(t.m21());
  m.fxM22 = ToFixed(t.m22());
  m.lM31 = static_cast<LONG>(std::lround(t.dx()));
  m.lM32 = static_cast<LONG>(std::lround(t.dy()));
  return m;
}

QTransform PageToDevice(LONG height) {
  // Pel (x, y) is the unit square [x, x+1] x [y, y+1]; it lands on row height-1-y.
  return QTransform(1, 0, 0, -1, 0, height);
}

QTransform WorldToDevice(const Ps& ps) { return ToQTransform(ps.model) * PageToDevice(ps.deviceHeight); }

}  // namespace gpi
