// Transforms: rotations about a point, how they combine with a matrix, and the
// model transform's options.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gpi_fixture.h"

namespace {

// Fixed-point 1.0: the integer part sits in the high 16 bits, so this is 65536, as the first test
// checks.
constexpr FIXED kOne = MAKEFIXED(1, 0);

// Identity matrix. The two scale elements are FIXED (kOne), but lM33 is a plain 1; the affine
// checks below expect exactly that.
MATRIXLF Identity() {
  MATRIXLF m{};
  m.fxM11 = kOne;
  m.fxM22 = kOne;
  m.lM33 = 1;
  return m;
}

// Puts the offset in the third row (lM31, lM32), which Apply adds after the linear part.
// Translation(7, 7) maps (4, 9) to (11, 16).
MATRIXLF Translation(LONG dx, LONG dy) {
  MATRIXLF m = Identity();
  m.lM31 = dx;
  m.lM32 = dy;
  return m;
}

// Treats the point as a row vector times the matrix and turns each FIXED element back into a
// double by dividing by 65536. It rounds to the nearest pel, so a 45-degree rotation of (100, 0)
// gives 70.71, which becomes (71, 71).
POINTL Apply(const MATRIXLF& m, POINTL p) {
  double x = p.x * (m.fxM11 / 65536.0) + p.y * (m.fxM21 / 65536.0) + m.lM31;
  double y = p.x * (m.fxM12 / 65536.0) + p.y * (m.fxM22 / 65536.0) + m.lM32;
  return POINTL{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

// The integer part is the high half and the fraction the low half, so MAKEFIXED(-1, 0) is -65536
// and MAKEFIXED(12, 345) splits back into 12 and 345.
TEST(GpiTransform, FixedPointMacros) {
  EXPECT_EQ(MAKEFIXED(1, 0), 65536);
  EXPECT_EQ(MAKEFIXED(90, 0), 90 * 65536);
  EXPECT_EQ(MAKEFIXED(0, 32768), 32768);
  EXPECT_EQ(MAKEFIXED(-1, 0), -65536);
  EXPECT_EQ(FIXEDINT(MAKEFIXED(12, 345)), 12);
  EXPECT_EQ(FIXEDFRAC(MAKEFIXED(12, 345)), 345);
}

// In the add and preempt cases the order decides the result. With TRANSFORM_ADD, (0, 0) is shifted
// to (10, 0) and then rotated to (0, 10). With TRANSFORM_PREEMPT, (5, 0) is rotated to (0, 5) and
// then shifted to (10, 5). With REPLACE, any start matrix is discarded, which drops the (7, 7)
// shift in the zero-angle case.
TEST(GpiTransform, RotatesAboutAPoint) {
  gpitest::MemoryPS ps(1, 1);
  struct Case {
    const char* name;
    MATRIXLF start;
    LONG options;
    FIXED angle;
    POINTL center;
    POINTL in, out;
  } cases[] = {
      {"90 about the origin", Identity(), TRANSFORM_REPLACE, MAKEFIXED(90, 0), {0, 0}, {10, 0}, {0, 10}},
      {"90 about the origin, y axis", Identity(), TRANSFORM_REPLACE, MAKEFIXED(90, 0), {0, 0}, {0, 10}, {-10, 0}},
      {"90 about (10, 5) keeps the centre", Identity(), TRANSFORM_REPLACE, MAKEFIXED(90, 0), {10, 5}, {10, 5}, {10, 5}},
      {"90 about (10, 5)", Identity(), TRANSFORM_REPLACE, MAKEFIXED(90, 0), {10, 5}, {20, 5}, {10, 15}},
      {"0 gives the identity", Translation(7, 7), TRANSFORM_REPLACE, 0, {3, 3}, {4, 9}, {4, 9}},
      {"-90", Identity(), TRANSFORM_REPLACE, MAKEFIXED(-90, 0), {0, 0}, {10, 0}, {0, -10}},
      {"180", Identity(), TRANSFORM_REPLACE, MAKEFIXED(180, 0), {0, 0}, {3, 4}, {-3, -4}},
      {"45", Identity(), TRANSFORM_REPLACE, MAKEFIXED(45, 0), {0, 0}, {100, 0}, {71, 71}},
      {"add: translate then rotate", Translation(10, 0), TRANSFORM_ADD, MAKEFIXED(90, 0), {0, 0}, {0, 0}, {0, 10}},
      {"preempt: rotate then translate", Translation(10, 0), TRANSFORM_PREEMPT, MAKEFIXED(90, 0), {0, 0}, {5, 0},
       {10, 5}},
  };
  for (const Case& c : cases) {
    MATRIXLF m = c.start;
    POINTL center = c.center;
    // The centre goes through a local copy because GpiRotate takes a non-const pointer and the
    // case is const.
    ASSERT_TRUE(GpiRotate(ps.hps, &m, c.options, c.angle, &center)) << c.name;
    POINTL out = Apply(m, c.in);
    EXPECT_EQ(out.x, c.out.x) << c.name;
    EXPECT_EQ(out.y, c.out.y) << c.name;
    // The third column must stay (0, 0, 1) so the matrix remains affine, which
    // GpiSetModelTransformMatrix requires.
    EXPECT_EQ(m.lM13, 0) << c.name;
    EXPECT_EQ(m.lM33, 1) << c.name;
  }
  // A right angle is exact, not a rounded sine.
  MATRIXLF m = Identity();
  // A null centre rotates about the origin.
  GpiRotate(ps.hps, &m, TRANSFORM_REPLACE, MAKEFIXED(90, 0), nullptr);
  EXPECT_EQ(m.fxM11, 0);
  EXPECT_EQ(m.fxM12, kOne);
  EXPECT_EQ(m.fxM21, -kOne);
  EXPECT_EQ(m.fxM22, 0);
  // 7 is not a transform option, and a null matrix is refused.
  EXPECT_FALSE(GpiRotate(ps.hps, &m, 7, MAKEFIXED(90, 0), nullptr));
  EXPECT_FALSE(GpiRotate(ps.hps, nullptr, TRANSFORM_REPLACE, MAKEFIXED(90, 0), nullptr));
}

TEST(GpiTransform, ModelTransformMovesWhatIsDrawn) {
  gpitest::MemoryPS ps(100, 60);
  MATRIXLF viewing{};
  // A fresh PS has an identity viewing transform, compared byte for byte.
  ASSERT_TRUE(GpiQueryViewingTransformMatrix(ps.hps, 9, &viewing));
  MATRIXLF identity = Identity();
  EXPECT_EQ(std::memcmp(&viewing, &identity, sizeof(MATRIXLF)), 0);

  MATRIXLF shift = Translation(40, 20);
  ASSERT_TRUE(GpiSetModelTransformMatrix(ps.hps, 9, &shift, TRANSFORM_REPLACE));
  // ADD composes the second shift onto the first, so text drawn at (0, 0) lands at (80, 40).
  ASSERT_TRUE(GpiSetModelTransformMatrix(ps.hps, 9, &shift, TRANSFORM_ADD));
  gpitest::SetCharBox(ps.hps, 20, 20);
  gpitest::DrawText(ps.hps, 0, 0, "H");
  // Pels are read back in world coordinates: read them without the transform.
  MATRIXLF none = Identity();
  // Pel reads go through GpiQueryPel on this PS, so the shift must be removed first. Otherwise the
  // reads would be shifted too.
  GpiSetModelTransformMatrix(ps.hps, 9, &none, TRANSFORM_REPLACE);
  gpitest::InkBox ink = gpitest::FindInk(ps);
  EXPECT_EQ(ink.bottom, 40) << "two translations by (40, 20) add up";
  EXPECT_GE(ink.left, 80);

  MATRIXLF bad = Identity();
  // lM33 other than 1 makes the matrix projective, not affine.
  bad.lM33 = 2;
  EXPECT_FALSE(GpiSetModelTransformMatrix(ps.hps, 9, &bad, TRANSFORM_REPLACE)) << "not affine";
  // A count above nine and option 9 are both refused.
  EXPECT_FALSE(GpiSetModelTransformMatrix(ps.hps, 10, &shift, TRANSFORM_REPLACE));
  EXPECT_FALSE(GpiSetModelTransformMatrix(ps.hps, 9, &shift, 9));
  // Fewer elements than nine: the rest come from the identity.
  MATRIXLF scale = Identity();
  scale.fxM11 = 2 * kOne;
  // With a count of one only fxM11 is taken, so x doubles and y is unchanged: the start (10, 10)
  // puts the ink at x of 20 or more, with its bottom still at 10.
  ASSERT_TRUE(GpiSetModelTransformMatrix(ps.hps, 1, &scale, TRANSFORM_REPLACE));
  GpiErase(ps.hps);
  gpitest::DrawText(ps.hps, 10, 10, "H");
  GpiSetModelTransformMatrix(ps.hps, 9, &none, TRANSFORM_REPLACE);
  ink = gpitest::FindInk(ps);
  EXPECT_EQ(ink.bottom, 10);
  EXPECT_GE(ink.left, 20);
}

}  // namespace
