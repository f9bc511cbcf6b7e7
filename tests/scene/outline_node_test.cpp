/*
 * Checks COutlineNode, which surrounds or shades a rectangle with named child pieces, and
 * CFrameNode, which combines a window picture with such an outline. The pieces are built by Start
 * from the style, size, thickness, colour and parts in the settings, so anything that affects them
 * has to be set beforehand. The helpers start a node without a driver and then look up its pieces
 * by name to compare their areas and pixels. Two tests also run frames, to see the pieces drawn at
 * the node's place on screen.
 */
#include "scene/outline_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "scene/color_node.h"
#include "scene/frame_node.h"
#include "scene/image_node.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/picture_checks.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;

// A quarter turn in radians. The fades follow a quarter of a sine or cosine wave across the
// thickness.
constexpr double kQuarter = 1.5707963267948966;

// The default colour has full alpha, so the expected alpha values can be worked out from 255
// unless a test passes its own colour.
COutlineNode::Settings Outline(int style, int32_t w, int32_t h, int thick, uint32_t color = 0xFF204080u,
                               int parts = kOutlineAll) {
  COutlineNode::Settings settings;
  settings.style = style;
  settings.width = w;
  settings.height = h;
  settings.thick = thick;
  settings.color = color;
  settings.parts = parts;
  return settings;
}

// Start is what creates the pieces; a node that is only constructed has none. The caller owns the
// result and must keep it while it reads the pieces or their pictures.
std::unique_ptr<COutlineNode> Loaded(const COutlineNode::Settings& settings) {
  auto node = std::make_unique<COutlineNode>(0, 0, 0, settings);
  node->Start();
  return node;
}

// Only the names in this list can be found, so a new piece name has to be added here before the
// tests notice it. The "Up" names are those used for old script versions.
std::set<std::string> PieceNames(COutlineNode& node) {
  std::set<std::string> names;
  for (const char* name : {"Left", "Right", "Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight", "Up",
                           "UpLeft", "UpRight"}) {
    if (node.FindChildByPath(name)) names.insert(name);
  }
  return names;
}

// The cast works only for pieces that hold a picture. Callers therefore ask for pieces of the
// fade, round, shadow, noise and flicker styles, not for the plain colour pieces of the vivid
// ones.
const CImage32& PiecePicture(COutlineNode& node, const std::string& name) {
  auto* piece = dynamic_cast<CImageNode*>(node.FindChildByPath(name));
  EXPECT_NE(piece, nullptr) << name;
  return *piece->GetPicture();
}

// The piece's area in the outline's coordinates.
CIntRect PieceArea(COutlineNode& node, const std::string& name) {
  CNodeBase& piece = *node.FindChildByPath(name);
  const CIntSize size = piece.GetSize();
  // A piece's position says where its origin lands, so the origin is subtracted to get the top
  // left corner.
  const int32_t left = static_cast<int32_t>(piece.GetPosition().x - piece.GetOrigin().x);
  const int32_t top = static_cast<int32_t>(piece.GetPosition().y - piece.GetOrigin().y);
  return {left, top, left + size.width, top + size.height};
}

