/*
 * Tests how a balloon node lays itself out, paints and answers hits. Made describes a balloon,
 * Node builds it and Started also runs Start, after which the size, the text child and the picture
 * can be read. The fixture measures the bare text first, and the layout tests express the sizes
 * they expect as that measure plus margins, so they do not depend on the font's exact metrics.
 * Later tests cover draw effects, seeds, copies, the moments at which the text shows, and sizes
 * too large to paint.
 */
#include "text/balloon_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "graphics/draw_transform.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/test_draw_effect.h"
#include "text/balloon_padding_table.h"
#include "text/balloon_shape_table.h"

namespace kvq {
namespace {

// A balloon described by designated initialisers, which must follow the order of the fields. The
// defaults give a balloon without outline whose sides both follow its text, with a fixed seed so
// that runs repeat.
struct Made {
  const char* shape = "None";
  int32_t width = 0;
  int32_t height = 0;
  bool autoWidth = true;
  bool autoHeight = true;
  bool fit = false;
  int32_t version = 500;
  // In the order left, right, top, bottom.
  BalloonPadding padding{};
  int32_t placement = kBalloonTextAfter;
  int32_t seed = 5;
  const char* text = "Hello";
  // A value of 0 is fully transparent, which leaves a body without a visible rim to compare with.
  uint32_t rimColor = 0xFF000000;

  // Stops short of Start, so that a test can tell an error in building from one in starting.
  std::unique_ptr<CBalloonNode> Node() const {
    BalloonSettings settings;
    settings.width = width;
    settings.height = height;
    settings.shape = CCommandValue(shape);
    settings.text = text;
    settings.textPlacement = placement;
    settings.seedGiven = true;
    settings.seed = seed;
    settings.rimColor = rimColor;
    auto node = std::make_unique<CBalloonNode>(settings);
    node->SetAutoSize(autoWidth, autoHeight);
    node->SetPadding(padding.left, padding.top, padding.right, padding.bottom);
    node->SetFitText(fit);
    node->SetScriptVersion(version);
    // From here on the name text means the child node, no longer the string above. Face, size and
    // smoothing are the same for every balloon made here, so the fixture's measure holds for them.
    CTextNode& text = node->GetTextNode();
    text.GetFontState().face = "G";
    text.SetBaseSize(16);
    text.SetAntiAliasMode(1);
    return node;
  }
  std::unique_ptr<CBalloonNode> Started() const {
    auto node = Node();
    node->Start();
    return node;
  }
};

// Keeps the size of the text alone in m_text, the base of the expected sizes.
class BalloonNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetErrorBoxFlags();
    CBalloonPaddingTable::Get().Clear();
    // The size of the text alone, from a balloon without outline.
    auto probe = Made{}.Started();
    m_text = probe->FindTextChild()->GetSize();
    // With an empty text the size checks would compare margins only.
    ASSERT_GT(m_text.width, 0);
    ASSERT_GT(m_text.height, 0);
  }
  // The table is shared by the whole process, so an entry left behind would shift the layout of
  // balloons in later tests.
  void TearDown() override { CBalloonPaddingTable::Get().Clear(); }

  CIntSize m_text;
};

TEST_F(BalloonNodeTest, NegativeSizesAreInternalErrors) {
  // Width and height are checked on separate lines, hence 39 and 40. No Start is needed for the
  // error.
  ExpectInternalError([] { Made{.width = -1}.Node(); }, 20009, 39);
  ExpectInternalError([] { Made{.height = -1}.Node(); }, 20009, 40);
}

TEST_F(BalloonNodeTest, WithoutOutlineTheBalloonIsItsTextAndPaddings) {
  // Left 3, right 5, top 7, bottom 11.
  auto node = Made{.padding = {3, 5, 7, 11}}.Started();
  EXPECT_EQ(node->GetShapeCode(), 1);
  EXPECT_EQ(node->GetSize().width, m_text.width + 3 + 5);
  EXPECT_EQ(node->GetSize().height, m_text.height + 7 + 11);
  const CTextNode* text = node->FindTextChild();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetPosition().x, 3);
  EXPECT_EQ(text->GetPosition().y, 7);
  // The text child exists and has its place after Start, but stays hidden until its placement lets
  // it show.
  EXPECT_FALSE(text->IsVisible());
  // Nothing is drawn, nothing is hit.
  EXPECT_FALSE(node->GetPicture().IsValid());
  EXPECT_TRUE(node->GetDrawRect().IsEmpty());
  EXPECT_FALSE(node->ContainsPoint(2, 2, CDrawTransform(), true));
}

