#include "graphics/blend_op.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/runtime_random.h"
#include "graphics/blend_formula.h"
#include "platform/message_box.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

// A pixel, printed as its bytes.
struct Pixel {
  uint32_t value;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  const uint8_t* b = PixelBytes(&p.value);
  return out << "B" << int(b[0]) << " G" << int(b[1]) << " R" << int(b[2]) << " A" << int(b[3]);
}

Pixel Bgra(int b, int g, int r, int a) {
  return {uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)};
}
Pixel Grey(int v, int a) { return Bgra(v, v, v, a); }

// The table of the first call is drawn in a fresh process, so that no other
// test has made the operators before.
bool TablesFollowTheGenerator(uint32_t seed) {
  uint32_t state = seed;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
  };
  for (uint32_t i = 0; i < 65536; ++i) {
    if (CDissolveTable::At(i) != (next() & 0xFF)) return false;
  }
  // Exactly 65536 numbers were drawn, and a second call draws none.
  GetBlendOp(kBlendDissolve);
  return rand() == next() && CSoftLightTable::At(128, 128) == 180;
}

TEST(BlendOpFactoryDeathTest, FirstCallMakesBothTablesFromTheRuntimeGenerator) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        srand(12345);
        GetBlendOp(kBlendNormal);
        std::exit(TablesFollowTheGenerator(12345) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(BlendOpFactoryTest, InvalidModeRaisesTheInternalError) {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  const MessageBoxPresenter previous =
      SetMessageBoxPresenter([&](const std::string& text, const std::string& caption, unsigned) {
        texts.push_back(SjisToUtf8(text));
        captions.push_back(SjisToUtf8(caption));
        return IDOK;
      });
  for (int mode : {0, 29, -1}) {
    EXPECT_THROW(GetBlendOp(mode), CException_Internal) << mode;
  }
  SetMessageBoxPresenter(previous);
  ASSERT_EQ(texts.size(), 3u);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(captions[i], "Pavane - Internal Error");
    EXPECT_EQ(texts[i].rfind("内部で不正な処理を行いました\n", 0), 0u) << texts[i];
    EXPECT_NE(texts[i].find("Code: QD47PX-1.0-10066-182 [00000000]"), std::string::npos) << texts[i];
  }
}

TEST(BlendOpFactoryTest, EachModeHasItsOwnOperator) {
  for (int a = 1; a <= kBlendModeCount; ++a) {
    for (int b = a + 1; b <= kBlendModeCount; ++b) EXPECT_NE(&GetBlendOp(a), &GetBlendOp(b));
    EXPECT_EQ(&GetBlendOp(a), &GetBlendOp(a));
  }
}

TEST(AlphaSourceTest, StrengthFromSourceAlphaAndOpacity) {
  const struct {
    bool hasAlpha;
    int opacity;
    int pixelAlpha;
    int expected;
  } cases[] = {
      {false, 255, 0, 255}, {false, 400, 0, 255}, {false, 128, 77, 128}, {false, 0, 255, 0}, {true, 255, 77, 77},
      {true, 300, 0, 0},    {true, 100, 200, 78}, {true, 254, 255, 254}, {true, 0, 255, 0},
  };
  for (const auto& c : cases) {
    const Pixel destination = Grey(0, 0);
    const Pixel source = Grey(9, c.pixelAlpha);
    EXPECT_EQ(GetAlphaSource(c.hasAlpha, c.opacity).GetAlpha(&destination.value, &source.value), c.expected)
        << c.hasAlpha << " " << c.opacity << " " << c.pixelAlpha;
  }
}

// The destination after the operator's application rule at a strength.
Pixel Blended(const CBlendOp& op, Pixel destination, const Pixel& source, int strength) {
  ApplyBlendOp(op, &destination.value, &source.value, strength);
  return destination;
}

TEST(TintBlendOpTest, MultipliesTheSourceBeforeTheMode) {
  // Opaque grey tint: each channel c becomes (c x 128) >> 8; the source's alpha stays.
  const CTintBlendOp grey(0xFF808080, GetBlendOp(kBlendNormal));
  EXPECT_EQ(Blended(grey, Grey(0, 7), Bgra(200, 100, 50, 255), 255), Bgra(100, 50, 25, 255));
  EXPECT_EQ(Blended(grey, Grey(0, 7), Bgra(200, 100, 50, 255), 128), Bgra(50, 25, 12, 7));
  // Half-strength black tint: Multiply's partial form, (c x 128) >> 8.
  const CTintBlendOp halfBlack(0x80000000, GetBlendOp(kBlendAdd));
  EXPECT_EQ(Blended(halfBlack, Grey(10, 9), Grey(200, 255), 255), Grey(110, 9));
}

TEST(ColorFadeBlendOpTest, MixesTowardTheColourWithAlphaZero) {
  const CColorFadeBlendOp half(GetBlendOp(kBlendNormal), 0.5, 0x00FF0000);
  EXPECT_EQ(Blended(half, Grey(0, 40), Bgra(200, 200, 0, 90), 255), Bgra(100, 100, 126, 0));
  EXPECT_EQ(Blended(half, Grey(0, 40), Bgra(200, 200, 0, 90), 128), Bgra(50, 50, 63, 40));
  // At progress 1 the source still weighs one 256th.
  const CColorFadeBlendOp full(GetBlendOp(kBlendNormal), 1.0, 0xFFFFFF);
  EXPECT_EQ(Blended(full, Grey(0, 0), Grey(0, 255), 255), Grey(254, 0));
  EXPECT_EQ(Blended(full, Grey(0, 0), Grey(255, 255), 255), Grey(255, 0));
  // Progress 0 leaves the colour out.
  const CColorFadeBlendOp none(GetBlendOp(kBlendNormal), 0.0, 0xFFFFFF);
  EXPECT_EQ(Blended(none, Grey(0, 0), Grey(77, 255), 255), Grey(77, 0));
}