TEST(OutlineNodeTest, EveryStyleMakesItsPiecesAroundTheRectangle) {
  // The thickness of 6 is below half of either side, so no shadow is narrowed and the areas can be
  // written directly in w, h and s. Flicker differs from the ring by one pixel: its bands reach
  // into the rectangle, so the top runs from -5 to 1 instead of -6 to 0.
  const int32_t w = 40, h = 30, s = 6;
  struct Case {
    int style;
    std::map<std::string, CIntRect> pieces;
  };
  const std::map<std::string, CIntRect> ring = {{"Top", {0, -s, w, 0}},
                                                {"Bottom", {0, h, w, h + s}},
                                                {"Left", {-s, 0, 0, h}},
                                                {"Right", {w, 0, w + s, h}},
                                                {"TopLeft", {-s, -s, 0, 0}},
                                                {"TopRight", {w, -s, w + s, 0}},
                                                {"BottomLeft", {-s, h, 0, h + s}},
                                                {"BottomRight", {w, h, w + s, h + s}}};
  const std::vector<Case> cases = {
      {kDecorNone, {}},
      {kDecorVivide,
       {{"Top", {-s, -s, w + s, 0}},
        {"Bottom", {-s, h, w + s, h + s}},
        {"Left", {-s, 0, 0, h}},
        {"Right", {w, 0, w + s, h}}}},
      {kDecorFade, ring},
      {kDecorNoise, ring},
      {kDecorRound, ring},
      {kDecorEmboss,
       {{"Top", {0, 0, w, s}}, {"Bottom", {0, h - s, w, h}}, {"Left", {0, 0, s, h}}, {"Right", {w - s, 0, w, h}}}},
      {kDecorFadeShadow,
       {{"TopRight", {w, 0, w + s, s}},
        {"Right", {w, s, w + s, h}},
        {"BottomLeft", {0, h, s, h + s}},
        {"Bottom", {s, h, w, h + s}},
        {"BottomRight", {w, h, w + s, h + s}}}},
      {kDecorVivideShadow, {{"Bottom", {s, h, w + s, h + s}}, {"Right", {w, s, w + s, h}}}},
      {kDecorFadeInner, {{"TopLeft", {0, 0, s, s}}, {"Top", {s, 0, w, s}}, {"Left", {0, s, s, h}}}},
      {kDecorVivideInner, {{"Top", {0, 0, w, s}}, {"Left", {0, s, s, h}}}},
      {kDecorFlicker,
       {{"Top", {0, -s + 1, w, 1}},
        {"Bottom", {0, h - 1, w, h + s - 1}},
        {"Left", {-s + 1, 0, 1, h}},
        {"Right", {w - 1, 0, w + s - 1, h}},
        {"TopLeft", {-s + 1, -s + 1, 1, 1}},
        {"TopRight", {w - 1, -s + 1, w + s - 1, 1}},
        {"BottomLeft", {-s + 1, h - 1, 1, h + s - 1}},
        {"BottomRight", {w - 1, h - 1, w + s - 1, h + s - 1}}}},
  };
  for (const Case& c : cases) {
    auto node = Loaded(Outline(c.style, w, h, s));
    std::set<std::string> expected;
    for (const auto& piece : c.pieces) {
      expected.insert(piece.first);
      // A missing piece is skipped here so that PieceArea does not follow a null pointer. The
      // comparison of names after the loop reports it, along with pieces that should not exist.
      if (node->FindChildByPath(piece.first)) {
        EXPECT_EQ(PieceArea(*node, piece.first), piece.second) << c.style << " " << piece.first;
      }
    }
    EXPECT_EQ(PieceNames(*node), expected) << c.style;
  }
}

// Either a thickness of 0 or a colour with alpha 0 is enough to make no pieces at all.
TEST(OutlineNodeTest, NoPiecesWithoutThicknessOrAlpha) {
  EXPECT_TRUE(PieceNames(*Loaded(Outline(kDecorFade, 40, 30, 0))).empty());
  EXPECT_TRUE(PieceNames(*Loaded(Outline(kDecorVivide, 40, 30, 6, 0x00FFFFFFu))).empty());
}

