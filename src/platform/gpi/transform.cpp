// Transforms of a presentation space: the model transform and rotations. The
// viewing transform is always the identity in this layer.
#include <cmath>

#include "gpi_state.h"

namespace {

constexpr LONG kMatrixElements = 9;

// The first `count` elements of a matrix from the array, the rest from the identity.
bool ReadMatrix(LONG count, const MATRIXLF* array, MATRIXLF* out) {
  if (count < 0 || count > kMatrixElements || (count > 0 && !array)) return false;
  MATRIXLF m = gpi::IdentityMatrix();
  const LONG* from = reinterpret_cast<const LONG*>(array);
  LONG* to = reinterpret_cast<LONG*>(&m);
  for (LONG i = 0; i < count; ++i) to[i] = from[i];
  // Only affine transforms: the third column is (0, 0, 1).
  if (m.lM13 != 0 || m.lM23 != 0 || m.lM33 != 1) return false;
  *out = m;
  return true;
}

void WriteMatrix(const MATRIXLF& m, LONG count, MATRIXLF* array) {
  const LONG* from = reinterpret_cast<const LONG*>(&m);
  LONG* to = reinterpret_cast<LONG*>(array);
  for (LONG i = 0; i < count; ++i) to[i] = from[i];
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 degrees.
void CosSin(double degrees, double* c, double* s) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a == 0.0) { *c = 1; *s = 0; return; }
  if (a == 90.0) { *c = 0; *s = 1; return; }
  if (a == 180.0) { *c = -1; *s = 0; return; }
  if (a == 270.0) { *c = 0; *s = -1; return; }
  double r = a * M_PI / 180.0;
  *c = std::cos(r);
  *s = std::sin(r);
}

}  // namespace

BOOL GpiQueryViewingTransformMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlfArray) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  if (!gpi::FindPs(hps) || lCount < 0 || lCount > kMatrixElements || (lCount > 0 && !pmatlfArray)) return FALSE;
  WriteMatrix(gpi::IdentityMatrix(), lCount, pmatlfArray);
  return TRUE;
}

BOOL GpiSetModelTransformMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlfArray, LONG lOptions) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  MATRIXLF given;
  if (!ps || !ReadMatrix(lCount, pmatlfArray, &given)) return FALSE;
  QTransform current = gpi::ToQTransform(ps->model);
  QTransform next = gpi::ToQTransform(given);
  switch (lOptions) {
    case TRANSFORM_REPLACE: ps->model = given; return TRUE;
    case TRANSFORM_ADD: ps->model = gpi::FromQTransform(current * next); return TRUE;
    case TRANSFORM_PREEMPT: ps->model = gpi::FromQTransform(next * current); return TRUE;
    default: return FALSE;
  }
}

BOOL GpiRotate(HPS hps, PMATRIXLF pmatlfArray, LONG lOptions, FIXED fxAngle, PPOINTL pptlCenter) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  if (!gpi::FindPs(hps) || !pmatlfArray) return FALSE;
  double c = 0, s = 0;
  CosSin(gpi::FromFixed(fxAngle), &c, &s);
  double cx = pptlCenter ? pptlCenter->x : 0;
  double cy = pptlCenter ? pptlCenter->y : 0;
  // Rotation about the centre: move the centre to the origin, rotate, move back.
  QTransform rotation(c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c);
  QTransform current = gpi::ToQTransform(*pmatlfArray);
  switch (lOptions) {
    case TRANSFORM_REPLACE: *pmatlfArray = gpi::FromQTransform(rotation); return TRUE;
    case TRANSFORM_ADD: *pmatlfArray = gpi::FromQTransform(current * rotation); return TRUE;
    case TRANSFORM_PREEMPT: *pmatlfArray = gpi::FromQTransform(rotation * current); return TRUE;
    default: return FALSE;
  }
}
