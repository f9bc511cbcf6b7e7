#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mersenne_twister.h"
#include "script/values/command_value.h"
#include "tests/support/balloon_outline_probe.h"
#include "tests/support/golden_picture.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/region_print.h"
#include "tests/support/source_paths.h"
#include "text/balloon_shape_table.h"

// The rough outlines: jitter, dents, noise bursts and shocks.
namespace kvq {
namespace {

using test::OutlineBalloon;

const char* const kRoughShapes[] = {
    "FlickerEllipse", "FlickerRect",   "TearEllipse",       "TearRect",       "NumbEllipse",   "NumbRect",
    "WormEllipse",    "WormRect",      "NoiseEllipse",      "HNoiseEllipse",  "VNoiseEllipse", "HNoiseRect",
    "VNoiseRect",     "ShockEllipse",  "HShockEllipse",     "VShockEllipse",  "HShockRect",    "VShockRect",
    "ExactNoiseEllipse", "ExactNoiseRect", "ExactShockEllipse", "ExactShockRect",
};

std::optional<CRegion> Generate(const char* name, const OutlineBalloon& balloon = {}) {
  return balloon.Outline(name);
}

std::optional<CRegion> GenerateOutline(const CCommandValue& shape, const OutlineBalloon& balloon) {
  return balloon.Outline(shape);
}

CCommandValue WithInt(const char* name, const char* param, int32_t value) {
  CCommandValue shape(name);
  shape.AddParam(param, value);
  return shape;
}

CCommandValue WithRate(const char* name, double rate) {
  CCommandValue shape(name);
  CVariant value;
  value.SetPercent(rate);
  shape.AddParam("rate", value);
  return shape;
}

// The draws of a balloon's generator, replayed for an expected outline.
struct Draws {
  explicit Draws(uint32_t seed) { random.Seed(seed); }
  int32_t Below(int32_t k) { return random.Next() % k; }
  CMersenneTwister random;
};

// A ring of n points around the box's inscribed ellipse (integer centre and
// half sides), point m made by place(cos θ, sin θ) at θ = 2πm/n.
CRegion Ring(int32_t n, const std::function<CIntPoint(int32_t, double, double)>& place) {
  std::vector<CIntPoint> points;
  for (int32_t m = 0; m < n; ++m) {
    const double theta = 2 * M_PI * m / n;
    points.push_back(place(m, std::cos(theta), std::sin(theta)));
  }
  return CRegion::FromPolygon(points);
}

CRegion PlainRing(const BalloonBox& box, int32_t n) {
  return Ring(n, [&](int32_t, double c, double s) {
    return CIntPoint{TruncToInt(box.CenterX() + box.w / 2 * c), TruncToInt(box.CenterY() + box.h / 2 * s)};
  });
}

int32_t DiagonalOf(const BalloonBox& box) {
  return TruncToInt(std::hypot(box.w, box.h));
}

TEST(BalloonRoughOutlineTest, EveryRoughShapeRepeatsWithItsSeedAndChangesWithAnother) {
  for (const char* name : kRoughShapes) {
    for (const bool tail : {false, true}) {
      const OutlineBalloon balloon{.tail = tail, .angle = 200, .seed = 7};
      const std::optional<CRegion> first = Generate(name, balloon);
      ASSERT_TRUE(first.has_value()) << name;
      EXPECT_FALSE(first->IsEmpty()) << name;
      EXPECT_EQ(*first, *Generate(name, balloon)) << name << " tail " << tail;
      EXPECT_NE(*first, *Generate(name, {.tail = tail, .angle = 200, .seed = 8})) << name << " tail " << tail;
    }
  }
}

TEST(BalloonRoughOutlineTest, EveryRoughShapeWithATailReachesBeyondItsBox) {
  // Without bursts, whose spikes may reach the canvas's edge themselves.
  for (const char* name : kRoughShapes) {
    for (const int32_t angle : {0, 180}) {
      const CIntRect plain = GenerateOutline(WithRate(name, 0), {.angle = angle})->GetBounds();
      const CIntRect tailed = GenerateOutline(WithRate(name, 0), {.tail = true, .angle = angle})->GetBounds();
      if (angle == 0) {
        EXPECT_GT(tailed.right, plain.right + 8) << name;
      } else {
        EXPECT_LT(tailed.left, plain.left - 8) << name;
      }
    }
  }
}

TEST(BalloonRoughOutlineTest, ValuesOutsideTheFormulasDomainsAreHeldInIt) {
  struct Case {
    CCommandValue shape;
    CCommandValue same;  // the value held in the domain
  };
  std::vector<Case> cases;
  for (const char* name : kRoughShapes) {
    const std::string text(name);
    const bool jitter = text.find("Flicker") != std::string::npos || text.find("Tear") != std::string::npos;
    const bool dents = text.find("Numb") != std::string::npos || text.find("Worm") != std::string::npos;
    const char* size = jitter ? "Amplitude" : dents ? "depth" : "amplitude";
    // A negative depth is computed with; negative amplitudes lie outside the domain.
    if (!dents) {
      cases.push_back({WithInt(name, size, -5), WithInt(name, size, 0)});
      cases.push_back({WithInt(name, size, INT32_MIN), WithInt(name, size, 0)});
    }
    if (!jitter) {
      cases.push_back({WithRate(name, -20), WithRate(name, 0)});
      cases.push_back({WithRate(name, 250), WithRate(name, 100)});
      cases.push_back({WithRate(name, 1e30), WithRate(name, 100)});
      // A NaN rate is no rate: the shape's own default stands.
      cases.push_back({WithRate(name, std::numeric_limits<double>::quiet_NaN()), CCommandValue(name)});
    }
  }
  for (const Case& c : cases) {
    for (const bool tail : {false, true}) {
      const std::optional<CRegion> held = GenerateOutline(c.shape, {.tail = tail});
      ASSERT_TRUE(held.has_value()) << c.shape.ToText();
      EXPECT_EQ(*held, *GenerateOutline(c.same, {.tail = tail})) << c.shape.ToText() << " tail " << tail;
    }
  }
  // Sizes far beyond any canvas still give an outline, without overflow.
  for (const char* name : kRoughShapes) {
    for (const char* size : {"Amplitude", "depth", "amplitude"}) {
      EXPECT_TRUE(GenerateOutline(WithInt(name, size, INT32_MAX), {.tail = true}).has_value()) << name << size;
    }
  }
}

// The spread of a dent is 2·depth + 1 whatever its sign, and no size is capped.
TEST(BalloonRoughOutlineTest, DentsComputeWithAnyDepthAndNoSizeIsCapped) {
  for (const char* name : {"FlickerEllipse", "TearRect"}) {
    EXPECT_NE(*GenerateOutline(WithInt(name, "Amplitude", 1 << 22), {}),
              *GenerateOutline(WithInt(name, "Amplitude", 1 << 20), {}))
        << name;
  }
  for (const char* name : {"NoiseEllipse", "HNoiseRect", "ShockEllipse", "VShockRect"}) {
    EXPECT_NE(*GenerateOutline(WithInt(name, "amplitude", 1 << 22), {}),
              *GenerateOutline(WithInt(name, "amplitude", 1 << 20), {}))
        << name;
  }
  for (const char* name : {"NumbEllipse", "NumbRect", "WormEllipse", "WormRect"}) {
    const CRegion flat = *GenerateOutline(WithInt(name, "depth", 0), {});
    // -3 spreads dents over 0 to 4, as 2 does.
    EXPECT_NE(*GenerateOutline(WithInt(name, "depth", -3), {}), flat) << name;
    EXPECT_EQ(*GenerateOutline(WithInt(name, "depth", -3), {}), *GenerateOutline(WithInt(name, "depth", 2), {}))
        << name;
    // A depth beyond 2^20 dents by more than 2^21.
    EXPECT_NE(*GenerateOutline(WithInt(name, "depth", 1 << 22), {}), *GenerateOutline(WithInt(name, "depth", 1 << 20), {}))
        << name;
  }
}

TEST(BalloonRoughOutlineTest, ARateOrSizeOfTheWrongKindIsASyntaxError) {
  for (const char* name : {"NumbRect", "NoiseEllipse", "ExactShockRect"}) {
    CCommandValue shape(name);
    shape.AddParam("rate", std::string("often"));
    ExpectSyntaxError([&] { GenerateOutline(shape, {}); }, 20596);
  }
  CCommandValue flicker("FlickerRect");
  flicker.AddParam("Amplitude", std::string("wide"));
  ExpectSyntaxError([&] { GenerateOutline(flicker, {}); }, 20596);
}

TEST(BalloonRoughOutlineTest, BoxesWithoutRoomGiveNoOrALittleOutline) {
  for (const char* name : kRoughShapes) {
    for (const int32_t side : {0, -40, -70}) {
      CMersenneTwister random;
      random.Seed(3);
      const CCommandValue shape(name);
      CBalloonOutline outline(shape, random, {18, 18, true, 45, 18});
      CBalloonShapeTable::Get().GeneratorOf(BalloonShapeCodeFromName(name))(outline, 36, 36, side, side, 2);
      const std::optional<CRegion> region = outline.TakeOutline();
      EXPECT_TRUE(!region.has_value() || region->GetBounds().right < 200) << name << " side " << side;
    }
  }
}

TEST(BalloonRoughOutlineTest, JitterMovesEveryPointByUpToTwiceTheAmplitude) {
  // The flicker: 32 points on the ellipse, then x and y of each point jittered in turn.
  const OutlineBalloon balloon{.seed = 11};
  const BalloonBox box = balloon.Box();
  Draws draws(11);
  std::vector<CIntPoint> ring;
  for (int32_t i = 0; i < 32; ++i) {
    const double theta = i * M_PI / 16;
    ring.push_back({TruncToInt(box.x + box.w / 2 + box.w / 2 * std::cos(theta)),
                    TruncToInt(box.y + box.h / 2 + box.h / 2 * std::sin(theta))});
  }
  for (CIntPoint& p : ring) {
    p.x += draws.Below(13) - 6;
    p.y += draws.Below(13) - 6;
  }
  EXPECT_EQ(*GenerateOutline(WithInt("FlickerEllipse", "Amplitude", 3), balloon), CRegion::FromPolygon(ring));

  // Without amplitude the rectangles are their box; with it every edge
  // point lies within 2A of the box's edge, inside it.
  for (const char* name : {"FlickerRect", "TearRect"}) {
    EXPECT_EQ(*GenerateOutline(WithInt(name, "Amplitude", 0), balloon), CRegion::FromRect(box.Rect())) << name;
    const CRegion rough = *GenerateOutline(WithInt(name, "Amplitude", 5), balloon);
    EXPECT_TRUE(box.Rect().Contains(rough.GetBounds())) << name;
    CRegion core = CRegion::FromRect(box.Inset(21));
    core.Combine(rough, RegionCombine::kDiff);
    EXPECT_TRUE(core.IsEmpty()) << name << ": the box inset by 2A lies inside";
  }
}

TEST(BalloonRoughOutlineTest, DentsPressARateOfPointsInward) {
  const OutlineBalloon balloon{.seed = 4};
  const BalloonBox box = balloon.Box();
  const int32_t d = DiagonalOf(box);
  EXPECT_EQ(*GenerateOutline(WithRate("NumbEllipse", 0), balloon), PlainRing(box, d));

  // Every point dented by 0 to 2·depth: a dent draw and a depth draw per point.
  CCommandValue numb = WithRate("NumbEllipse", 100);
  numb.AddParam("depth", 5);
  Draws draws(4);
  const CRegion expected = Ring(d, [&](int32_t, double c, double s) {
    draws.Below(10000);
    const int32_t e = draws.Below(11);
    return CIntPoint{TruncToInt(box.w / 2 + c * (box.w / 2 - e) + box.x), TruncToInt(box.h / 2 + s * (box.h / 2 - e) + box.y)};
  });
  EXPECT_EQ(*GenerateOutline(numb, balloon), expected);

  // A dented rectangle stays inside its box and keeps all but the dents' band.
  for (const char* name : {"NumbRect", "WormRect"}) {
    CCommandValue shape = WithRate(name, 100);
    shape.AddParam("depth", 6);
    const CRegion dented = *GenerateOutline(shape, balloon);
    EXPECT_TRUE(box.Rect().Contains(dented.GetBounds())) << name;
    for (const CIntPoint p : {CIntPoint{box.x + 13, box.y + 13}, CIntPoint{box.x + box.w - 14, box.y + box.h - 14}}) {
      EXPECT_TRUE(dented.Contains(p.x, p.y)) << name;
    }
    EXPECT_LT(dented.CountPixels(), CRegion::FromRect(box.Rect()).CountPixels() - box.w) << name;
  }
}

TEST(BalloonRoughOutlineTest, NoiseBurstsGrowToTheirMiddleAndAlternate) {
  const OutlineBalloon balloon{.seed = 21};
  const BalloonBox box = balloon.Box();
  const int32_t d = DiagonalOf(box);
  // "rate" 0 has no bursts: the plain ring of D / 2 points.
  for (const char* name : {"NoiseEllipse", "HNoiseEllipse", "VNoiseEllipse"}) {
    EXPECT_EQ(*GenerateOutline(WithRate(name, 0), balloon), PlainRing(box, d / 2)) << name;
  }
  EXPECT_EQ(*GenerateOutline(WithRate("ExactNoiseEllipse", 0), balloon), PlainRing(box, d));

  // "rate" 100: bursts follow each other, each a start draw and 8 spikes of
  // up to sin(kπ/8)·A, outward for even k and inward for odd k.
  for (const bool exact : {false, true}) {
    const int32_t n = exact ? d : d / 2;
    const int32_t a = 8 * 5;
    CCommandValue shape = WithRate(exact ? "ExactNoiseEllipse" : "NoiseEllipse", 100);
    shape.AddParam("amplitude", 5);
    Draws draws(21);
    const CRegion expected = Ring(n, [&](int32_t m, double c, double s) {
      const int32_t k = m % 8;
      if (k == 0) {
        EXPECT_LT(draws.Below(10000), 10000);
      }
      const int32_t v = draws.Below(TruncToInt(std::sin(k * M_PI / 8) * a) + 1);
      const double spike = k % 2 == 0 ? v : exact ? -v / 2.0 : -v;
      return CIntPoint{TruncToInt((d + spike) * c * (box.w / 2) / d + box.CenterX()),
                       TruncToInt((d + spike) * s * (box.h / 2) / d + box.CenterY())};
    });
    EXPECT_EQ(*GenerateOutline(shape, balloon), expected) << "exact " << exact;
  }
}

// The polygon of a rectangle's corners, unroughened.
CRegion Straight(const CIntRect& r) {
  return CRegion::FromPolygon(std::vector<CIntPoint>{{r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}});
}

TEST(BalloonRoughOutlineTest, NoiseRectanglesRoughenOnlyTheMiddleOfTwoSides) {
  const OutlineBalloon balloon{.seed = 2};
  const BalloonBox box = balloon.Box();
  // Without bursts the sides are straight: the box inset by the amplitude.
  for (const char* name : {"HNoiseRect", "VNoiseRect", "ExactNoiseRect"}) {
    EXPECT_EQ(*GenerateOutline(WithRate(name, 0), balloon), Straight(box.Inset(name[0] == 'E' ? 12 : 8))) << name;
  }
  struct Case {
    const char* name;
    bool vertical;
  };
  for (const Case c : {Case{"HNoiseRect", true}, Case{"ExactNoiseRect", true}, Case{"VNoiseRect", false}}) {
    CCommandValue shape = WithRate(c.name, 100);
    shape.AddParam("amplitude", 10);
    const CRegion rough = *GenerateOutline(shape, balloon);
    const CIntRect inner = box.Inset(10);
    const CIntRect calm = Straight(inner).GetBounds();
    const CIntRect bounds = rough.GetBounds();
    // Spikes reach out on both rough sides; the other two run from corner to corner.
    if (c.vertical) {
      EXPECT_EQ(bounds.top, calm.top) << c.name;
      EXPECT_EQ(bounds.bottom, calm.bottom) << c.name;
      EXPECT_LT(bounds.left, calm.left - 4) << c.name;
      EXPECT_GT(bounds.right, calm.right + 4) << c.name;
    } else {
      EXPECT_EQ(bounds.left, calm.left) << c.name;
      EXPECT_EQ(bounds.right, calm.right) << c.name;
      EXPECT_LT(bounds.top, calm.top - 4) << c.name;
      EXPECT_GT(bounds.bottom, calm.bottom + 4) << c.name;
    }
    // The first two and last two stations of a side stay where they are.
    for (const CIntPoint p : {CIntPoint{inner.left + 1, inner.top + 1}, CIntPoint{inner.right - 2, inner.bottom - 2}}) {
      EXPECT_TRUE(rough.Contains(p.x, p.y)) << c.name;
    }
    EXPECT_FALSE(rough.Contains(inner.left - 1, inner.top - 1)) << c.name;
  }
}

TEST(BalloonRoughOutlineTest, ShocksZigzagEvenWithoutBursts) {
  const OutlineBalloon balloon{.seed = 5};
  const BalloonBox box = balloon.Box();
  const int32_t d = DiagonalOf(box);
  // "rate" 0: each point a burst draw that never starts one and a zigzag draw.
  Draws draws(5);
  const CRegion expected = Ring(d / 2, [&](int32_t m, double c, double s) {
    draws.Below(10000);  // never below the chance of 0
    const int32_t t = draws.Below(6);
    return CIntPoint{TruncToInt(box.CenterX() + box.w / 2 * c + (m % 2 == 0 ? t : -t)),
                     TruncToInt(box.CenterY() + box.h / 2 * s)};
  });
  EXPECT_EQ(*GenerateOutline(WithRate("HShockEllipse", 0), balloon), expected);
  EXPECT_NE(*GenerateOutline(WithRate("ShockEllipse", 0), balloon), PlainRing(box, d / 2));

  // The rectangles zigzag by at most 3 (H) and 11 (V) beside their inner box.
  struct Case {
    const char* name;
    int32_t reach;
    bool vertical;
  };
  for (const Case c : {Case{"HShockRect", 3, true}, Case{"VShockRect", 11, false}, Case{"ExactShockRect", 7, true}}) {
    const CIntRect calm = Straight(box.Inset(12)).GetBounds();
    const CIntRect bounds = GenerateOutline(WithRate(c.name, 0), balloon)->GetBounds();
    const int32_t out = c.vertical ? std::max(calm.left - bounds.left, bounds.right - calm.right)
                                   : std::max(calm.top - bounds.top, bounds.bottom - calm.bottom);
    EXPECT_GT(out, 0) << c.name;
    EXPECT_LE(out, c.reach) << c.name;
    const CIntRect bursty = GenerateOutline(WithRate(c.name, 100), balloon)->GetBounds();
    EXPECT_TRUE(c.vertical ? bursty.left < bounds.left : bursty.top < bounds.top) << c.name;
  }
}

TEST(BalloonRoughOutlineTest, TheRoughShapesWithTheirTails) {
  CImage32 sheet;
  test::DrawOutlineSheet(kRoughShapes, sheet);
  test::CheckGoldenPicture(sheet, std::string(test::GoldenDir()) + "/balloon_outlines_rough.png", {.strayPixels = 40});
}

}  // namespace
}  // namespace kvq
