/*
 * Builds the wave-edged balloon outlines, with their thought and drop forms, and checks them by
 * comparing whole regions or their bounds. The GenerateWave overloads hand a shape and its balloon
 * settings to the shared probe, so a test varies one setting, such as seed, angle or tension, and
 * holds the rest equal. The last test also calls the generators straight from the shape table, to
 * give them a box of no size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "foundation/mersenne_twister.h"
#include "script/values/command_value.h"
#include "tests/support/balloon_outline_probe.h"
#include "tests/support/region_print.h"
#include "text/balloon_outline_generators.h"
#include "text/balloon_shape_table.h"

namespace kvq {
namespace {

using WaveBalloon = test::OutlineBalloon;

std::optional<CRegion> GenerateWave(const CCommandValue& shape, const WaveBalloon& b) {
  return b.Outline(shape);
}

std::optional<CRegion> GenerateWave(const char* name, const WaveBalloon& b) {
  // A bare name carries no parameters, so the generator falls back on its own tension.
  return GenerateWave(CCommandValue(name), b);
}

CCommandValue WithTension(const char* name, int32_t tension) {
  CCommandValue shape(name);
  shape.AddParam("tension", tension);
  return shape;
}

constexpr const char* kWaves[] = {"Dumpling",    "Clay",        "Potato",      "ThinkDumpling", "ThinkPotato",
                                  "ThinkClay",   "DropEllipse", "DropDumpling", "DropPotato",   "DropClay"};

TEST(BalloonWaveOutlineTest, EveryWaveIsBuiltAndItsSeedRepeatsIt) {
  for (const char* name : kWaves) {
    for (const bool tail : {false, true}) {
      const WaveBalloon b{.tail = tail, .angle = 200};
      const std::optional<CRegion> first = GenerateWave(name, b);
      ASSERT_TRUE(first.has_value()) << name;
      EXPECT_FALSE(first->IsEmpty()) << name;
      // The second call builds the outline afresh from equal settings, so equality rules out state
      // carried over from the first.
      EXPECT_EQ(*first, *GenerateWave(name, b)) << name << " tail " << tail;
    }
  }
}

TEST(BalloonWaveOutlineTest, DrawnWavesChangeWithTheSeedAndDropsDoNot) {
  for (const char* name : {"Dumpling", "Clay", "Potato", "ThinkDumpling", "ThinkPotato", "ThinkClay"}) {
    EXPECT_NE(*GenerateWave(name, {.seed = 1}), *GenerateWave(name, {.seed = 2})) << name;
  }
  // The tail is on here so that the grown tip, and not just the ring, is shown to ignore the seed.
  for (const char* name : {"DropEllipse", "DropDumpling", "DropPotato", "DropClay"}) {
    EXPECT_EQ(*GenerateWave(name, {.tail = true, .seed = 1}), *GenerateWave(name, {.tail = true, .seed = 2})) << name;
  }
}

TEST(BalloonWaveOutlineTest, DumplingWithoutTensionIsThePlainRing) {
  // On a box of even sides the dumpling's real centre is the drop's integer one.
  EXPECT_EQ(*GenerateWave(WithTension("Dumpling", 0), {.seed = 3}), *GenerateWave("DropEllipse", {}));
  // Without this counterpart the equality above could also hold if the tension parameter were
  // ignored.
  EXPECT_NE(*GenerateWave(WithTension("Dumpling", 30), {.seed = 3}), *GenerateWave("DropEllipse", {}));
}

TEST(BalloonWaveOutlineTest, DropsGrowTheirTipTowardsTheTail) {
  for (const char* name : {"DropEllipse", "DropDumpling", "DropPotato", "DropClay"}) {
    // Angle 0 points right and 90 up; y grows downwards, so a higher tip means a smaller top.
    const CIntRect plain = GenerateWave(name, {.angle = 0})->GetBounds();
    const CIntRect right = GenerateWave(name, {.tail = true, .angle = 0})->GetBounds();
    const CIntRect up = GenerateWave(name, {.tail = true, .angle = 90})->GetBounds();
    EXPECT_GT(right.right, plain.right + 20) << name;
    // A tip to the right must leave the upper extent alone.
    EXPECT_EQ(right.top, plain.top) << name;
    EXPECT_LT(up.top, plain.top - 10) << name;
  }
}

TEST(BalloonWaveOutlineTest, PotatoesTurnWithTheTailAndThoughtsAddBubbles) {
  // Both balloons share a seed, so only the angle can account for the difference.
  EXPECT_NE(*GenerateWave("Potato", {.tail = true, .angle = 0}), *GenerateWave("Potato", {.tail = true, .angle = 60}));
  for (const char* name : {"ThinkDumpling", "ThinkPotato", "ThinkClay"}) {
    const CIntRect plain = GenerateWave(name, {.angle = 0})->GetBounds();
    const CIntRect tailed = GenerateWave(name, {.tail = true, .angle = 0})->GetBounds();
    EXPECT_GT(tailed.right, plain.right + 8) << name;
  }
}

TEST(BalloonWaveOutlineTest, TensionsAndBoxesOutsideTheFormulasDomainsAreHeld) {
  for (const int32_t tension : {INT32_MAX, INT32_MIN, -40}) {
    for (const char* name : {"Dumpling", "Clay", "Potato"}) {
      const std::optional<CRegion> outline = GenerateWave(WithTension(name, tension), {.tail = true});
      EXPECT_TRUE(outline.has_value()) << name << " tension " << tension;
    }
  }
  // No cap: a tension beyond 2^16 swings further.
  for (const char* name : {"Dumpling", "Clay", "Potato"}) {
    // If tension were clamped at 65536, 70000 would give the same region and this would fail.
    EXPECT_NE(*GenerateWave(WithTension(name, 70000), {}), *GenerateWave(WithTension(name, 65536), {})) << name;
  }
  // A box of nothing has no diagonal to measure the ring against.
  for (const char* name : kWaves) {
    // Each shape gets a newly seeded generator, so its result does not depend on the draws of the
    // shapes before it.
    CMersenneTwister random;
    random.Seed(1);
    const CCommandValue shape(name);
    CBalloonOutline outline(shape, random, {18, 18, true, 45, 18});
    CBalloonShapeTable::Get().GeneratorOf(BalloonShapeCodeFromName(name))(outline, 36, 36, 0, 0, 2);
    const std::optional<CRegion> region = outline.TakeOutline();
    // Having no outline is acceptable; one that exists must end left of 200, which catches
    // coordinates blown up by a division by zero.
    EXPECT_TRUE(!region.has_value() || region->GetBounds().right < 200) << name;
  }
}

}  // namespace
}  // namespace kvq
