// Bitmaps: creation, selection into a memory presentation space, deletion, and
// bit-blt between presentation spaces.
#include <cmath>
#include <cstddef>

#include "gpi_state.h"
#include "window_internal.h"

namespace {

// A bitmap larger than this is refused rather than attempted (a header of the
// short form turns a negative size into 65535).
constexpr LONG kMaxSide = 16384;
constexpr qint64 kMaxPels = 64LL * 1024 * 1024;

bool ReadHeader(const BITMAPINFOHEADER2* header, LONG* cx, LONG* cy, USHORT* planes, USHORT* bits) {
  if (header->cbFix == sizeof(BITMAPINFOHEADER)) {
    const auto* shortForm = reinterpret_cast<const BITMAPINFOHEADER*>(header);
    *cx = shortForm->cx;
    *cy = shortForm->cy;
    *planes = shortForm->cPlanes;
    *bits = shortForm->cBitCount;
    return true;
  }
  if (header->cbFix < offsetof(BITMAPINFOHEADER2, ulCompression) || header->cbFix > sizeof(BITMAPINFOHEADER2)) {
    return false;
  }
  *cx = static_cast<LONG>(header->cx);
  *cy = static_cast<LONG>(header->cy);
  *planes = header->cPlanes;
  *bits = header->cBitCount;
  return true;
}

bool SupportedBitCount(USHORT bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE, PBITMAPINFO2) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !pbmpNew) return GPI_ERROR;
  if (flOptions & CBM_INIT) {
    PM_UNSUPPORTED("GpiCreateBitmap with initial bits");
    return GPI_ERROR;
  }
  LONG cx = 0, cy = 0;
  USHORT planes = 0, bits = 0;
  if (!ReadHeader(pbmpNew, &cx, &cy, &planes, &bits)) return GPI_ERROR;
  if (planes != 1 || !SupportedBitCount(bits)) return GPI_ERROR;
  if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || qint64(cx) * cy > kMaxPels) return GPI_ERROR;
  // At the resolution of the PS's memory DC: a pel is ratio x ratio device pixels.
  const gpi::Dc* dc = gpi::FindDc(ps->dc);
  const double ratio = dc && dc->kind == gpi::DcKind::Memory ? dc->pixelRatio : 1.0;
  auto bitmap = std::make_unique<gpi::Bitmap>();
  bitmap->cx = cx;
  bitmap->cy = cy;
  bitmap->image = QImage(int(std::ceil(cx * ratio)), int(std::ceil(cy * ratio)), QImage::Format_RGB32);
  if (bitmap->image.isNull()) return GPI_ERROR;
  bitmap->image.setDevicePixelRatio(ratio);
  bitmap->image.fill(Qt::black);
  return gpi::AddBitmap(std::move(bitmap));
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return HBM_ERROR;
  gpi::Dc* dc = gpi::FindDc(ps->dc);
  if (!dc || dc->kind != gpi::DcKind::Memory) return HBM_ERROR;
  HBITMAP previous = ps->bitmap;
  if (hbm == previous) return previous;
  gpi::Bitmap* bitmap = nullptr;
  if (hbm) {
    bitmap = gpi::FindBitmap(hbm);
    if (!bitmap || bitmap->selectedIn) return HBM_ERROR;  // one PS at a time
  }
  gpi::DetachBitmap(*ps);
  if (bitmap) {
    bitmap->selectedIn = hps;
    ps->bitmap = hbm;
    ps->ownPainter = std::make_unique<QPainter>(&bitmap->image);
    ps->painter = ps->ownPainter.get();
    ps->deviceHeight = bitmap->cy;
  }
  return previous;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Bitmap* bitmap = gpi::FindBitmap(hbm);
  if (!bitmap || bitmap->selectedIn) return FALSE;
  gpi::RemoveBitmap(hbm);
  return TRUE;
}

LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* target = gpi::FindPs(hpsTarget);
  gpi::Ps* source = gpi::FindPs(hpsSource);
  if (!target || !source || !aptlPoints || (lCount != 3 && lCount != 4)) return GPI_ERROR;
  if (lRop != ROP_SRCCOPY) {
    PM_UNSUPPORTED("GpiBitBlt raster operation");  // the program copies only
    return GPI_ERROR;
  }
  gpi::Bitmap* bitmap = gpi::FindBitmap(source->bitmap);
  if (!bitmap) return GPI_ERROR;
  if (!target->painter) return GPI_OK;  // a window outside painting shows nothing

  const POINTL* p = aptlPoints;
  QRectF world = QRectF(QPointF(p[0].x, p[0].y), QPointF(p[1].x, p[1].y)).normalized();
  QRectF targetRect = gpi::WorldToDevice(*target).mapRect(world);
  double width = lCount == 4 ? p[3].x - p[2].x : targetRect.width();
  double height = lCount == 4 ? p[3].y - p[2].y : targetRect.height();
  if (width <= 0 || height <= 0 || targetRect.isEmpty()) return GPI_OK;
  const QImage& image = bitmap->image;
  QRectF sourceRect(p[2].x, bitmap->cy - p[2].y - height, width, height);

  // Only the part of the source inside the bitmap is copied, to the matching part of
  // the target.
  QRectF inside = sourceRect.intersected(QRectF(0, 0, bitmap->cx, bitmap->cy));
  if (inside.isEmpty()) return GPI_OK;
  // The image's own pixels of that part: a painter at the same resolution copies
  // them one to one.
  const double ratio = image.devicePixelRatio();
  const QRectF insidePixels(inside.topLeft() * ratio, inside.size() * ratio);
  double sx = targetRect.width() / sourceRect.width();
  double sy = targetRect.height() / sourceRect.height();
  QRectF targetPart(targetRect.left() + (inside.left() - sourceRect.left()) * sx,
                    targetRect.top() + (inside.top() - sourceRect.top()) * sy, inside.width() * sx,
                    inside.height() * sy);

  QPainter& painter = *target->painter;
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (target->bitmap == source->bitmap) {
    QImage copy = image.copy(insidePixels.toRect());
    painter.drawImage(targetPart, copy);
  } else {
    painter.drawImage(targetPart, image, insidePixels);
  }
  painter.restore();
  return GPI_OK;
}

HBITMAP PmGpiBitmapFromImage(const QImage& image) {
  if (image.isNull()) return 0;
  auto bitmap = std::make_unique<gpi::Bitmap>();
  bitmap->image = image.convertToFormat(QImage::Format_RGB32);
  bitmap->image.setDevicePixelRatio(1.0);
  bitmap->cx = bitmap->image.width();
  bitmap->cy = bitmap->image.height();
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  return gpi::AddBitmap(std::move(bitmap));
}

BOOL PmGpiSaveBitmap(HBITMAP hbm, PCSZ pszPngPath) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Bitmap* bitmap = gpi::FindBitmap(hbm);
  if (!bitmap || !pszPngPath) return FALSE;
  return bitmap->image.save(QString::fromLocal8Bit(pszPngPath), "PNG") ? TRUE : FALSE;
}