TEST_F(BalloonNodeTest, ShapesAddTheirMarginsAndTheTablesPadding) {
  // "Rectangle" is of the class that adds 32, then 52 for the tail's room.
  auto plain = Made{.shape = "Rectangle"}.Started();
  // 32 + 52 = 84 for both sides together, so the text starts at half of that, 42.
  EXPECT_EQ(plain->GetSize().width, m_text.width + 84);
  EXPECT_EQ(plain->GetSize().height, m_text.height + 84);
  EXPECT_EQ(plain->FindTextChild()->GetPosition().x, 42);
  CBalloonPaddingTable::Get().Set(BalloonShapeCodeFromName("Rectangle"), {4, -6, 2, 8});
  auto padded = Made{.shape = "Rectangle"}.Started();
  // Left 4 and right -6 add up to -2, top 2 and bottom 8 to 10. The text moves by left and top
  // alone: 42 + 4 = 46 and 42 + 2 = 44.
  EXPECT_EQ(padded->GetSize().width, m_text.width + 84 - 2);
  EXPECT_EQ(padded->GetSize().height, m_text.height + 84 + 10);
  EXPECT_EQ(padded->FindTextChild()->GetPosition().x, 46);
  EXPECT_EQ(padded->FindTextChild()->GetPosition().y, 44);
  // An ellipse takes the square root of two.
  auto ellipse = Made{.shape = "Ellipse"}.Started();
  // The product is cut to a whole number before the 52 is added: a text 40 wide gives 56 + 52 =
  // 108. The 32 of the rectangle is not added.
  EXPECT_EQ(ellipse->GetSize().width, static_cast<int32_t>(m_text.width * 1.41421356) + 52);
}

TEST_F(BalloonNodeTest, AFixedSideCentresTheTextOnIt) {
  auto node = Made{.shape = "Rectangle", .height = 200, .autoHeight = false}.Started();
  EXPECT_EQ(node->GetSize().height, 200);
  EXPECT_EQ(node->GetSize().width, m_text.width + 84);
  // The text's middle lies on the middle of the fixed side, 200 / 2, whatever margins the shape
  // has.
  EXPECT_EQ(node->FindTextChild()->GetPosition().y, 100 - m_text.height / 2);
}

TEST_F(BalloonNodeTest, FittedTextGetsTheAreaOfItsShape) {
  struct Case {
    const char* shape;
    int32_t version;
    int32_t boxWidth, boxHeight;
  };
  // Each box is worked out from 300 by 200, with fractions cut off. For the ellipse at version
  // 500, 300 * 0.707 gives 212, less 36 is 176; at version 100 the 32 goes first, so 268 * 0.707
  // gives 189. The script version thus changes the order of the steps as well as the margins.
  const Case cases[] = {
      {"Ellipse", 500, 212 - 36, 141 - 36},  // 0.707 of the size less the tail's room
      {"Ellipse", 100, 189, 118},            // 0.707 of the size less 32
      {"Rectangle", 500, 300 - 68, 200 - 68},
      {"Rectangle", 100, 300 - 64, 200 - 64},
      {"Star", 500, 212 - 64 - 36, 141 - 64 - 36},
      {"Star", 100, 106, 70},  // a quarter of the size's diagonal share
      {"None", 500, 300, 200},
  };
  for (const Case& c : cases) {
    auto node = Made{.shape = c.shape, .width = 300, .height = 200, .autoWidth = false, .autoHeight = false,
                     .fit = true, .version = c.version}
                    .Started();
    EXPECT_EQ(node->GetSize().width, 300) << c.shape;
    const CTextNode* text = node->FindTextChild();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetBoxWidth(), c.boxWidth) << c.shape << " " << c.version;
    EXPECT_EQ(text->GetBoxHeight(), c.boxHeight) << c.shape << " " << c.version;
    const CIntSize size = text->GetSize();
    // Centred by the size the text really takes, which may differ from the box it was given.
    EXPECT_EQ(text->GetPosition().x, (300 - size.width) / 2) << c.shape;
  }
  // A size too small for the margins leaves no room rather than a negative one.
  auto tiny = Made{.shape = "Rectangle", .width = 20, .height = 20, .autoWidth = false, .autoHeight = false,
                   .fit = true}
                  .Started();
  // 20 - 68 would be -48.
  EXPECT_EQ(tiny->FindTextChild()->GetBoxWidth(), 0);
}

