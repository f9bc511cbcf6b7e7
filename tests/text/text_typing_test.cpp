#include "text/text_typing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "graphics/draw_transform.h"
#include "tests/support/internal_error_check.h"
#include "text/text_markup.h"

namespace kvq {
namespace {

CTextElementList ParseText(const std::string& markup, int32_t effect, int32_t speed, int32_t interval) {
  CTextMarkupSettings settings;
  settings.version = 500;
  settings.baseFont.effect = effect;
  settings.baseFont.speed = speed;
  settings.baseFont.interval = interval;
  CTextElementList elements;
  CTextMarkupParser(settings, elements).Parse(markup, true);
  return elements;
}

TEST(TextTypingTest, TotalTimeIsTheIntervalsAndWaitsThenTheLastEffects) {
  struct Case {
    const char* markup;
    int32_t effect;
    int32_t speed;
    int32_t interval;
    int32_t total;
  };
  const Case cases[] = {
      {"abc", 1, 200, 100, 400},  // the third starts at 200 and moves for 200
      {"abc", 1, 0, 100, 200},  // no effect: the last character's start
      {"abc", 3, 200, 100, 650},  // Bang shakes 250 ms longer
      {"ab<WAIT time=300>", 1, 200, 100, 600},  // a trailing wait after the last tail
      {"a,b", 1, 50, 100, 650},  // the long wait between
      {"", 1, 200, 100, 0},
      {"a<FONT speed=1000>b</FONT>", 1, 200, 100, 1100},
  };
  for (const Case& c : cases) {
    const CTextElementList elements = ParseText(c.markup, c.effect, c.speed, c.interval);
    CFontState base;
    EXPECT_EQ(ComputeTypingTime(elements, base), c.total) << c.markup << " effect " << c.effect;
  }
}

TEST(TextTypingTest, TheClockShowsEachCharacterAtItsStart) {
  const CTextElementList elements = ParseText("ab.c", 1, 0, 100);
  const CFontState base;
  struct Case {
    int32_t elapsed;
    std::vector<int32_t> shown;  // how long each shown character has shown
  };
  const Case cases[] = {{0, {0}}, {99, {99}}, {100, {100, 0}}, {299, {299, 199}}, {300, {300, 200, 0}}};
  for (const Case& c : cases) {
    std::vector<int32_t> shown;
    WalkTyping(elements, base, c.elapsed, [&](const CTypingStep& step) {
      if (CellOf(*step.element) != nullptr) shown.push_back(step.t);
      return true;
    });
    EXPECT_EQ(shown, c.shown) << "at " << c.elapsed;
  }
}

struct EffectResult {
  int32_t remaining;
  CDrawTransform glyph;
};

EffectResult Apply(int32_t effect, int32_t speed, int32_t t) {
  CFontState font;
  font.size = 20;
  EffectResult result;
  result.remaining = ApplyTypeEffect(effect, speed, t, result.glyph, CIntRect{0, 0, 20, 10}, font, 7);
  return result;
}

TEST(TextTypingTest, EffectsScaleMoveAndFadeTheGlyphWhileTheyRun) {
  // Shutter at the middle: only the width is scaled, about the cell's centre.
  const EffectResult shutter = Apply(6, 200, 100);
  EXPECT_EQ(shutter.remaining, 100);
  CDoublePoint corner{0, 0};
  shutter.glyph.TransformPoint(corner);
  EXPECT_NEAR(corner.x, 10 - 10 * std::sin(3.14159265358979 / 4), 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
  // Fade: only the opacity.
  const EffectResult fade = Apply(5, 200, 100);
  EXPECT_NEAR(fade.glyph.opacity, 1 - std::cos(3.14159265358979 / 4), 1e-9);
  // Jump lifts the glyph 8 pixels at its middle.
  CDoublePoint jump{0, 0};
  Apply(4, 200, 100).glyph.TransformPoint(jump);
  EXPECT_NEAR(jump.y, -8, 1e-9);
  // Bang: grows from twice its size and shakes for 250 ms after the speed.
  EXPECT_EQ(Apply(3, 200, 0).remaining, 450);
  EXPECT_EQ(Apply(3, 200, 300).remaining, 150);
  EXPECT_EQ(Apply(3, 200, 450).remaining, 0);
}

TEST(TextTypingTest, EffectsLeaveTheGlyphAloneWhenDone) {
  for (int32_t effect = 1; effect <= 13; ++effect) {
    const EffectResult stopped = Apply(effect, 0, 50);  // no speed: no effect
    EXPECT_EQ(stopped.remaining, 0) << effect;
    EXPECT_TRUE(stopped.glyph.IsTranslationOnly()) << effect;
    if (effect == 3) continue;
    const EffectResult done = Apply(effect, 200, 200);
    EXPECT_EQ(done.remaining, 0) << effect;
    EXPECT_TRUE(done.glyph.IsTranslationOnly()) << effect;
    EXPECT_EQ(done.glyph.opacity, 1.0) << effect;
  }
}

// The centre of a 20 x 10 character, 20-pixel font, through each effect at a moment of its
// 200 ms: the scale is about the centre, so only the offsets move it, scaled with the character.
TEST(TextTypingTest, CombinedEffectsMoveTheCentreFadeAndTellTheRestOfTheirTime) {
  struct Case {
    int32_t effect;
    int32_t t;
    CDoublePoint centre;
    double opacity;
    int32_t remaining;
  };
  const double halfRoot = std::sqrt(0.5);
  const Case cases[] = {
      {kTypeEffectNormal, 100, {10, 5}, 1, 100},
      {kTypeEffectSpit, 100, {10, 5}, 1 - halfRoot, 100},
      {kTypeEffectBang, 100, {10, 5}, 1, 350},
      {kTypeEffectJump, 100, {10, -3}, 1, 100},
      {kTypeEffectFade, 100, {10, 5}, 1 - halfRoot, 100},
      {kTypeEffectShutter, 100, {10, 5}, 1, 100},
      {kTypeEffectFlicker, 50, {10, 5}, 1, 150},
      {kTypeEffectStretch, 50, {10, 5}, 1, 150},
      {kTypeEffectRise, 100, {10, 12}, halfRoot, 100},
      {kTypeEffectWave, 50, {10, 2}, 1, 150},
      {kTypeEffectSpring, 100, {10 + 2.2 * 4, 5}, 1, 100},
      {kTypeEffectSplash, 100, {10 + 1.3 * 5, 5 - 1.3 * 5}, 1, 100},
      {kTypeEffectSplash, 250, {10, 5}, 1, 0},
  };
  const CTypeEffectPlace place{.height = 10, .halfWidth = 10, .halfHeight = 5, .fontSize = 20, .seed = 7};
  for (const Case& c : cases) {
    CDrawTransform glyph;
    EXPECT_EQ(CombineTypeEffect(c.effect, 200, c.t, place, glyph), c.remaining) << c.effect;
    CDoublePoint centre{10, 5};
    glyph.TransformPoint(centre);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-9) << c.effect;
    EXPECT_NEAR(centre.y, c.centre.y, 1e-9) << c.effect;
    EXPECT_NEAR(glyph.opacity, c.opacity, 1e-9) << c.effect;
  }
  // The jitter of Bang's shake and of OffCenter comes from the seed alone.
  for (int32_t effect : {kTypeEffectBang, kTypeEffectOffCenter}) {
    const int32_t t = effect == kTypeEffectBang ? 300 : 50;
    CDrawTransform first;
    CDrawTransform again;
    CombineTypeEffect(effect, 200, t, place, first);
    CombineTypeEffect(effect, 200, t, place, again);
    CDoublePoint a{10, 5};
    CDoublePoint b{10, 5};
    first.TransformPoint(a);
    again.TransformPoint(b);
    EXPECT_EQ(a.x, b.x) << effect;
    EXPECT_EQ(a.y, b.y) << effect;
    const double reach = effect == kTypeEffectBang ? 2 : 16;
    EXPECT_LE(std::abs(a.x - 10), reach) << effect;
    EXPECT_LE(std::abs(a.y - 5), reach) << effect;
  }
}

TEST(TextTypingTest, AnUnknownEffectIsAnInternalError) {
  ResetErrorBoxFlags();
  for (int32_t effect : {0, 14}) {
    ExpectInternalError([&] { Apply(effect, 200, 10); }, 20108, 808);
    ResetErrorBoxFlags();
  }
}

}  // namespace
}  // namespace kvq