// Only the pieces each style makes conditionally are left out on thin, empty or negative
// sizes; a picture piece without area is the picture's internal error, a colour piece keeps its size.
TEST(OutlineNodeTest, ThinEmptyAndNegativeSizes) {
  struct Case {
    const char* what;
    int style;
    int32_t w, h;
    int thick;
    bool fails;
    std::set<std::string> pieces;
  };
  // Some cases depend on arithmetic. A fade shadow on a width of 1 is limited to 1 / 2 = 0 and
  // fails for want of area, while a height of 8 allows the thickness of 4 and leaves 8 - 4 = 4
  // rows for "Right". The inner fade is not limited to half: with width and thickness both 12,
  // "Top" would run from 12 to 12 and is left out.
  const Case cases[] = {
      {"a ring of negative thickness", kDecorFade, 20, 10, -3, true, {}},
      {"a ring round no area has its corners", kDecorNoise, 0, 0, 4, false,
       {"TopLeft", "TopRight", "BottomLeft", "BottomRight"}},
      {"a ring of negative width has no top or bottom", kDecorRound, -5, 10, 4, false,
       {"Left", "Right", "TopLeft", "TopRight", "BottomLeft", "BottomRight"}},
      {"vivid sides of no height", kDecorVivide, 20, 0, 6, false, {"Top", "Bottom", "Left", "Right"}},
      {"emboss without width", kDecorEmboss, 0, 20, 12, true, {}},
      {"a shadow one pixel wide", kDecorFadeShadow, 1, 30, 12, true, {}},
      {"a shadow on a low rectangle", kDecorFadeShadow, 30, 8, 4, false,
       {"TopRight", "Right", "BottomLeft", "Bottom", "BottomRight"}},
      {"a shadow without room", kDecorVivideShadow, 30, 1, 12, false, {}},
      {"an inner fade without width", kDecorFadeInner, 0, 20, 12, true, {}},
      {"an inner fade as wide as thick", kDecorFadeInner, 12, 30, 12, false, {"TopLeft", "Left"}},
      {"vivid inner sides of negative thickness", kDecorVivideInner, 20, 10, -3, false, {"Top", "Left"}},
      {"vivid inner sides without width", kDecorVivideInner, 0, 10, 4, false, {}},
      {"flicker of negative width", kDecorFlicker, -5, 10, 4, true, {}},
      {"flicker of negative thickness", kDecorFlicker, 20, 10, -3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fails) {
      ExpectInternalError([&] { Loaded(Outline(c.style, c.w, c.h, c.thick)); }, 10009, 73);
      // Starting the node failed, so there are no pieces to compare.
      continue;
    }
    EXPECT_EQ(PieceNames(*Loaded(Outline(c.style, c.w, c.h, c.thick))), c.pieces);
  }
}

TEST(OutlineNodeTest, FadeRisesTowardTheRectangle) {
  // The colour's alpha is 0xC8 = 200. Row 0 is the outer edge, where 1 - cos(0) = 0 leaves the
  // colour with no alpha. Row 11 lies next to the rectangle and gets 200 * (1 - cos(82.5 degrees))
  // = 173.9, cut to 173.
  auto node = Loaded(Outline(kDecorFade, 20, 10, 12, 0xC8102030u));
  const CImage32& top = PiecePicture(*node, "Top");
  EXPECT_EQ(top.GetPixel(5, 0), 0x00102030u);
  EXPECT_EQ(top.GetPixel(5, 11) >> 24, static_cast<uint32_t>(200 * (1 - std::cos(11 * kQuarter / 12))));
  const CImage32& bottom = PiecePicture(*node, "Bottom");
  // The bottom piece is the mirror image: its first row touches the rectangle and equals the last
  // row of the top piece.
  EXPECT_EQ(bottom.GetPixel(5, 0), top.GetPixel(5, 11));
  EXPECT_TRUE(top.HasAlpha());
}

TEST(OutlineNodeTest, RoundCornersAreQuarterDiscs) {
  const int s = 10;
  auto node = Loaded(Outline(kDecorRound, 20, 20, s, 0xFFFFFFFFu));
  struct Corner {
    const char* name;
    int ox, oy;  // column and row of the pixel next to the rectangle's corner
  };
  for (const Corner& corner : {Corner{"TopLeft", s - 1, s - 1}, Corner{"TopRight", 0, s - 1},
                               Corner{"BottomLeft", s - 1, 0}, Corner{"BottomRight", 0, 0}}) {
    const CImage32& picture = PiecePicture(*node, corner.name);
    for (int i = 0; i < s; ++i) {
      for (int j = 0; j < s; ++j) {
        // The added 1 counts the pixel next to the rectangle's corner as one step away both ways.
        // The limit is strict: a pixel 5 columns and 7 rows off gives hypot(6, 8) = 10, which is
        // not below 10, so it is clear. Pixels are either full or empty, with no smoothed edge.
        const double d = std::hypot(std::abs(j - corner.ox) + 1, std::abs(i - corner.oy) + 1);
        EXPECT_EQ(picture.GetPixel(j, i) >> 24, d < s ? 255u : 0u) << corner.name << " " << i << "," << j;
      }
    }
  }
  EXPECT_EQ(PiecePicture(*node, "Left").GetPixel(0, 3), 0xFFFFFFFFu);
}