TEST_F(BalloonNodeTest, EmptyAndNegativeSizesRenderNothing) {
  // One side of 0 is enough to leave the balloon without a picture, even with a height of 80.
  auto empty = Made{.shape = "Ellipse", .width = 0, .height = 80, .autoWidth = false, .autoHeight = false,
                    .fit = true}
                   .Started();
  EXPECT_FALSE(empty->GetPicture().IsValid());
  // Paddings that eat the whole balloon give a size of 0, not a negative one.
  auto eaten = Made{.padding = {-500, 0, -500, 0}}.Started();
  // Left is -500, far more than the width of this short text, so the sum falls below 0 and is held
  // there.
  EXPECT_EQ(eaten->GetSize().width, 0);
  EXPECT_FALSE(eaten->GetPicture().IsValid());
}

TEST_F(BalloonNodeTest, ThePictureHoldsTheOutlineAndHitsFollowIt) {
  auto node = Made{.shape = "Ellipse", .width = 200, .height = 100, .autoWidth = false, .autoHeight = false,
                   .fit = true}
                  .Started();
  const CImage32& picture = node->GetPicture();
  ASSERT_TRUE(picture.IsValid());
  EXPECT_EQ(picture.GetWidth(), 200);
  // The middle has the alpha of the body colour, the corner below is clear.
  EXPECT_EQ(picture.GetPixel(100, 50) >> 24, 0xF5u);
  EXPECT_EQ(picture.GetPixel(2, 2) >> 24, 0u);
  const CDrawTransform identity;
  EXPECT_FALSE(node->ContainsPoint(100, 50, identity, true));  // a hidden node is never hit
  node->Show();
  EXPECT_TRUE(node->ContainsPoint(100, 50, identity, true));
  // This point lies inside the outline's bounding rectangle but outside its curve, so the hit by
  // shape misses and the hit by rectangle just after succeeds.
  EXPECT_FALSE(node->ContainsPoint(19, 20, identity, true));
  node->SetHitMode(kHitRect);
  EXPECT_TRUE(node->ContainsPoint(19, 20, identity, false));
  node->SetHitMode(kHitEllipse);
  EXPECT_FALSE(node->ContainsPoint(5, 5, identity, false));
  node->SetHitMode(kHitNone);
  EXPECT_FALSE(node->ContainsPoint(100, 50, identity, false));
  // The Fade glow reaches 8 beyond the outline.
  EXPECT_EQ(node->GetDrawRect(), (CIntRect{10, 10, 190, 90}));
}

