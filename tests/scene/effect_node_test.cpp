/*
 * Runs the effect nodes through whole frames, and some of their renderers on their own, and checks
 * pixels, clocks, particle lists and errors. A node takes an effect value and a size, makes its
 * renderer when it is started and passes the frame times on to it while it is visible. Particle
 * effects draw their places from rand(), so the tests seed it before the effect is started.
 * Effects with pictures load them from a temporary game folder that the fixture fills; tests of
 * names and pure filters do without it. Besides normal drawing, the cases cover zero and negative
 * sizes, lists too large for memory and missing pictures.
 */
#include "scene/effect_node.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/runtime_random.h"
#include "graphics/image32.h"
#include "platform/system_info.h"
#include "scene/color_node.h"
#include "scene/particle_effects.h"
#include "scene/screen_effects.h"
#include "scene/weather_effects.h"
#include "script/values/command_value.h"
#include "tests/support/effect_pictures.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

// Given to srand before an effect starts, so that a failing run can be repeated; the traces print
// it.
constexpr uint32_t kSeed = 20261217u;

// Takes in the pixels row by row, with an xor and then a multiplication that wraps around in 64
// bits. The order counts, so a pixel that merely moves changes the sum as well. The sums are
// compared within one run and not with stored values.
uint64_t Checksum(const CImage32& picture) {
  uint64_t hash = 1469598103934665603ull;
  for (int32_t y = 0; y < picture.GetHeight(); ++y) {
    for (int32_t x = 0; x < picture.GetWidth(); ++x) {
      hash = (hash ^ picture.GetPixel(x, y)) * 1099511628211ull;
    }
  }
  return hash;
}

// The z of 10 puts the effect above the colour boxes at 0, which the filters need, as they rewrite
// what has been drawn beneath them.
std::unique_ptr<CEffectNode> Effect(const CCommandValue& effect, int32_t width = 100, int32_t height = 100,
                                    double x = 0, double y = 0) {
  return std::make_unique<CEffectNode>(x, y, 10, width, height, effect, "");
}

std::unique_ptr<CEffectNode> Effect(const std::string& name, int32_t width = 100, int32_t height = 100) {
  return Effect(CCommandValue(name), width, height);
}

template <typename Renderer>
Renderer& RendererOf(CEffectNode& node) {
  // The renderer exists from the node's start until Finalize, so this is called after the node has
  // joined a scene or been started. The cast also proves that the name led to the right renderer
  // class.
  auto* renderer = dynamic_cast<Renderer*>(node.GetRenderer());
  EXPECT_NE(renderer, nullptr);
  return *renderer;
}

class EffectNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The pictures must be in the folder before a node starts, because that is when effects look
    // for them.
    test::WriteEffectPictures(m_folder);
    srand(kSeed);
  }

  CTempGameFolder m_folder;
};