// The thickness of 12 is reduced to half the side, 10 / 2 = 5. The right piece starts below its
// corner and so has 10 - 5 = 5 rows.
TEST(OutlineNodeTest, FadeShadowFitsHalfTheRectangle) {
  auto node = Loaded(Outline(kDecorFadeShadow, 10, 10, 12));
  EXPECT_EQ(node->FindChildByPath("BottomRight")->GetSize().width, 5);
  const CImage32& right = PiecePicture(*node, "Right");
  EXPECT_EQ(right.GetWidth(), 5);
  EXPECT_EQ(right.GetHeight(), 5);
  EXPECT_EQ(right.GetPixel(0, 0) >> 24, 255u);
  // The shadow is strongest beside the rectangle and fades outward. In the last column this gives
  // 255 * (1 - sin(72 degrees)) = 12.5, cut to 12.
  EXPECT_EQ(right.GetPixel(4, 0) >> 24, static_cast<uint32_t>(255 * (1 - std::sin(4 * kQuarter / 5))));
}

TEST(OutlineNodeTest, NoiseWithTooLittleAlphaStaysClear) {
  // The alpha limit stays below 1 everywhere: there is no alpha to choose.
  auto node = Loaded(Outline(kDecorNoise, 30, 20, 12, 0x01FFFFFFu));
  for (const std::string& name : PieceNames(*node)) {
    const CImage32& picture = PiecePicture(*node, name);
    for (int32_t i = 0; i < picture.GetHeight(); ++i) {
      // The fatal check ends the test at the first wrong pixel, which avoids a message for each of
      // the others.
      for (int32_t j = 0; j < picture.GetWidth(); ++j) ASSERT_EQ(picture.GetPixel(j, i) >> 24, 0u) << name;
    }
  }
}

// Two nodes with the same settings are built one after the other and must match pixel for pixel,
// so the pattern cannot depend on what was generated before it. A width of 31 instead of 30 has to
// give another picture.
TEST(OutlineNodeTest, RandomStylesRepeatForTheSameSize) {
  for (int style : {kDecorNoise, kDecorFlicker}) {
    auto first = Loaded(Outline(style, 30, 20, 8));
    auto second = Loaded(Outline(style, 30, 20, 8));
    auto other = Loaded(Outline(style, 31, 20, 8));
    // Two fully clear pictures would also be equal, so at least one visible pixel is required for
    // each style.
    bool anyShown = false;
    for (const std::string& name : PieceNames(*first)) {
      const CImage32& a = PiecePicture(*first, name);
      EXPECT_EQ(test::ReadPixelRows(a), test::ReadPixelRows(PiecePicture(*second, name))) << style << " " << name;
      for (int32_t i = 0; i < a.GetHeight(); ++i) {
        for (int32_t j = 0; j < a.GetWidth(); ++j) anyShown |= (a.GetPixel(j, i) >> 24) != 0;
      }
    }
    EXPECT_TRUE(anyShown) << style;
    EXPECT_NE(test::ReadPixelRows(PiecePicture(*first, "Top")), test::ReadPixelRows(PiecePicture(*other, "Top")));
  }
}

// A corner appears only when both of its sides are asked for: the top alone has none, and top with
// left adds just "TopLeft". The full set gives four sides and four corners.
TEST(OutlineNodeTest, FlickerHonoursTheParts) {
  EXPECT_EQ(PieceNames(*Loaded(Outline(kDecorFlicker, 30, 20, 8, 0xFFFFFFFFu, kOutlineTop))),
            std::set<std::string>{"Top"});
  EXPECT_EQ(PieceNames(*Loaded(Outline(kDecorFlicker, 30, 20, 8, 0xFFFFFFFFu, kOutlineTop | kOutlineLeft))),
            (std::set<std::string>{"Top", "Left", "TopLeft"}));
  auto all = Loaded(Outline(kDecorFlicker, 30, 20, 8, 0xFFFFFFFFu));
  EXPECT_EQ(PieceNames(*all).size(), 8u);
  // The band's middle is solid; its outer edge starts and ends clear.
  const CImage32& top = PiecePicture(*all, "Top");
  // The top picture is 30 x 8, so column 15 in row 3 lies in the middle of the band. Row 7 is the
  // one that overlaps the rectangle by a pixel.
  EXPECT_EQ(top.GetPixel(15, 3), 0xFFFFFFFFu);
  EXPECT_EQ(top.GetPixel(0, 0) >> 24, 0u);
  // Without adaptive pieces the band pixel at a corner is cleared.
  EXPECT_EQ(top.GetPixel(0, 7) >> 24, 0u);
}