TEST_F(BalloonNodeTest, ADrawEffectStandsInForThePlainDrawingAndDecidesTheDrawRectangle) {
  auto node = Made{.shape = "Ellipse", .width = 200, .height = 100, .autoWidth = false, .autoHeight = false,
                   .fit = true}
                  .Started();
  std::vector<uint32_t> tints;
  // The effect lasts 50 and notes the tint of each draw in tints, which therefore counts how often
  // it was asked to draw.
  node->AttachAction(test::CTestDrawEffect(50, {}, &tints));
  EXPECT_EQ(node->GetDrawRect(), (CIntRect{-10, -10, 200, 100}));  // the effect's, not the outline's
  EXPECT_TRUE(node->IsBusy(kGroupAppearance));
  EXPECT_EQ(node->GetRestTime(kGroupAny), 50u);
  CImage32 target;
  ASSERT_EQ(target.CreateFilled(200, 100, 0), 0);
  node->DrawSelf(target, CDrawTransform(), nullptr);
  EXPECT_EQ(tints, std::vector<uint32_t>{node->GetColor()});
  // The test effect paints nothing, so a pixel still at 0 shows that the plain drawing was left
  // out.
  EXPECT_EQ(target.GetPixel(100, 50), 0u);

  // 60 is past the effect's 50, so it ends and the outline's rectangle and the plain drawing come
  // back.
  node->UpdateActions(60);
  EXPECT_FALSE(node->IsBusy(kGroupAny));
  EXPECT_EQ(node->GetDrawRect(), (CIntRect{10, 10, 190, 90}));
  node->DrawSelf(target, CDrawTransform(), nullptr);
  // Still one entry: the second draw did not go through the effect.
  EXPECT_EQ(tints.size(), 1u);
  EXPECT_NE(target.GetPixel(100, 50), 0u);

  // A balloon without outline draws nothing, effect or not.
  auto none = Made{}.Started();
  none->AttachAction(test::CTestDrawEffect(50, {}));
  EXPECT_TRUE(none->GetDrawRect().IsEmpty());
}

