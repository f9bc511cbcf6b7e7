/*
 * Checks the outline generators from outside: a shape is built as a command value with its
 * parameters, OutlineBalloon runs it for a given tail, angle and seed, and the resulting region is
 * compared exactly or by its bounds. An empty optional means that no outline was made, which
 * differs from an outline that covers nothing. Some expected regions are rebuilt by hand from a
 * CMersenneTwister seeded like the balloon, repeating its draws in the same order. A generator
 * that adds, drops or reorders a draw therefore breaks those tests even if its formula is
 * unchanged.
 */
#include "text/balloon_outline_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mersenne_twister.h"
#include "platform/system_info.h"
#include "script/values/command_value.h"
#include "tests/support/balloon_outline_probe.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/region_print.h"
#include "text/balloon_shape_table.h"

namespace kvq {
namespace {

using test::OutlineBalloon;

CCommandValue Shape(const char* name, const char* param, int32_t value) {
  CCommandValue shape(name);
  shape.AddParam(param, value);
  return shape;
}

// The percentage goes through a CVariant so that it keeps its kind; a bare number handed to
// AddParam would arrive as a plain number.
CCommandValue PercentShape(const char* name, const char* param, double percent) {
  CCommandValue shape(name);
  CVariant value;
  value.SetPercent(percent);
  shape.AddParam(param, value);
  return shape;
}

TEST(BalloonOutlineDomainTest, ValuesOutsideTheFormulasDomainsAreHeldInIt) {
  struct Case {
    CCommandValue shape;
    // True if the generator must return a region, false if it must return no value.
    bool outline;
  };
  // Point counts of zero or less give no outline, while huge counts do. Slips, depths and corners
  // give one even at the ends of the int32_t range, so their arithmetic has to cope with INT32_MIN
  // and INT32_MAX.
  const Case cases[] = {
      {Shape("Polygon", "vertex", 0), false},      {Shape("Polygon", "vertex", -5), false},
      {Shape("Polygon", "vertex", 1000000), true}, {Shape("Polygon", "vertex", 400), true},
      {Shape("Star", "vertex", 0), false},         {Shape("FatStar", "vertex", -1), false},
      {Shape("Punch", "vertex", 0), false},        {Shape("Punch", "vertex", 100000), true},
      {Shape("PolyRect", "slip", 0), true},        {Shape("PolyRect", "slip", -3), true},
      {Shape("Emerald", "slip", 0), true},         {Shape("StrainRect", "slip", INT32_MIN), true},
      {Shape("Ice", "slip", -1), true},            {Shape("Ice", "slip", INT32_MAX), true},
      {Shape("Ice", "vertex", 0), false},          {PercentShape("Rock", "depth", -5), true},
      {PercentShape("Rock", "depth", 1e9), true},  {Shape("LackEllipse", "depth", -4), true},
      {Shape("LackRect", "depth", INT32_MAX), true}, {Shape("RoundRect", "corner", INT32_MAX), true},
      {Shape("AngleRect", "corner", INT32_MAX), true}, {Shape("Cloud", "vertex", 5000), true},
      {PercentShape("Pool", "depth", -50), true},  {Shape("Star", "vertex", 100000), true},
      {Shape("Ice", "vertex", 20000), true},       {Shape("Ice", "slip", INT32_MIN), true},
  };
  // Tails are joined by code of their own, so each value has to pass with and without one.
  for (const bool tail : {false, true}) {
    for (const Case& c : cases) {
      const std::optional<CRegion> outline = OutlineBalloon{.tail = tail}.Outline(c.shape);
      // Only the presence of an outline is compared here; an empty region would count as present.
      EXPECT_EQ(outline.has_value(), c.outline) << c.shape.ToText() << " tail " << tail;
    }
  }
}

// Many points are the script's business; only the machine's memory ends them.
TEST(BalloonOutlineDomainTest, MorePointsThanTheMachineHoldsAreTheMemoryError) {
  // The memory override outlives the outline calls, so the destructor clears it. That happens on
  // every way out of the test, and later tests see the real machine again.
  struct SmallMachine {
    SmallMachine() { OverrideMemoryStatusForTest(CMemoryStatus{.totalPhysical = 1 << 20, .availablePhysical = 1 << 20}); }
    ~SmallMachine() { OverrideMemoryStatusForTest(std::nullopt); }
  } machine;
  for (const char* name : {"Polygon", "Ice", "Star", "FatStar"}) {
    EXPECT_THROW(OutlineBalloon{}.Outline(Shape(name, "vertex", 200000)), std::bad_alloc) << name;
    // The same small machine still manages 5000 points, which shows that the error depends on the
    // size asked for and not on the override alone.
    EXPECT_TRUE(OutlineBalloon{}.Outline(Shape(name, "vertex", 5000))) << name;
  }
  // Punch already runs out at 10000 points, so its limit here lies somewhere between 5000 and
  // that.
  EXPECT_THROW(OutlineBalloon{}.Outline(Shape("Punch", "vertex", 10000)), std::bad_alloc);
  EXPECT_TRUE(OutlineBalloon{}.Outline(Shape("Punch", "vertex", 5000)));
}

// Slips and corners have no upper limit: larger ones move the corners further.
TEST(BalloonOutlineDomainTest, SlipsAndCornersAreUncapped) {
  for (const char* name : {"StrainRect", "Emerald", "PolyRect"}) {
    // Both balloons share the default seed, so the slip alone can make them differ. A cap at 2^20
    // or below would turn both values into the same outline.
    EXPECT_NE(*OutlineBalloon{}.Outline(Shape(name, "slip", 1 << 21)), *OutlineBalloon{}.Outline(Shape(name, "slip", 1 << 20)))
        << name;
  }
  // A corner cut deeper than half the box crosses over: the cut of 2^20 + 100 differs from 2^20's.
  EXPECT_NE(*OutlineBalloon{}.Outline(Shape("AngleRect", "corner", (1 << 20) + 100)),
            *OutlineBalloon{}.Outline(Shape("AngleRect", "corner", 1 << 20)));
}

// Text is not converted or replaced by the default count: the generator throws while reading the
// parameter.
TEST(BalloonOutlineDomainTest, AParameterOfTheWrongKindIsASyntaxError) {
  CCommandValue shape("Polygon");
  shape.AddParam("vertex", std::string("many"));
  ExpectSyntaxError([&] { OutlineBalloon{}.Outline(shape); }, 20596);
}

// "Vertex" is not found as "vertex", so the outline is that of a Polygon without parameters and no
// error is raised.
TEST(BalloonOutlineDomainTest, NamesDifferingInCaseAreIgnored) {
  EXPECT_EQ(*OutlineBalloon{}.Outline(Shape("Polygon", "Vertex", 3)), *OutlineBalloon{}.Outline("Polygon"));
}

// The optional holds a region, but one without pixels, and the requested tail adds nothing to it.
TEST(BalloonOutlineTest, NoneIsAnEmptyOutline) {
  const std::optional<CRegion> none = OutlineBalloon{.tail = true}.Outline("None");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
}

TEST(BalloonOutlineTest, RegularPolygonsTurnWithTheOrientation) {
  // A triangle's first vertex lies at 60 - o degrees, o being the first draw.
  CMersenneTwister random;
  // The seed must equal the one OutlineBalloon uses by default, or the orientation drawn below is
  // not the generator's.
  random.Seed(1);
  const int32_t o = random.Next() % 360;
  const OutlineBalloon balloon;
  const BalloonBox box = balloon.Box();
  std::vector<CIntPoint> triangle;
  for (int k = 0; k < 3; ++k) {
    // The 60 is 180 / 3, and each further vertex lies 120 degrees on: with o = 20 they stand at
    // 40, 160 and 280 degrees.
    const double theta = (60 - o) * M_PI / 180 + 2 * M_PI * k / 3;
    // Both coordinates are truncated, not rounded; the comparison is exact, so one pixel of
    // difference would fail it.
    triangle.push_back({TruncToInt(box.CenterX() + (box.w / 2) * std::cos(theta)),
                        TruncToInt(box.CenterY() + (box.h / 2) * std::sin(theta))});
  }
  EXPECT_EQ(*balloon.Outline(Shape("Polygon", "vertex", 3)), CRegion::FromPolygon(triangle));

  // With a tail at 22 the octagon has a vertex on the positive x axis, and it takes no draw.
  CMersenneTwister after;
  // The generator's final state is copied out through the second argument, so the draws used can
  // be checked afterwards. An eighth of 180 degrees is 22.5, which a tail angle of 22 turns back
  // to nearly 0.
  const std::optional<CRegion> octagon = OutlineBalloon{.tail = true, .angle = 22}.Outline(CCommandValue("Octagon"), &after);
  // A flat side facing right would end at about 0.92 of the half width (the cosine of 22.5
  // degrees), well short of this pixel.
  EXPECT_TRUE(octagon->Contains(box.x + box.w - 2, box.CenterY()));
  CMersenneTwister fresh;
  fresh.Seed(1);
  // Equal next numbers mean that the octagon left the sequence where seeding put it.
  EXPECT_EQ(after.Next(), fresh.Next());
  const OutlineBalloon turned{.tail = true, .angle = 40};
  EXPECT_NE(*octagon, *turned.Outline("Octagon"));
}

// Probes single pixels along the notch's axis: those 4 and 17 inside the border are cut away and
// the one 24 inside remains, so the tip lies between the last two depths.
TEST(BalloonOutlineTest, NotchesCutIntoTheBorderAtTheirAngle) {
  const BalloonBox box = OutlineBalloon{}.Box();
  const std::optional<CRegion> ellipse = OutlineBalloon{}.Outline(Shape("LackEllipse", "angle", 0));
  const int32_t right = box.x + box.w;
  EXPECT_FALSE(ellipse->Contains(right - 4, box.CenterY()));
  EXPECT_FALSE(ellipse->Contains(right - 17, box.CenterY()));
  EXPECT_TRUE(ellipse->Contains(right - 24, box.CenterY()));
  // The same depth 20 rows higher is still filled.
  EXPECT_TRUE(ellipse->Contains(right - 24, box.CenterY() - 20));

  const std::optional<CRegion> rect = OutlineBalloon{}.Outline(Shape("LackRect", "angle", 90));
  // Angle 90 points up, towards smaller y, so the notch opens in the top edge.
  EXPECT_FALSE(rect->Contains(box.CenterX(), box.y + 1));
  EXPECT_FALSE(rect->Contains(box.CenterX(), box.y + 17));
  EXPECT_TRUE(rect->Contains(box.CenterX(), box.y + 24));
  // Forty pixels to the side the top edge is whole again, which bounds the notch's width.
  EXPECT_TRUE(rect->Contains(box.CenterX() + 40, box.y + 1));
}

TEST(BalloonOutlineTest, PolyRectBevelsShrinkOnlyBelowThreeHundred) {
  struct Case {
    int32_t size;  // balloon side; the box is 2 size - 72
    int32_t least, most;
  };
  // The top edge runs between the bevels, 2 corner (96) in from each side on a
  // box of 600, half of that on a box of 150.
  for (const Case& c : {Case{336, 404, 420}, Case{111, 52, 66}}) {
    // Side 336 gives a box of 600 and a top edge of 600 - 2 * 96 = 408. Side 111 gives a box of
    // 150, where the halved bevels leave 150 - 2 * 48 = 54; unhalved ones would leave no edge at
    // all. The ranges around 408 and 54 allow for the slip of 1.
    const OutlineBalloon balloon{.width = c.size, .height = c.size};
    const BalloonBox box = balloon.Box();
    const std::optional<CRegion> outline = balloon.Outline(Shape("PolyRect", "slip", 1));
    // Calling front() needs a span in this row, so the row has to cross the outline. It is taken
    // one below the box's top.
    const CRegionSpan top = outline->GetRow(box.y + 1).front();
    EXPECT_GE(top.right - top.left, c.least) << c.size;
    EXPECT_LE(top.right - top.left, c.most) << c.size;
  }
}

TEST(BalloonOutlineTest, PoolWithoutDepthIsThePlainRingWhateverItsLobes) {
  const OutlineBalloon balloon;
  const BalloonBox box = balloon.Box();
  std::vector<CIntPoint> ring;
  // A step of pi / 64 is one 128th of a turn, so the ring closes without repeating its first
  // point.
  for (int m = 0; m < 128; ++m) {
    ring.push_back({TruncToInt(box.CenterX() + (box.w / 2) * std::cos(m * M_PI / 64)),
                    TruncToInt(box.CenterY() + (box.h / 2) * std::sin(m * M_PI / 64))});
  }
  CCommandValue flat = PercentShape("Pool", "depth", 0);
  EXPECT_EQ(*balloon.Outline(flat), CRegion::FromPolygon(ring));
  // The lobes are added to the same shape, whose depth is still 0, so they have nothing to scale.
  flat.AddParam("vertex", 3);
  EXPECT_EQ(*balloon.Outline(flat), CRegion::FromPolygon(ring));
  // Guards the two checks above: the default depth is not 0, so a Pool does not come out as the
  // ring anyway.
  EXPECT_NE(*balloon.Outline("Pool"), CRegion::FromPolygon(ring));
}

TEST(BalloonOutlineTest, PoolLobesRepeatEvery128AndANegativeDepthBulgesOut) {
  const OutlineBalloon balloon;
  // 5000 lobes on 128 points are 8 lobes.
  EXPECT_EQ(*balloon.Outline(Shape("Pool", "vertex", 5000)), *balloon.Outline(Shape("Pool", "vertex", 8)));
  // 5000 is 39 * 128 + 8, but 4096 is exactly 32 * 128, which leaves no lobes over and therefore
  // another outline.
  EXPECT_NE(*balloon.Outline(Shape("Pool", "vertex", 5000)), *balloon.Outline(Shape("Pool", "vertex", 4096)));
  const CRegion ring = *balloon.Outline("Ellipse");
  const CRegion bulged = *balloon.Outline(PercentShape("Pool", "depth", -50));
  EXPECT_LT(bulged.GetBounds().left, ring.GetBounds().left - 50);
  // The area must grow by at least three tenths, which rules out a bulge on one side only moving
  // the bounds.
  EXPECT_GT(bulged.CountPixels(), ring.CountPixels() * 13 / 10);
}

TEST(BalloonOutlineTest, NegativeDepthsAndSlipsAreComputedWith) {
  const OutlineBalloon balloon;
  // A notch whose tip lies outside the outline cuts nothing; a positive depth cuts in.
  for (const char* name : {"LackEllipse", "LackRect"}) {
    CCommandValue outward(name);
    outward.AddParam("angle", 0);
    outward.AddParam("depth", -10);
    CCommandValue flat(name);
    flat.AddParam("angle", 0);
    flat.AddParam("depth", 5);
    // The name is wrapped in a string because comparing two char pointers would compare addresses.
    const CRegion plain = *balloon.Outline(std::string(name) == "LackRect" ? "Rectangle" : "Ellipse");
    EXPECT_EQ(*balloon.Outline(outward), plain) << name;
    EXPECT_NE(*balloon.Outline(flat), plain) << name;
  }
  // A slip of -3 moves every point by 3 to 7: the ring's points never stay put.
  const BalloonBox box = balloon.Box();
  CCommandValue ice = Shape("Ice", "slip", -3);
  ice.AddParam("vertex", 4);
  CMersenneTwister random;
  random.Seed(balloon.seed);
  // The orientation is drawn first, then x and y for each point in turn; the loop below must keep
  // that order.
  const int32_t o = static_cast<int32_t>(random.Next() % 360);
  std::vector<CIntPoint> points;
  for (int k = 0; k < 4; ++k) {
    const double theta = (180 - o) * M_PI / 180 + 2 * M_PI * k / 4;
    const int32_t px = TruncToInt(box.CenterX() + (box.w / 2) * std::cos(theta));
    const int32_t py = TruncToInt(box.CenterY() + (box.h / 2) * std::sin(theta));
    // The spread is 2 * slip + 1, which is -5 for a slip of -3, and taking the slip away again
    // adds 3.
    const int32_t dx = static_cast<int32_t>(random.Next() % -5) + 3;
    const int32_t dy = static_cast<int32_t>(random.Next() % -5) + 3;
    points.push_back({px + dx, py + dy});
  }
  EXPECT_EQ(*balloon.Outline(ice), CRegion::FromPolygon(points));
}

TEST(BalloonOutlineTest, CloudsWithoutBumpsAreTheMiddleEllipse) {
  const OutlineBalloon balloon;
  // No bumps is a valid cloud, unlike a Polygon without vertices: the base ellipse remains, with
  // zero and negative counts alike.
  EXPECT_EQ(*balloon.Outline(Shape("Cloud", "vertex", 0)), CRegion::FromEllipse({150, 100, 450, 300}));
  EXPECT_EQ(*balloon.Outline(Shape("ThinkCloud", "vertex", -2)), CRegion::FromEllipse({150, 100, 450, 300}));
}

TEST(BalloonOutlineTest, CurvesFillTheirBox) {
  const OutlineBalloon balloon;
  const BalloonBox box = balloon.Box();
  for (const char* name : {"Bale", "Ball"}) {
    const CIntRect bounds = balloon.Outline(name)->GetBounds();
    // Ball may miss the left edge by 4 pixels, Bale by 1. The right edge is not checked.
    EXPECT_NEAR(bounds.left, box.x, name == std::string("Ball") ? 4 : 1) << name;
    EXPECT_NEAR(bounds.top, box.y, 1) << name;
    EXPECT_NEAR(bounds.bottom, box.y + box.h, 1) << name;
  }
  // The cocoon's points reach 20 beyond its box at the top and the bottom.
  const CIntRect cocoon = balloon.Outline("Cocoon")->GetBounds();
  EXPECT_LT(cocoon.top, box.y + 15);
}

TEST(BalloonOutlineTest, StarsFillTheCanvasWhateverTheBox) {
  // The limits are fixed pixels for a canvas of 600 by 400: 540 is 600 - 60, and 340 below is 400
  // - 60.
  const CIntRect star = OutlineBalloon{}.Outline("Star")->GetBounds();
  EXPECT_LE(star.left, 60);
  EXPECT_GE(star.right, 540);
  const CIntRect punch = OutlineBalloon{}.Outline("Punch")->GetBounds();
  EXPECT_LE(punch.top, 60);
  EXPECT_GE(punch.bottom, 340);
}

TEST(BalloonOutlineTest, SeedsRepeatTheDrawnShapesAndOnlyThose) {
  for (const char* name : {"Cloud", "ThinkCloud", "Ice", "Rock", "Emerald", "PolyRect", "StrainRect", "Star",
                           "FatStar", "Punch", "LackEllipse", "LackRect", "Polygon"}) {
    // Each call seeds afresh, so the first line catches state carried over between outlines and
    // the second catches a shape that ignores its seed.
    EXPECT_EQ(*OutlineBalloon{.seed = 9}.Outline(name), *OutlineBalloon{.seed = 9}.Outline(name)) << name;
    EXPECT_NE(*OutlineBalloon{.seed = 9}.Outline(name), *OutlineBalloon{.seed = 10}.Outline(name)) << name;
  }
  // These take nothing visible from the generator. Giving one of them a random part means moving
  // its name to the list above.
  for (const char* name : {"Ellipse", "AngleRect", "Bale", "Ball", "Cocoon", "Wart", "Pool", "Lump"}) {
    EXPECT_EQ(*OutlineBalloon{.seed = 9}.Outline(name), *OutlineBalloon{.seed = 10}.Outline(name)) << name;
  }
}

TEST(BalloonOutlineTest, EveryShapeWithATailReachesBeyondItsBox) {
  for (const char* name : {"Ellipse", "Rectangle", "RoundRect", "Lump", "Cloud", "Octagon", "Polygon", "Pool", "Rock", "Wart", "AngleRect", "Emerald", "PolyRect", "StrainRect", "Ball",
                           "Cocoon", "Bale"}) {
    // The tail is measured against the same shape without one, not against the box, as some shapes
    // do not fill their box. Angle 0 points right, so the right bounds are compared.
    const OutlineBalloon plain{.tail = false, .angle = 0};
    const OutlineBalloon tailed{.tail = true, .angle = 0};
    EXPECT_GT(tailed.Outline(name)->GetBounds().right, plain.Outline(name)->GetBounds().right + 8) << name;
  }
}

}  // namespace
}  // namespace kvq