TEST(OutlineNodeTest, OldScriptsNameTheUpperPiecesUp) {
  auto node = std::make_unique<COutlineNode>(0, 0, 0, Outline(kDecorFade, 20, 20, 4));
  // The version is set before Start because the names are fixed when the pieces are built; the
  // Loaded helper would start the node too early.
  node->SetScriptVersion(100);
  node->Start();
  EXPECT_EQ(PieceNames(*node),
            (std::set<std::string>{"Up", "UpLeft", "UpRight", "Left", "Right", "Bottom", "BottomLeft", "BottomRight"}));
}

TEST(OutlineNodeTest, UnknownStyleIsAnInternalError) {
  EXPECT_EQ(DecorStyleFromName("VivideShadow"), kDecorVivideShadow);
  // Style names are matched with their case, and an unmatched name gives 0. That is not the same
  // as kDecorNone, which is a valid style without pieces, whereas 0 raises an error at the start.
  EXPECT_EQ(DecorStyleFromName("fade"), 0);
  ExpectInternalError([] { Loaded(Outline(0, 20, 20, 4)); }, 20085, 114);
}

TEST(OutlineNodeTest, PiecesDrawWithTheOutlineAndCloneHasNone) {
  CSceneFrameDriver driver;
  COutlineNode& node =
      driver.AddObject("o", std::make_unique<COutlineNode>(100, 100, 0, Outline(kDecorVivide, 10, 10, 2, 0xFF00FF00u)));
  // The rectangle covers 100 to 109 and its band of 2 reaches from 98 to 111. The inside at (105,
  // 105) stays black, and column 112 is the first one past the band.
  driver.RunFrame();
  CImage32& picture = driver.GetPicture();
  EXPECT_EQ(picture.GetPixel(98, 98), 0xFF00FF00u);
  EXPECT_EQ(picture.GetPixel(111, 105), 0xFF00FF00u);
  EXPECT_EQ(picture.GetPixel(105, 105), 0xFF000000u);
  EXPECT_EQ(picture.GetPixel(112, 105), 0xFF000000u);

  // The copy is taken from a node whose pieces exist, yet it has no children of its own. Its drawn
  // area is the plain 10 x 10 rectangle, without the band around it.
  auto clone = node.Clone();
  EXPECT_TRUE(clone->GetChildren().empty());
  EXPECT_EQ(clone->GetKind(), kNodeKindOutline);
  EXPECT_EQ(clone->GetDrawRect(), (CIntRect{0, 0, 10, 10}));
}

TEST(FrameNodeTest, WindowAndOutlineAreBuiltOnceAtStart) {
  CSceneFrameDriver driver;
  // The outline's width and height are given as 0 because the frame replaces them with its
  // picture's size; the outline is later found to be 10 high.
  auto frame = std::make_unique<CFrameNode>(10, 10, 0, CFilePath(), kBlendNormal, false,
                                            Outline(kDecorVivide, 0, 0, 3, 0xFFFF0000u));
  // The picture has to exist before AddObject, since the window and outline are already present
  // when that call returns and take their sizes from it.
  frame->CreatePicture(20, 10);
  frame->GetOwnPicture()->Fill(0xFF0000FFu, nullptr);
  CFrameNode& node = driver.AddObject("frame", std::move(frame));
  ASSERT_NE(node.FindChildByPath("Window"), nullptr);
  ASSERT_NE(node.FindChildByPath("Outline"), nullptr);
  EXPECT_EQ(node.FindChildByPath("Window")->GetSize().width, 20);
  EXPECT_EQ(node.FindChildByPath("Outline")->GetSize().height, 10);
  EXPECT_TRUE(node.FindChildByPath("Outline")->IsVisible());
  // Starting and showing the node again must not build a second pair, so the number of children
  // stays at two.
  node.Start();
  node.Show();
  EXPECT_EQ(node.GetChildren().size(), 2u);

  driver.RunFrame();
  // The window fills 10 to 29 across and 10 to 19 down. The band of 3 puts column 8 in the left
  // side and column 30 at the beginning of the right one.
  EXPECT_EQ(driver.GetPicture().GetPixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(driver.GetPicture().GetPixel(8, 15), 0xFFFF0000u);
  EXPECT_EQ(driver.GetPicture().GetPixel(30, 19), 0xFFFF0000u);
}

}  // namespace
}  // namespace kvq