TEST_F(BalloonNodeTest, TheSameSeedGivesTheSamePictureAndCopiesLayOutAnew) {
  const Made made{.shape = "Cloud", .width = 200, .height = 120, .autoWidth = false, .autoHeight = false,
                  .fit = true, .seed = 9};
  auto a = made.Started();
  auto b = made.Started();
  auto other = Made{.shape = "Cloud", .width = 200, .height = 120, .autoWidth = false, .autoHeight = false,
                    .fit = true, .seed = 10}
                   .Started();
  // Walks the size of x, so y must be at least as large.
  auto same = [](const CImage32& x, const CImage32& y) {
    for (int32_t row = 0; row < x.GetHeight(); ++row) {
      for (int32_t col = 0; col < x.GetWidth(); ++col) {
        if (x.GetPixel(col, row) != y.GetPixel(col, row)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(same(a->GetPicture(), b->GetPicture()));
  EXPECT_FALSE(same(a->GetPicture(), other->GetPicture()));
  std::unique_ptr<CNodeBase> copy = a->Clone();
  auto& balloon = static_cast<CBalloonNode&>(*copy);
  // The copy takes the settings but neither picture nor text child. Start makes both again, and
  // the copied seed brings back the same picture.
  EXPECT_FALSE(balloon.GetPicture().IsValid());
  EXPECT_EQ(balloon.FindTextChild(), nullptr);
  balloon.Start();
  EXPECT_TRUE(same(a->GetPicture(), balloon.GetPicture()));
}

TEST_F(BalloonNodeTest, TheTextShowsWhenItsPlacementSays) {
  auto before = Made{.placement = kBalloonTextBefore}.Started();
  // Called ahead of Enter on purpose: for this placement the end of the entrance must not show the
  // text.
  before->EnterDone(0);
  EXPECT_FALSE(before->FindTextChild()->IsVisible());
  before->Enter(0);
  EXPECT_TRUE(before->FindTextChild()->IsVisible());
  before->ExitDone();
  EXPECT_FALSE(before->FindTextChild()->IsVisible());

  auto after = Made{.placement = kBalloonTextAfter}.Started();
  after->Enter(0);
  EXPECT_FALSE(after->FindTextChild()->IsVisible());
  after->EnterDone(40);
  EXPECT_TRUE(after->FindTextChild()->IsVisible());
  // The 40 handed to EnterDone reaches the text as time already elapsed, so its own timing does
  // not start late.
  EXPECT_EQ(after->FindTextChild()->GetElapsed(), 40);

  auto none = Made{.placement = kBalloonTextNone}.Started();
  none->Enter(0);
  none->EnterDone(0);
  EXPECT_FALSE(none->FindTextChild()->IsVisible());
}

TEST_F(BalloonNodeTest, AnUnknownShapeIsAnInternalErrorAtLayout) {
  ExpectInternalError([] { Made{.shape = "Elipse"}.Started(); }, 20011, 228);
}

// Sizes whose double-size work pictures pass the picture limit while the
// balloon's own picture fits: each painter answers for its own picture.
TEST_F(BalloonNodeTest, ABalloonTooLargeToPaintFailsOnlyWhereAPictureIsMade) {
  struct Case {
    const char* shape;
    int32_t side;
    int fileCode;  // 0: no error
    int line;
  };
  // At 4200 the balloon's own picture fits, but a work picture of 8400 by 8400 does not. The
  // ellipse's body cannot do without it and fails, while the urchin only loses its rim. A "None"
  // balloon makes no picture, so even 1 << 30 passes.
  const Case cases[] = {
      {"Ellipse", 60000, 20009, 660},  // the balloon's own picture
      {"Ellipse", 4200, 20018, 170},   // the body's double-size work picture
      {"None", 5000, 0, 0},            // no picture at all
      {"None", 1 << 30, 0, 0},
      {"Urchin", 4200, 0, 0},          // the rim is decoration: left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.side));
    // A recorder for each case, so that the count of boxes belongs to that case alone.
    CRecordedMessageBoxes boxes;
    auto node = Made{.shape = c.shape, .width = c.side, .height = c.side, .autoWidth = false, .autoHeight = false,
                     .fit = true}
                    .Node();
    if (c.fileCode == 0) {
      node->Start();
      EXPECT_TRUE(boxes.GetBoxes().empty());
      continue;
    }
    // The node was built above, outside this check, so the exception has to come from Start.
    EXPECT_THROW(node->Start(), CException_Internal);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_NE(boxes.GetBoxes()[0].caption.find("Graphic Error"), std::string::npos);
    const std::string where = "-" + std::to_string(c.fileCode) + "-" + std::to_string(c.line) + " ";
    EXPECT_NE(boxes.GetBoxes()[0].text.find(where), std::string::npos) << boxes.GetBoxes()[0].text;
  }
}

TEST_F(BalloonNodeTest, AHugeNoneBalloonHasNoPictureAndAHugeUrchinNoRim) {
  auto none = Made{.shape = "None", .width = 5000, .height = 5000, .autoWidth = false, .autoHeight = false,
                   .fit = true}
                  .Started();
  EXPECT_EQ(none->GetSize().width, 5000);
  EXPECT_TRUE(none->GetPicture().GetRect().IsEmpty());
  // Two balloons that differ in nothing but the rim colour, so a difference between their pictures
  // can only be the rim.
  const auto urchin = [](uint32_t rim) {
    return Made{.shape = "Urchin", .width = 4200, .height = 4200, .autoWidth = false, .autoHeight = false,
                .fit = true, .rimColor = rim}
        .Started();
  };
  auto withRim = urchin(0xFF000000);
  auto bodyOnly = urchin(0);
  // The rows below are read from both pictures, so the first must exist at full size.
  ASSERT_EQ(withRim->GetPicture().GetWidth(), 4200);
  const CImage32& a = withRim->GetPicture();
  const CImage32& b = bodyOnly->GetPicture();
  bool same = true;
  for (int32_t y = 0; y < a.GetHeight() && same; ++y) {
    same = std::equal(a.GetRow(y), a.GetRow(y) + a.GetWidth(), b.GetRow(y));
  }
  // Equal pictures mean that the black rim was not painted at this size.
  EXPECT_TRUE(same);
  // At a size its rim fits, the rim is there.
  auto smallRim = Made{.shape = "Urchin", .width = 300, .height = 300, .autoWidth = false, .autoHeight = false,
                       .fit = true}
                      .Started();
  auto smallBody = Made{.shape = "Urchin", .width = 300, .height = 300, .autoWidth = false, .autoHeight = false,
                        .fit = true, .rimColor = 0}
                       .Started();
  // The counterpart of the check above: at 300 the doubled work picture is only 600 a side, the
  // rim is painted, and one differing row proves that the comparison can see it.
  bool differs = false;
  for (int32_t y = 0; y < 300 && !differs; ++y) {
    differs = !std::equal(smallRim->GetPicture().GetRow(y), smallRim->GetPicture().GetRow(y) + 300,
                          smallBody->GetPicture().GetRow(y));
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kvq