// The destination after a two-source operator.
Pixel CrossBlended(const CCrossBlendOp& op, Pixel destination, const Pixel& first, const Pixel& second) {
  op.Blend(&destination.value, &first.value, &second.value);
  return destination;
}

TEST(CrossFadeOpTest, WeighsBothPicturesByAlphaAndProgress) {
  const CBlendOp& normal = GetBlendOp(kBlendNormal);
  // Progress 0 where A is transparent: B weighs at most 255, nothing is drawn.
  const CCrossFadeOp start(normal, GetAlphaSource(true, 255), 0.0, true, false);
  EXPECT_EQ(CrossBlended(start, Grey(33, 44), Grey(0, 0), Grey(255, 255)), Grey(33, 44));
  // Two opaque pictures halfway: weights 255 x 127 and 255 x 129, alpha 255.
  const CCrossFadeOp half(normal, GetAlphaSource(false, 255), 0.5, false, false);
  EXPECT_EQ(CrossBlended(half, Grey(33, 44), Grey(0, 0), Grey(255, 0)), Grey(128, 255));
  // Both with alpha 100: mixed alpha 100 becomes the strength.
  const CCrossFadeOp translucent(normal, GetAlphaSource(true, 255), 0.5, true, true);
  EXPECT_EQ(CrossBlended(translucent, Grey(0, 5), Grey(0, 100), Grey(200, 100)), Grey(39, 5));
}

// Blends a white opaque source through a rule pixel onto black and answers the grey drawn.
int RuleFadeResult(int width, double progress, int rule) {
  const CRuleFadeOp op(GetBlendOp(kBlendNormal), GetAlphaSource(false, 255), width, progress);
  return CrossBlended(op, Grey(0, 0), Grey(200, 255), Bgra(rule, 0, 0, 0)).value & 0xFF;
}

TEST(RuleFadeOpTest, SoftEdgeMovesWithProgress) {
  const struct {
    int width;
    double progress;
    int rule;
    int expected;
  } cases[] = {
      // Width 255 halfway: step 257, offset 127.
      {255, 0.5, 0, 0},
      {255, 0.5, 255, 200},
      {255, 0.5, 128, 100},
      // Width 1 is a hard edge one level wide.
      {1, 0.5, 127, 0},
      {1, 0.5, 128, 100},
      {1, 0.5, 129, 200},
      // Everything is drawn at progress 0 and nothing at progress 1.
      {255, 0.0, 0, 200},
      {255, 1.0, 255, 0},
      // A width of 0 would divide by zero: it is a hard edge too.
      {0, 0.5, 127, 0},
      {0, 0.5, 129, 200},
      // A progress that is not a number counts as 0.
      {255, std::nan(""), 0, 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuleFadeResult(c.width, c.progress, c.rule), c.expected)
        << "W=" << c.width << " x=" << c.progress << " rule=" << c.rule;
  }
}

TEST(ColorRuleBlendOpTest, DrawsTheColourWithAlphaZeroWhereTheRuleAllows) {
  const CColorRuleBlendOp op(GetBlendOp(kBlendNormal), 255, 0.5, 0xFF336699);
  const Pixel black = Grey(0, 88);
  // The full form takes the rule level as its strength.
  EXPECT_EQ(Blended(op, black, Bgra(255, 0, 0, 0), 255), Bgra(0x99, 0x66, 0x33, 0));
  EXPECT_EQ(Blended(op, black, Bgra(0, 0, 0, 0), 255), black);
  EXPECT_EQ(Blended(op, black, Bgra(128, 0, 0, 0), 255), Bgra(76, 51, 25, 88));
  // The partial form scales the given strength by the level.
  EXPECT_EQ(Blended(op, black, Bgra(128, 0, 0, 0), 100), Bgra(29, 19, 9, 88));
  EXPECT_EQ(Blended(op, black, Bgra(255, 0, 0, 0), 100), Bgra(59, 39, 19, 88));
}

// Dissolves a white picture onto a black one at a strength and answers which
// pixels were copied. The picture starts at an offset into its buffer, so
// each run sees different memory addresses.
std::vector<bool> Dissolve(int strength, size_t start) {
  constexpr size_t kPixels = 16384;
  std::vector<uint32_t> buffer(start + kPixels, 0);
  uint32_t* picture = buffer.data() + start;
  SetDissolveOrigin(picture);
  const CBlendOp& op = GetBlendOp(kBlendDissolve);
  const uint32_t white = 0xFFFFFFFF;
  std::vector<bool> copied(kPixels);
  for (size_t i = 0; i < kPixels; ++i) {
    ApplyBlendOp(op, picture + i, &white, strength);
    copied[i] = picture[i] == white;
  }
  return copied;
}

TEST(DissolveBlendOpTest, CopiesWholePixelsWhereTheTableIsBelowTheStrength) {
  for (int strength : {1, 128, 254}) {
    const std::vector<bool> copied = Dissolve(strength, 0);
    for (size_t i = 0; i < copied.size(); ++i) {
      ASSERT_EQ(copied[i], CDissolveTable::At(uint32_t(i * 4)) < strength) << strength << " " << i;
    }
    // The pattern follows the pixel's place in its picture, not its address.
    EXPECT_EQ(Dissolve(strength, 1237), copied);
  }
  const std::vector<bool> all = Dissolve(255, 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), true), long(all.size()));
}

}  // namespace
}  // namespace kvq
