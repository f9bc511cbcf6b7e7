/*
 * Builds affine transforms from position, scale, angle and opacity, and compares what they do to
 * points and rectangles with values worked out by hand. CTransformParams composes the matrix, and
 * the resulting CDrawTransform carries it with an opacity and a translateOnly flag. Many checks
 * are about that flag agreeing with the matrix after composing, combining and inverting. The
 * mapping methods change their argument in place, so small helpers work on copies and hand the
 * result back.
 */
#include "graphics/draw_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvq {
namespace {

// The constructor takes opacity third; here it comes last with a default, so tests about geometry
// can leave it out.
CDrawTransform Params(double x, double y, double scaleX, double scaleY, double rotation, double opacity = 1.0) {
  return CTransformParams(x, y, opacity, scaleX, scaleY, rotation).GetDrawTransform();
}

CDoublePoint Mapped(const CDrawTransform& t, double x, double y) {
  CDoublePoint p{x, y};
  t.TransformPoint(p);
  return p;
}

CIntRect MappedRect(const CDrawTransform& t, CIntRect rect) {
  t.TransformRect(rect);
  return rect;
}

CIntRect InverseMappedRect(const CDrawTransform& t, CIntRect rect) {
  t.InverseTransformRect(rect);
  return rect;
}

TEST(DrawTransformTest, ParamsScaleThenRotateThenTranslate) {
  const CDrawTransform moved = Params(10.4, 20.6, 1, 1, 0);
  EXPECT_TRUE(moved.translateOnly);
  EXPECT_EQ(MappedRect(moved, {0, 0, 100, 50}), (CIntRect{10, 21, 110, 71}));

  // Scale (2, 3), a quarter turn (the x axis goes to -y), then (100, 50).
  const CDrawTransform t = Params(100, 50, 2, 3, 90);
  EXPECT_FALSE(t.translateOnly);
  const CDoublePoint p = Mapped(t, 1, 1);
  EXPECT_NEAR(p.x, 100 + 3, 1e-9);
  EXPECT_NEAR(p.y, 50 - 2, 1e-9);
  // A quarter turn sends (x, y) to (y, -x), so the corner (10, 20) lands on (20, -10). The edges
  // are put back in order afterwards, smaller values in left and top.
  EXPECT_EQ(MappedRect(Params(0, 0, 1, 1, 90), {0, 0, 10, 20}), (CIntRect{0, -10, 20, 0}));
}

TEST(DrawTransformTest, FlagFollowsTheParametersExactly) {
  // A full turn is not rotation 0, so the flag clears even though the
  // matrix is close to the identity.
  EXPECT_FALSE(Params(0, 0, 1, 1, 360).translateOnly);
  EXPECT_FALSE(Params(0, 0, 1, 1.0000001, 0).translateOnly);
  EXPECT_TRUE(Params(-3, 7, 1, 1, 0).translateOnly);
}

TEST(DrawTransformTest, CombineAppliesTheInnerTransformFirst) {
  // Translate-only parent with a rotated child: the child turns, then moves.
  CDrawTransform parent = Params(100, 50, 1, 1, 0, 0.5);
  parent.Combine(Params(0, 0, 1, 1, 90, 0.5));
  EXPECT_FALSE(parent.translateOnly);
  EXPECT_DOUBLE_EQ(parent.opacity, 0.25);
  CDoublePoint p = Mapped(parent, 1, 0);
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 49, 1e-9);

  // Two general transforms: inner (3x + 10, y), outer 2p.
  CDrawTransform outer = Params(0, 0, 2, 2, 0);
  outer.Combine(Params(10, 0, 3, 1, 0));
  // The inner step gives 3 * 1 + 10 = 13, which the outer one doubles to 26. The opposite order
  // would give 3 * 2 + 10 = 16.
  p = Mapped(outer, 1, 1);
  EXPECT_DOUBLE_EQ(p.x, 26);
  EXPECT_DOUBLE_EQ(p.y, 2);

  // Two translations add and stay translate-only.
  CDrawTransform a = Params(1.5, 2, 1, 1, 0);
  a.Combine(Params(10, 20, 1, 1, 0));
  EXPECT_TRUE(a.translateOnly);
  EXPECT_EQ(a.m20, 11.5);
  EXPECT_EQ(a.m21, 22);
}