TEST(EffectKindTest, WholeCaseSensitiveNames) {
  // The whole name has to match: a small first letter or a trailing blank gives kEffectUnknown.
  // The empty name has its own kind, kEffectNoName, although starting a node with it fails in the
  // same way.
  const std::pair<const char*, EffectKind> cases[] = {
      {"Snow", kEffectSnow},         {"SlowSnow", kEffectSlowSnow},       {"Rain", kEffectRain},
      {"LookUpRain", kEffectLookUpRain}, {"Bubble", kEffectBubble},      {"Fall", kEffectFall},
      {"FloatBubble", kEffectFloatBubble}, {"SwarmBubble", kEffectSwarmBubble}, {"Landscape", kEffectLandscape},
      {"Tunnel", kEffectTunnel},     {"Sphere", kEffectSphere},           {"TVRaster", kEffectTVRaster},
      {"Posterization", kEffectPosterization}, {"Negative", kEffectNegative}, {"Monochrome", kEffectMonochrome},
      {"LightNoise", kEffectLightNoise}, {"DarkNoise", kEffectDarkNoise}, {"snow", kEffectUnknown},
      {"Snow ", kEffectUnknown},     {"", kEffectNoName},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(EffectKindFromName(name), kind) << name;
}

TEST(EffectNodeStartTest, UnknownNameIsAnInternalError) {
  for (const char* name : {"snow", ""}) {
    // Constructing with a bad name is accepted; the error comes when the node starts.
    CEffectNode node(0, 0, 0, 100, 100, CCommandValue(name), "");
    ExpectInternalError([&] { node.Start(); }, 20047, 183);
  }
}

// The box of a name no effect has says which names there are and, of a near miss, the one meant.
TEST(EffectNodeStartTest, UnknownNameIsToldWithTheNamesThereAre) {
  // A suggestion follows a name that differs in case or is the beginning of a real one. The empty
  // name resembles none and gets the list alone.
  const std::pair<const char*, const char*> cases[] = {
      {"snow", "\"snow\" is no effect: one of the 17 effect names (Snow, Rain, Tunnel, ...) (did you mean Snow?)"},
      {"Float", "\"Float\" is no effect: one of the 17 effect names (Snow, Rain, Tunnel, ...) (did you mean "
                "FloatBubble?)"},
      {"", "\"\" is no effect: one of the 17 effect names (Snow, Rain, Tunnel, ...)"},
  };
  for (const auto& [name, detail] : cases) {
    CRecordedMessageBoxes boxes;
    CEffectNode node(0, 0, 0, 100, 100, CCommandValue(name), "");
    EXPECT_THROW(node.Start(), CException_Internal);
    // The failed start shows exactly one box and then throws.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << name;
    EXPECT_EQ(boxes.GetBoxes()[0].detail, detail);
  }
}

// What each filter leaves of a pixel drawn under it.
struct FilterCase {
  // row0 to row2 are what is expected on the target's rows 33, 34 and 35. As 33 divides by 3, a
  // pattern of three rows begins there.
  const char* effect;
  uint32_t below;
  uint32_t row0, row1, row2;
};

TEST(EffectNodeFilterTest, FiltersRewriteWhatLiesBelow) {
  // The grey sums are cut, not rounded: green gives 255 x 28 / 256 = 27 = 0x1B, blue 150 = 0x96
  // and red 76 = 0x4C. Posterization puts a channel in the middle of its step of 0x40, so 0x3F
  // becomes 0x20 and 0x7F becomes 0x60, and it keeps alpha. Negative takes each colour from 255
  // and sets alpha to 0.
  const FilterCase cases[] = {
      // Grey = (77 R + 28 G + 151 B) / 256, alpha 0.
      {"Monochrome", 0xFF00FF00u, 0x001B1B1Bu, 0x001B1B1Bu, 0x001B1B1Bu},
      {"Monochrome", 0xFF0000FFu, 0x00969696u, 0x00969696u, 0x00969696u},
      {"Monochrome", 0xFFFF0000u, 0x004C4C4Cu, 0x004C4C4Cu, 0x004C4C4Cu},
      {"Monochrome", 0xFFFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu},
      {"Posterization", 0xFF3F7FBFu, 0xFF2060A0u, 0xFF2060A0u, 0xFF2060A0u},
      {"Negative", 0xFF00FF10u, 0x00FF00EFu, 0x00FF00EFu, 0x00FF00EFu},
      {"TVRaster", 0xFFFFFFFFu, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
  };
  for (const FilterCase& c : cases) {
    CSceneFrameDriver driver;
    driver.AddObject("below", std::make_unique<CColorNode>(0, 0, 0, 800, 600, c.below, kBlendNormal));
    // Placed at row 31, so the stripes follow the target's rows, not the node's.
    driver.AddObject("fx", Effect(CCommandValue(c.effect), 50, 9, 20, 31));
    driver.RunFrame();
    CImage32& picture = driver.GetPicture();
    // Rows counted from the node's top would make row 33 its third row, and the raster would be
    // blue there instead of red.
    EXPECT_EQ(picture.GetPixel(25, 33), c.row0) << c.effect;
    EXPECT_EQ(picture.GetPixel(25, 34), c.row1) << c.effect;
    // The area covers x from 20 to 69 and y from 31 to 39, so this reads its last column; 70 and
    // row 40 lie just outside.
    EXPECT_EQ(picture.GetPixel(69, 35), c.row2) << c.effect;
    EXPECT_EQ(picture.GetPixel(70, 33), c.below) << c.effect << " right of the area";
    EXPECT_EQ(picture.GetPixel(25, 40), c.below) << c.effect << " below the area";
    // A filter has no clock, so once it is drawn it must not keep asking for frames.
    EXPECT_FALSE(driver.Root().FindChildByPath("fx")->NeedsRedraw()) << c.effect;
  }
}

TEST_F(EffectNodeTest, NoiseTilesCoverTheAreaAndChangeEvery100Ms) {
  struct Case {
    const char* effect;
    double alpha;
    uint32_t below;
    uint32_t at0, at100;
  };
  // The light noise adds 0x08 to black and, 100 ms later, 0x10; the dark one takes the same
  // amounts from 0x40, giving 0x38 and 0x30. At opacity 0.5 the sums come out just under the half,
  // 3 and 7 instead of 4 and 8.
  const Case cases[] = {
      {"LightNoise", 1.0, 0xFF000000u, 0xFF080808u, 0xFF101010u},
      {"LightNoise", 0.5, 0xFF000000u, 0xFF030303u, 0xFF070707u},
      {"DarkNoise", 1.0, 0xFF404040u, 0xFF383838u, 0xFF303030u},
  };
  for (const Case& c : cases) {
    CSceneFrameDriver driver;
    driver.AddObject("below", std::make_unique<CColorNode>(0, 0, 0, 800, 600, c.below, kBlendNormal));
    CEffectNode& fx = driver.AddObject("fx", Effect("LightNoise", 64, 64));
    if (std::string(c.effect) == "DarkNoise") {
      // For the dark case the light node leaves and a frame repaints its place, so the dark noise
      // works on the plain background. The choice below takes fx just where it is still in the
      // scene.
      driver.Root().RemoveByPath("fx");
      driver.RunFrame();
    }
    CEffectNode& node = std::string(c.effect) == "DarkNoise" ? driver.AddObject("dark", Effect("DarkNoise", 64, 64))
                                                              : fx;
    node.SetAlpha(c.alpha);
    driver.RunFrame();
    // The four corners of the 64 x 64 area show that the tiles reach its edges; column 64 is the
    // first one outside.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
      EXPECT_EQ(driver.GetPicture().GetPixel(x, y), c.at0) << c.effect << " " << c.alpha << " at " << x << "," << y;
    }
    EXPECT_EQ(driver.GetPicture().GetPixel(64, 10), c.below) << c.effect;
    driver.RunFrame(100);
    EXPECT_EQ(driver.GetPicture().GetPixel(30, 30), c.at100) << c.effect << " " << c.alpha;
  }
}

TEST_F(EffectNodeTest, HiddenEffectStandsStillAndRestartsAfterFinalize) {
  CSceneFrameDriver driver;
  CEffectNode& node = driver.AddObject("fx", Effect("Tunnel", 200, 200));
  driver.RunFrame(250);
  auto& tunnel = RendererOf<CTunnelEffect>(node);
  EXPECT_EQ(tunnel.GetElapsed(), 250u);
  node.SetVisible(false, true);
  // The 300 ms spent hidden are lost, not made up for later: after showing, 50 more bring the
  // clock from 250 to 300.
  driver.RunFrame(300);
  EXPECT_EQ(tunnel.GetElapsed(), 250u);
  node.Show();
  driver.RunFrame(50);
  EXPECT_EQ(tunnel.GetElapsed(), 300u);
  // Finalize gives up the renderer together with its clock, so the next start makes a new one at
  // 0.
  node.Finalize();
  EXPECT_EQ(node.GetRenderer(), nullptr);
  node.Start();
  EXPECT_EQ(RendererOf<CTunnelEffect>(node).GetElapsed(), 0u);
}

TEST_F(EffectNodeTest, CloneStartsWithoutRendererAndMakesItsOwn) {
  CSceneFrameDriver driver;
  CEffectNode& node = driver.AddObject("fx", Effect("LightNoise", 64, 32));
  driver.RunFrame(300);
  std::unique_ptr<CNodeBase> clone = node.Clone();
  auto& copy = static_cast<CEffectNode&>(*clone);
  // The clone takes over the effect and the size, but not the renderer or its 300 ms.
  EXPECT_EQ(copy.GetRenderer(), nullptr);
  EXPECT_EQ(copy.GetKind(), kNodeKindEffect);
  EXPECT_EQ(copy.GetDrawRect(), (CIntRect{0, 0, 64, 32}));
  // Hands the clone over as its real type, since Clone returns a pointer to the base class. After
  // release() the scene is the owner, and joining it starts the node.
  CEffectNode& started = driver.AddObject("copy", std::unique_ptr<CEffectNode>(static_cast<CEffectNode*>(clone.release())));
  EXPECT_EQ(started.GetEffectKind(), kEffectLightNoise);
  EXPECT_EQ(RendererOf<CNoiseEffect>(started).GetElapsed(), 0u);
}

TEST_F(EffectNodeTest, HitsFollowTheAreaAndTheHitMode) {
  CSceneFrameDriver driver;
  CEffectNode& node = driver.AddObject("fx", Effect(CCommandValue("Negative"), 100, 50, 200, 100));
  driver.RunFrame();
  // The area runs from (200, 100) to (299, 149), both included; x = 300 is already outside.
  EXPECT_EQ(driver.HitNameAt(201, 101), "fx");
  EXPECT_EQ(driver.HitNameAt(299, 149), "fx");
  EXPECT_EQ(driver.HitNameAt(300, 149), "");
  node.SetHitMode(kHitEllipse);
  // The ellipse lies inside the same rectangle, so its corners miss while the centre at (250, 125)
  // still hits.
  EXPECT_EQ(driver.HitNameAt(201, 101), "");
  EXPECT_EQ(driver.HitNameAt(250, 125), "fx");
  node.SetHitMode(kHitNone);
  EXPECT_EQ(driver.HitNameAt(250, 125), "");
}

TEST_F(EffectNodeTest, SteppedEffectsSpendWholeSteps) {
  srand(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  CSnowEffect snow(800, 600);
  snow.Init();
  ASSERT_EQ(snow.GetParticles().size(), 128u);
  const CFlake before = snow.GetParticles()[0];
  // The snow moves in whole steps of 16 ms: 15 are saved without a move, and one more completes a
  // step and empties the clock. Exactly 16 is enough here.
  snow.Update(15);
  EXPECT_EQ(snow.GetClock(), 15u);
  EXPECT_EQ(snow.GetParticles()[0].y, before.y);
  snow.Update(1);
  EXPECT_EQ(snow.GetClock(), 0u);
  EXPECT_EQ(snow.GetParticles()[0].y, before.y + before.vy);
  EXPECT_EQ(snow.GetParticles()[0].x, before.x + before.vx);

  CSlowSnowEffect slow(800, 600);
  slow.Init();
  const CFlake first = slow.GetParticles()[0];
  slow.Update(25);
  // The slow snow has steps of 10 ms, so 25 give two steps and leave 5.
  EXPECT_EQ(slow.GetClock(), 5u);
  EXPECT_EQ(slow.GetParticles()[0].y, first.y + 2 * first.vy);
}

TEST_F(EffectNodeTest, ParticlesAreReplacedWhereTheirCourseEnds) {
  srand(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  CSnowEffect snow(200, 100);
  snow.Init();
  CBubbleEffect bubbles(200, 100);
  bubbles.Init();
  CFloatBubbleEffect floating(200, 100);
  floating.Init();
  // 2000 steps of 16 ms are 32 seconds, long enough for particles to run their course in an area
  // 100 high.
  for (int step = 0; step < 2000; ++step) {
    snow.Update(16);
    bubbles.Update(16);
    floating.Update(16);
    // Positions are in 1/256 pixel, so the shift gives whole pixels. 150 is the area's height plus
    // 50: a flake has to be replaced before it sinks further.
    for (const CFlake& flake : snow.GetParticles()) ASSERT_LT(flake.y >> 8, 150) << "step " << step;
    for (const CBubble& bubble : bubbles.GetParticles()) {
      // Bubbles rise, so their limit is above the area, at -100 pixels.
      ASSERT_GE(bubble.y, -100 * 256) << "step " << step;
      ASSERT_GE(bubble.size, 0);
    }
    for (const CFloatingBubble& bubble : floating.GetParticles()) ASSERT_GE(bubble.y, -100 * 256);
  }
  // A bubble placed anew starts at rest 100 pixels below the area; its frames keep running.
  bool sawReplaced = false;
  // 200 lies well below the area's bottom edge at 100 and well short of the 900 at which a bubble
  // returns, so one that has just come back passes it clearly.
  for (const CFloatingBubble& bubble : floating.GetParticles()) sawReplaced |= bubble.y > 200 * 256;
  EXPECT_TRUE(sawReplaced) << "a floating bubble comes back 900 pixels down";
}

TEST_F(EffectNodeTest, LookUpRainStartsThirtyOneStepsOut) {
  srand(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  CLookUpRainEffect rain(2000, 2000);
  rain.Init();
  EXPECT_EQ(rain.GetClock(), 4u);
  ASSERT_EQ(rain.GetStreaks().size(), 400u);
  for (const CRainStreak& streak : rain.GetStreaks()) {
    // Streaks start in the middle of the area, 1000 pixels in each direction, and fly outwards.
    // Init has already moved them 31 steps, so the first frame shows them spread out and not in
    // one point.
    EXPECT_EQ(streak.x, 1000 * 256 + 31 * streak.vx);
    EXPECT_EQ(streak.y, 1000 * 256 + 31 * streak.vy);
  }
}

TEST_F(EffectNodeTest, RainPeriodsFollowTheSpeed) {
  srand(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  CRainEffect rain(800, 600);
  rain.Init();
  ASSERT_EQ(rain.GetDrops().size(), 150u);
  for (const CRainDrop& drop : rain.GetDrops()) {
    EXPECT_GE(drop.v, 10);
    EXPECT_LE(drop.v, 120);
    // The period is the time for the whole fall: the height plus the drop's length of 10 v plus
    // 100, covered at v pixels per 16 ms. A drop starts above the area by its length and 50 more.
    EXPECT_EQ(drop.period, uint32_t((600 + 10 * drop.v + 100) * 16 / drop.v));
    EXPECT_LT(drop.time, drop.period);
    EXPECT_EQ(drop.y0, -10 * drop.v - 50);
  }
  // The two ends worked out: 800 x 16 / 10 = 1280 ms for the slowest drop, and 1900 x 16 / 120 =
  // 253.3, cut to 253, for the fastest.
  EXPECT_EQ((600 + 10 * 10 + 100) * 16 / 10, 1280);
  EXPECT_EQ((600 + 10 * 120 + 100) * 16 / 120, 253);
  // 5000 ms is longer than the longest period of 1280, so each drop has to wrap around, and more
  // than once.
  rain.Update(5000);
  rain.Apply();
  for (const CRainDrop& drop : rain.GetDrops()) EXPECT_LT(drop.time, drop.period);
}

// Builds a fall effect from named numbers and texts on top of the picture that the fixture
// provides. A name left out is not in the value, which is how the cases below reach the default
// settings.
CCommandValue FallValue(std::initializer_list<std::pair<const char*, int32_t>> ints,
                        std::initializer_list<std::pair<const char*, const char*>> texts = {}) {
  CCommandValue value("Fall");
  value.AddParam("image", std::string("General/Effect/Bubble.bmp"));
  for (const auto& [name, v] : ints) value.AddParam(name, v);
  for (const auto& [name, v] : texts) value.AddParam(name, std::string(v));
  return value;
}

TEST_F(EffectNodeTest, FallWithoutSpeedNeverFallsIntoView) {
  srand(kSeed);
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  CSceneFrameDriver driver;
  CEffectNode& node = driver.AddObject("fx", Effect(FallValue({{"w", 16}, {"h", 16}, {"speed", 0}}), 800, 600));
  driver.RunFrame(40);
  const auto& fall = RendererOf<CFallEffect>(node);
  ASSERT_EQ(fall.GetSprites().size(), 128u);
  for (const CFallingSprite& sprite : fall.GetSprites()) {
    // Without a speed there is no time in which a sprite could fall, so the period is 0 and must
    // not be used as a divisor. The sprites wait 50 pixels above the area.
    EXPECT_EQ(sprite.period, 0u);
    EXPECT_EQ(sprite.time, 0u);
    EXPECT_EQ(sprite.y0, -50);
  }
}

TEST_F(EffectNodeTest, FallSettingsThatCannotBeUsed) {
  // The words are compared with their case: "bielinear" and "add" fail, while "BieLinear" and
  // "Add" are taken.
  ExpectInternalError([] { ReadFallSettings(FallValue({}, {{"sampling", "bielinear"}}), ""); }, 20047, 168);
  ExpectInternalError([] { ReadFallSettings(FallValue({}, {{"blend", "add"}}), ""); }, 20047, 174);
  // The sampling word is tested before the blend.
  ExpectInternalError([] { ReadFallSettings(FallValue({}, {{"sampling", "x"}, {"blend", "x"}}), ""); }, 20047, 168);
  const CFallSettings smooth = ReadFallSettings(FallValue({}, {{"sampling", "BieLinear"}, {"blend", "Add"}}), "");
  EXPECT_TRUE(smooth.smooth);
  EXPECT_EQ(smooth.blend, kBlendAdd);
}

// Settings and areas whose divisions have no meaning draw sensibly.
TEST_F(EffectNodeTest, FallAndSwarmSurviveDegenerateSettings) {
  struct Case {
    const char* what;
    CCommandValue effect;
    int32_t width, height;
    size_t particles;
    int32_t cellWidth, cellHeight;
  };
  // The sheet is 128 x 16. A cell size of 0 or less takes the sheet's size, each side by itself,
  // so a width of 16 alone gives cells of 16 x 16. Without "nums" there are 128 sprites; a
  // negative number gives none, as does an area without width, while one without height keeps
  // them.
  const Case cases[] = {
      {"cells of 0 take the whole sheet", FallValue({}), 800, 600, 128, 128, 16},
      {"negative cells too", FallValue({{"w", -4}, {"h", -1}}), 800, 600, 128, 128, 16},
      {"interval 0 stands on frame 0", FallValue({{"w", 16}, {"h", 16}, {"interval", 0}}), 800, 600, 128, 16, 16},
      {"nums as many as asked", FallValue({{"w", 16}, {"nums", 20000}}), 800, 600, 20000, 16, 16},
      {"negative nums", FallValue({{"w", 16}, {"nums", -3}}), 800, 600, 0, 16, 16},
      {"area without width", FallValue({{"w", 16}}), 0, 600, 0, 16, 16},
      {"area without height", FallValue({{"w", 16}}), 800, 0, 128, 16, 16},
      {"negative height", FallValue({{"w", 16}}), 800, -150, 128, 16, 16},
      {"negative spread", FallValue({{"w", 16}, {"spread", -7}}), 800, 600, 128, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(kSeed));
    srand(kSeed);
    CSceneFrameDriver driver;
    CEffectNode& node = driver.AddObject("fx", Effect(c.effect, c.width, c.height));
    driver.RunFrame(16);
    // The second frame is longer, so sprites also move and change their cells under these
    // settings, not just start.
    driver.RunFrame(500);
    const auto& fall = RendererOf<CFallEffect>(node);
    EXPECT_EQ(fall.GetSprites().size(), c.particles);
    EXPECT_EQ(fall.GetCellWidth(), c.cellWidth);
    EXPECT_EQ(fall.GetCellHeight(), c.cellHeight);
  }
  for (const char* name : {"Snow", "SlowSnow", "Bubble", "FloatBubble", "SwarmBubble", "Rain", "LookUpRain"}) {
    // Nothing is compared here: the case passes if starting and running end normally, without an
    // exception or a division by zero. The sizes include an empty area, a tiny one and one of
    // negative width.
    for (auto [w, h] : {std::pair{0, 0}, {3, 2}, {-5, 10}}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(w) + " x " + std::to_string(h));
      srand(kSeed);
      CSceneFrameDriver driver;
      driver.AddObject("fx", Effect(name, w, h));
      driver.RunFrame(16);
      driver.RunFrame(1000);
    }
  }
}

// Particles start and come back by the area's height, 0 and negative heights included.
TEST_F(EffectNodeTest, AreasWithoutHeightStillHaveTheirParticles) {
  struct Case {
    const char* effect;
    // The renderers have no common way to count their particles, so each case brings its own
    // function. The lambdas capture nothing and therefore convert to plain pointers.
    size_t (*count)(CEffectNode&);
    size_t particles;
  };
  const Case cases[] = {
      {"Snow", [](CEffectNode& n) { return RendererOf<CSnowEffect>(n).GetParticles().size(); }, 128},
      {"SlowSnow", [](CEffectNode& n) { return RendererOf<CSlowSnowEffect>(n).GetParticles().size(); }, 128},
      {"Bubble", [](CEffectNode& n) { return RendererOf<CBubbleEffect>(n).GetParticles().size(); }, 64},
      {"FloatBubble", [](CEffectNode& n) { return RendererOf<CFloatBubbleEffect>(n).GetParticles().size(); }, 32},
      {"SwarmBubble", [](CEffectNode& n) { return RendererOf<CSwarmBubbleEffect>(n).GetParticles().size(); }, 16},
      {"Rain", [](CEffectNode& n) { return RendererOf<CRainEffect>(n).GetDrops().size(); }, 150},
      {"LookUpRain", [](CEffectNode& n) { return RendererOf<CLookUpRainEffect>(n).GetStreaks().size(); }, 400},
  };
  for (const Case& c : cases) {
    for (int32_t height : {0, -1, -150}) {
      SCOPED_TRACE(std::string(c.effect) + " height " + std::to_string(height) + ", seed " + std::to_string(kSeed));
      srand(kSeed);
      CSceneFrameDriver driver;
      CEffectNode& node = driver.AddObject("fx", Effect(c.effect, 800, height));
      // The first frame starts the particles, and the long one makes some of them end and come
      // back. The count must hold through both.
      driver.RunFrame(16);
      driver.RunFrame(1000);
      EXPECT_EQ(c.count(node), c.particles);
    }
  }
}

// A sprite list is refused only where the machine could not hold it.
TEST_F(EffectNodeTest, FallSpritesBeyondTheMachineAreTheMemoryError) {
  struct Machine {
    // Reports a machine with this much memory for as long as the object lives. The destructor
    // takes the override back, also when a test leaves early, so that later tests see the real
    // machine.
    explicit Machine(uint64_t bytes) { OverrideMemoryStatusForTest(CMemoryStatus{bytes, bytes}); }
    ~Machine() { OverrideMemoryStatusForTest(std::nullopt); }
  };
  {
    Machine machine(1 << 20);
    CSceneFrameDriver driver;
    // The most sprites that 1 MiB holds, rounded down. This count must be accepted and one more
    // refused, which puts the limit exactly at the size of the list.
    const size_t fits = (1 << 20) / sizeof(CFallingSprite);
    CEffectNode& node = driver.AddObject("fx", Effect(FallValue({{"w", 16}, {"nums", int32_t(fits)}}), 800, 600));
    driver.RunFrame(16);
    EXPECT_EQ(RendererOf<CFallEffect>(node).GetSprites().size(), fits);
    CSceneFrameDriver other;
    // Joining and the first frame are both inside, so the test does not depend on which of the two
    // makes the list.
    EXPECT_THROW(
        {
          other.AddObject("fx", Effect(FallValue({{"w", 16}, {"nums", int32_t(fits + 1)}}), 800, 600));
          other.RunFrame(16);
        },
        std::bad_alloc);
  }
  // The small machine has ended with its block, and this one reports 64 GiB. The largest count an
  // int32_t can hold is refused even there, and by the same exception, not by a failed start
  // further on.
  Machine machine(uint64_t{64} << 30);
  CSceneFrameDriver driver;
  EXPECT_THROW(
      {
        driver.AddObject("fx", Effect(FallValue({{"w", 16}, {"nums", INT32_MAX}}), 800, 600));
        driver.RunFrame(16);
      },
      std::bad_alloc);
}

TEST_F(EffectNodeTest, MissingPictureShowsTheLoadErrorAndDrawsNothing) {
  // Made after the fixture's folder and left without pictures, so the effects look here and find
  // nothing.
  CTempGameFolder empty;
  struct Case {
    const char* effect;
    int line;
    int fileCode;
  };
  const Case cases[] = {
      {"Snow", 39, 20483},   {"SlowSnow", 39, 20481},   {"Bubble", 38, 20459}, {"FloatBubble", 38, 20465},
      {"SwarmBubble", 38, 20487}, {"Landscape", 39, 20467}, {"Tunnel", 39, 20489}, {"Sphere", 39, 20485},
      {"LightNoise", 26, 20473},
  };
  for (const Case& c : cases) {
    // The error box flags outlast a case. They are cleared so that each effect has to show its own
    // box.
    ResetErrorBoxFlags();
    CRecordedMessageBoxes boxes(IDYES);
    CSceneFrameDriver driver;
    driver.AddObject("fx", Effect(c.effect, 200, 200));
    driver.RunFrame(100);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << c.effect;
    // The text carries the file code and the line as "-20483-39 ". The dashes and the blank after
    // the numbers keep a longer number from matching.
    EXPECT_NE(boxes.GetBoxes()[0].text.find("-" + std::to_string(c.fileCode) + "-" + std::to_string(c.line) + " "),
              std::string::npos)
        << c.effect;
    EXPECT_EQ(driver.GetPicture().GetPixel(100, 100), 0xFF000000u) << c.effect;
  }
}

// Every kind at fixed times from one seed: the same seed gives the same
// picture, and each kind changes it.
TEST_F(EffectNodeTest, EachKindIsRepeatableFromItsSeed) {
  const char* kinds[] = {"Snow",      "SlowSnow", "Rain",   "LookUpRain", "Bubble",        "FloatBubble",
                         "SwarmBubble", "Landscape", "Tunnel", "Sphere",     "LightNoise",    "DarkNoise",
                         "Fall",      "TVRaster", "Posterization", "Negative", "Monochrome"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(std::string(kind) + ", seed " + std::to_string(kSeed));
    uint64_t sums[2] = {};
    // Both rounds seed again and build the whole scene anew, so nothing is carried over from the
    // first to the second.
    for (uint64_t& sum : sums) {
      srand(kSeed);
      CSceneFrameDriver driver(0xFF808080u);
      driver.AddObject("below", std::make_unique<CColorNode>(0, 0, 0, 800, 600, 0xFF506070u, kBlendNormal));
      CCommandValue effect(kind);
      // Fall cannot do with its name alone: it needs a picture, cells and a number of sprites.
      if (std::string(kind) == "Fall") effect = FallValue({{"w", 16}, {"h", 16}, {"nums", 64}}, {{"blend", "Add"}});
      driver.AddObject("fx", Effect(effect, 320, 240));
      // The times cover a frame without time, a single step and long jumps that make particles
      // wrap around or be replaced.
      for (uint32_t ms : {0u, 16u, 700u, 5000u, 33u}) driver.RunFrame(ms);
      sum = Checksum(driver.GetPicture());
    }
    EXPECT_EQ(sums[0], sums[1]);
    // The same background without an effect. Two runs that drew nothing would agree as well, so
    // the picture also has to differ from this one.
    CSceneFrameDriver plain(0xFF808080u);
    plain.AddObject("below", std::make_unique<CColorNode>(0, 0, 0, 800, 600, 0xFF506070u, kBlendNormal));
    plain.RunFrame();
    EXPECT_NE(sums[0], Checksum(plain.GetPicture()));
  }
}

}  // namespace
}  // namespace kvq