TEST(DrawTransformTest, InverseMappingsUndoTheTransform) {
  for (const CDrawTransform& t : {Params(10, 20, 2, 4, 90), Params(-7.25, 3, 0.5, 1.5, 33), Params(4, 5, 1, 1, 0)}) {
    double x = 12.5;
    double y = -3.75;
    t.MapPointInPlace(x, y);
    t.InverseTransformPoint(x, y);
    EXPECT_NEAR(x, 12.5, 1e-9);
    EXPECT_NEAR(y, -3.75, 1e-9);
  }
  const CDrawTransform doubled = Params(10, 20, 2, 2, 0);
  EXPECT_EQ(MappedRect(doubled, {0, 0, 10, 10}), (CIntRect{10, 20, 30, 40}));
  EXPECT_EQ(InverseMappedRect(doubled, {10, 20, 30, 40}), (CIntRect{0, 0, 10, 10}));
}

TEST(DrawTransformTest, InverseRectFloorsOutward) {
  // The edges map back to -0.5 and 9.5; low edges go down to -1 and high edges up to 10, so no
  // part of the area is lost.
  EXPECT_EQ(InverseMappedRect(Params(0.5, 0.5, 1, 1, 0), {0, 0, 10, 10}), (CIntRect{-1, -1, 10, 10}));
  // Corners map back to (-1/6, 0) and (19/6, 10/3).
  EXPECT_EQ(InverseMappedRect(Params(0.5, 0, 3, 3, 0), {0, 0, 10, 10}), (CIntRect{-1, 0, 4, 4}));
}

TEST(DrawTransformTest, SingularMatrixMapsBackByItself) {
  // With x scale 0 the determinant is 0 and no inverse exists. The expected (5, 1) is the forward
  // mapping of (1, 1): 0 * 1 + 5 and 1.
  const CDrawTransform flat = Params(5, 0, 0, 1, 0);
  double x = 1;
  double y = 1;
  flat.InverseTransformPoint(x, y);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 1);
}

TEST(DrawTransformTest, RoundingHalvesGoUpward) {
  // The top edge -0.5 becomes 0, where rounding halves away from zero would give -1.
  EXPECT_EQ(MappedRect(Params(0.5, -0.5, 1, 1, 0), {0, 0, 1, 1}), (CIntRect{1, 0, 2, 1}));
  EXPECT_EQ(MappedRect(Params(-0.51, 0.49, 1, 1, 0), {0, 0, 1, 1}), (CIntRect{-1, 0, 0, 1}));
  CDoubleRect area{0, 0, 2, 2};
  Params(0.25, 0, 1.5, 1, 0).TransformDoubleRect(area);
  EXPECT_EQ(area, (CDoubleRect{0.25, 0, 3.25, 2}));
}

TEST(DrawTransformTest, Classification) {
  const struct {
    const char* what;
    CDrawTransform transform;
    bool visible;
    bool translation;
    // Also true for a negative or zero x scale at angle 0, so it does not mean that the angle is
    // nonzero.
    bool rotation;
  } cases[] = {
      {"identity", CDrawTransform(), true, true, false},
      {"stretch", Params(3, 4, 2, 3, 0), true, false, false},
      {"mirror", Params(0, 0, -1, 1, 0), true, false, true},
      {"flat x", Params(0, 0, 0, 1, 0), true, false, true},
      {"flat both", Params(0, 0, 0, 0, 0), false, false, true},
      {"rotation", Params(0, 0, 1, 1, 45), true, false, true},
      {"transparent", Params(0, 0, 1, 1, 0, 1e-8), false, true, false},
      {"faint", Params(0, 0, 1, 1, 0, 2e-7), true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.transform.IsVisible(), c.visible) << c.what;
    EXPECT_EQ(c.transform.IsTranslationOnly(), c.translation) << c.what;
    EXPECT_EQ(c.transform.HasRotation(), c.rotation) << c.what;
  }
}

TEST(DrawTransformTest, GeneralMatrixThatIsATranslationTakesTheTranslationPath) {
  CDrawTransform t;
  // With the flag cleared by hand, the answer has to come from the matrix itself. A scale that is
  // off by 1e-6 is already too far from 1.
  t.translateOnly = false;
  t.m20 = 5;
  EXPECT_TRUE(t.IsTranslationOnly());
  t.m11 = 1 + 1e-6;
  EXPECT_FALSE(t.IsTranslationOnly());
}

TEST(DrawTransformTest, OpacityChangeIsSeenWithoutRecomposition) {
  CTransformParams params(1, 2, 1.0, 2, 2, 0);
  EXPECT_DOUBLE_EQ(params.GetDrawTransform().opacity, 1.0);
  // Opacity changes after the matrix was fetched once: the next fetch must show 0.3 and still hold
  // the scale of 2. Later changes of scale and rotation must update the flag as well.
  params.SetOpacity(0.3);
  const CDrawTransform t = params.GetDrawTransform();
  EXPECT_DOUBLE_EQ(t.opacity, 0.3);
  EXPECT_DOUBLE_EQ(t.m00, 2);
  params.SetScale(1, 1);
  EXPECT_TRUE(params.GetDrawTransform().translateOnly);
  params.SetRotation(10);
  EXPECT_FALSE(params.GetDrawTransform().translateOnly);
}

TEST(DrawTransformTest, MapRectCornersFixedTruncatesTowardZero) {
  // Sizes and results are 16.16 fixed point: 1.5 * 65536 = 98304 and (10 + 1.5) * 65536 = 753664.
  // Corners run top left, top right, bottom right, bottom left.
  FixedQuad corners = MapRectCornersFixed(Params(1.5, 2, 1, 1, 0), 10 << 16, 4 << 16);
  const CIntPoint expected[4] = {{98304, 131072}, {753664, 131072}, {753664, 393216}, {98304, 393216}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[size_t(i)].x, expected[i].x) << i;
    EXPECT_EQ(corners[size_t(i)].y, expected[i].y) << i;
  }
  // -0.00001 * 65536 is about -0.66, which truncates to 0; flooring would give -1.
  corners = MapRectCornersFixed(Params(-0.00001, 0, 1, 1, 0), 1 << 16, 1 << 16);
  EXPECT_EQ(corners[0].x, 0);
}

TEST(DrawTransformTest, NearlyEqualFloatIsStrict) {
  EXPECT_TRUE(NearlyEqualFloat(0.0f, 1e-7f));
  EXPECT_FALSE(NearlyEqualFloat(0.0f, 2e-7f));
  EXPECT_FALSE(NearlyEqualFloat(1.0f, std::nextafter(1.0f, 2.0f)));  // exactly 2^-23 apart
}

TEST(DrawTransformTest, InverseIsTranslateOnlyOnlyForTranslations) {
  struct Case {
    const char* what;
    CDrawTransform transform;
    bool translateOnly;
  };
  const Case cases[] = {
      {"translation", Params(30, -12, 1, 1, 0, 0.5), true},
      {"scaled", Params(30, -12, 2, 4, 0, 0.5), false},
      {"turned", Params(30, -12, 1, 1, 30, 0.5), false},
      {"mirrored", Params(30, -12, -1, 1, 0, 0.5), false},
  };
  for (const Case& c : cases) {
    const CDrawTransform inverse = c.transform.GetInverse();
    EXPECT_EQ(inverse.translateOnly, c.translateOnly) << c.what;
    // The inverse keeps the opacity as it is and does not turn 0.5 into 2.
    EXPECT_EQ(inverse.opacity, 0.5) << c.what;
    // Mapping there and back through the inverse's own fast path returns the point.
    CDoublePoint p{7, 9};
    c.transform.TransformPoint(p);
    inverse.TransformPoint(p);
    EXPECT_NEAR(p.x, 7, 1e-9) << c.what;
    EXPECT_NEAR(p.y, 9, 1e-9) << c.what;
    CDoublePoint q{7, 9};
    c.transform.TransformPoint(q);
    c.transform.InverseMapPoint(q);
    EXPECT_NEAR(q.x, 7, 1e-9) << c.what;
    EXPECT_NEAR(q.y, 9, 1e-9) << c.what;
  }
}

TEST(DrawTransformTest, InvertKeepsOpacityAndClearsTheFlag) {
  CDrawTransform t = Params(10, 20, 1, 1, 0, 0.25);
  t.Invert();
  // Inverting in place clears the flag even for a pure translation, while GetInverse keeps it set
  // for one.
  EXPECT_FALSE(t.translateOnly);
  EXPECT_EQ(t.opacity, 0.25);
  EXPECT_EQ(Mapped(t, 10, 20).x, 0);
  EXPECT_EQ(Mapped(t, 10, 20).y, 0);
}

TEST(DrawTransformTest, RectOutwardCoversEveryTouchedPixel) {
  CIntRect r{0, 0, 10, 10};
  Params(0.5, 0.25, 1, 1, 0).TransformRectOutward(r);
  EXPECT_EQ(r, (CIntRect{0, 0, 11, 11}));
  r = {0, 0, 10, 10};
  // The turned square spans 0 to 14.14 in x and -7.07 to 7.07 in y, then widens to whole pixels.
  Params(0, 0, 1, 1, 45).TransformRectOutward(r);
  EXPECT_EQ(r, (CIntRect{0, -8, 15, 8}));
  // A rectangle of zero width comes back unchanged; mapping its left edge would have given 5 * 2 +
  // 3 = 13.
  r = {5, 5, 5, 9};
  Params(3, 3, 2, 2, 0).TransformRectOutward(r);
  EXPECT_EQ(r, (CIntRect{5, 5, 5, 9}));
}

}  // namespace
}  // namespace kvq
