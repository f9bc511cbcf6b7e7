/*
 * Checks nodes that undo part of a parent's scaling, and the action that sets a node's origin. The
 * transform tests build a small tree, run one frame through the driver and measure the coloured
 * pixels in the picture, so they cover matrix, opacity and drawing together. Each colour or
 * picture expectation depends on the black background the driver starts with. The origin tests
 * need no frame: they apply the action to a lone node and read back its origin and position, or
 * expect an error from bad arguments.
 */
#include "scene/own_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "graphics/image32.h"
#include "scene/origin_action.h"
#include "scene/outline_node.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/variant_values.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

using test::Int;
using test::Float;
using test::Percent;

using test::CSceneFrameDriver;

using test::kRed;
using test::kBlack;

// The columns of row y that are not the background, as [first, last + 1).
std::pair<int, int> RowSpan(CImage32& picture, int y) {
  // -1 marks that no coloured pixel has been met, so a wholly black row gives {-1, 0} and matches
  // none of the expected spans. Only the outer ends are kept; a black gap between them goes
  // unnoticed.
  int first = -1, last = -1;
  for (int x = 0; x < picture.GetWidth(); ++x) {
    if (picture.GetPixel(x, y) == kBlack) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last + 1};
}

// The rows of column x that are not the background, with the same half-open result and the same
// {-1, 0} for an empty column.
std::pair<int, int> ColumnSpan(CImage32& picture, int x) {
  int first = -1, last = -1;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    if (picture.GetPixel(x, y) == kBlack) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last + 1};
}

// A parent scaled by 2 holding a 20 x 4 piece at (x, 5) of which 8 x 4 pixels keep their screen size.
CNode& ScaledParent(CSceneFrameDriver& driver, const COwnTransformSettings& settings, double x = 10) {
  CNode& parent = driver.AddObject("parent", std::make_unique<CNode>(0, 0, 0));
  parent.SetScale(2, 2);
  auto piece = std::make_unique<CTransformedColorNode>(x, 5, 0, 20, 4, kRed, kBlendNormal, settings);
  // Taken before the move: the unique_ptr hands over ownership but the node stays at its address,
  // so the reference remains valid as long as the parent holds the child.
  CNodeBase& added = *piece;
  parent.AddChild("piece", std::move(piece));
  added.Start();
  added.Show();
  return parent;
}

// Without stretching, x = 10 doubles to 20 while the width stays 20, giving columns 20 to 40.
// Stretching in y leaves the position at 5 and makes the height 4 - 2 + 2 x 2 = 6, giving rows 5
// to 11.
TEST(OwnTransformTest, KeptPartHoldsItsScreenSizeWhileThePositionFollowsTheScale) {
  // A stretching axis keeps its position unscaled: the pieces that stretch lie at 0 on it.
  struct Case {
    const char* what;
    COwnTransformSettings settings;
    double x;
    std::pair<int, int> columns, rows;
  };
  const std::vector<Case> cases = {
      {"no stretch", {false, false, 8, 4}, 10, {20, 40}, {10, 14}},
      {"stretch x", {true, false, 8, 4}, 0, {0, 28}, {10, 14}},   // 20 - 8 + 2 x 8
      {"stretch y", {false, true, 8, 2}, 10, {20, 40}, {5, 11}},  // 4 - 2 + 2 x 2
  };
  for (const Case& c : cases) {
    CSceneFrameDriver driver(kBlack);
    ScaledParent(driver, c.settings, c.x);
    driver.RunFrame();
    // The scan line is the first row expected to be coloured, and the next check uses the first
    // expected column. A piece that starts too low or too far right therefore misses the scan line
    // and fails, even if its size is right.
    EXPECT_EQ(RowSpan(driver.GetPicture(), c.rows.first), c.columns) << c.what;
    EXPECT_EQ(ColumnSpan(driver.GetPicture(), c.columns.first), c.rows) << c.what;
  }
}

// With both axes stretching, the position stays unscaled as well, so the piece covers columns 10
// to 30 and rows 5 to 9 although the parent doubles everything.
TEST(OwnTransformTest, ZeroSizesGiveFactorOne) {
  CSceneFrameDriver driver(kBlack);
  ScaledParent(driver, {true, true, 0, 0});
  driver.RunFrame();
  // No kept part to measure the scale by: the piece keeps its own size on screen.
  EXPECT_EQ(RowSpan(driver.GetPicture(), 6), (std::pair<int, int>{10, 30}));
  EXPECT_EQ(ColumnSpan(driver.GetPicture(), 10), (std::pair<int, int>{5, 9}));
  // A node with no size and no kept part has only zeros to form a ratio from; a division by one of
  // them would put an infinity or NaN in the matrix, which isfinite catches.
  CTransformedColorNode empty(0, 0, 0, 0, 0, kRed, kBlendNormal, {true, true, 0, 0});
  const CDrawTransform local = empty.GetLocalTransform();
  for (double v : {local.m00, local.m01, local.m10, local.m11, local.m20, local.m21}) EXPECT_TRUE(std::isfinite(v));
}

// Compares a node that builds its own transform with a plain colour node under the same
// half-transparent parent. Both should end at 0.5 x 0.5 = 0.25 opacity; applying the parent's
// share twice would give 0.125 and a darker red.
TEST(OwnTransformTest, OpacityOfTheTreeAppliesOnce) {
  CSceneFrameDriver driver(kBlack);
  CNode& parent = driver.AddObject("parent", std::make_unique<CNode>(0, 0, 0));
  parent.SetAlpha(0.5);
  auto own = std::make_unique<CTransformedColorNode>(0, 0, 0, 4, 4, kRed, kBlendNormal,
                                                     COwnTransformSettings{false, false, 4, 4});
  auto plain = std::make_unique<CColorNode>(10, 0, 0, 4, 4, kRed, kBlendNormal);
  for (CNodeBase* node : {static_cast<CNodeBase*>(own.get()), static_cast<CNodeBase*>(plain.get())}) {
    node->SetAlpha(0.5);
  }
  CNodeBase& ownAdded = *own;
  CNodeBase& plainAdded = *plain;
  parent.AddChild("own", std::move(own));
  parent.AddChild("plain", std::move(plain));
  for (CNodeBase* node : {&ownAdded, &plainAdded}) {
    node->Start();
    node->SetAlpha(0.5);
    node->Show();
  }
  driver.RunFrame();
  // Guards the comparison below, which would also hold if neither node had been drawn.
  EXPECT_NE(driver.GetPicture().GetPixel(11, 1), kBlack);
  EXPECT_EQ(driver.GetPicture().GetPixel(1, 1), driver.GetPicture().GetPixel(11, 1));
}

// typeid on a reference to a polymorphic object gives its exact dynamic type, so a clone that was
// still the transformed class would fail here, where a dynamic_cast to a base class would let it
// through.
TEST(OwnTransformTest, ClonesArePlainNodesAndAdaptiveOutlinesUseOwnTransforms) {
  CTransformedImageNode image(0, 0, 0, CFilePath("a.png"), kBlendNormal, false, {true, false, 3, 3});
  const std::unique_ptr<CNodeBase> imageCopy = image.Clone();
  const CNodeBase& imageCopied = *imageCopy;
  EXPECT_EQ(typeid(imageCopied), typeid(CImageNode));
  CTransformedColorNode color(0, 0, 0, 5, 5, kRed, kBlendNormal, {});
  const std::unique_ptr<CNodeBase> colorCopy = color.Clone();
  const CNodeBase& colorCopied = *colorCopy;
  EXPECT_EQ(typeid(colorCopied), typeid(CColorNode));

  for (int style : {kDecorFade, kDecorVivide}) {
    COutlineNode::Settings settings;
    settings.style = style;
    settings.adaptive = true;
    COutlineNode outline(0, 0, 0, settings);
    // The pieces are looked up only after Start, and the assertion on the pointer ends the test
    // before the casts if the path finds nothing.
    outline.Start();
    CNodeBase* left = outline.FindChildByPath("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(dynamic_cast<CTransformedImageNode*>(left) || dynamic_cast<CTransformedColorNode*>(left)) << style;
  }
}

CVariant Word(const std::string& word) {
  CVariant value;
  value.SetString(word);
  return value;
}

// Right and Bottom mean the last pixel, size - 1, so 100 gives 99, but an empty node gives 0 and
// not -1. The Even words round the middle down to a whole pixel: 101 gives 50, where Center gives
// 50.5. Percentages are taken of the node's own size.
TEST(OriginActionTest, NumbersPercentagesAndWords) {
  struct Case {
    CVariant horizontal, vertical;
    int32_t width, height;
    double ox, oy;
  };
  const std::vector<Case> cases = {
      {Int(7), Float(2.5), 100, 50, 7, 2.5},
      {Percent(50), Percent(10), 100, 50, 50, 5},
      {Word("Right"), Word("Bottom"), 100, 50, 99, 49},
      {Word("Right"), Word("Bottom"), 0, 0, 0, 0},
      {Word("EvenCenter"), Word("EvenMiddle"), 101, 51, 50, 25},
      {Word("Center"), Word("Middle"), 101, 51, 50.5, 25.5},
      {Word("Left"), Word("Top"), 101, 51, 0, 0},
      {Word("Intact"), Word("Intact"), 101, 51, 3, 4},
  };
  for (const Case& c : cases) {
    CColorNode node(10, 20, 0, c.width, c.height, kRed, kBlendNormal);
    // A starting origin that differs from the other expected results, so Intact can be told from a
    // word that resets the origin to 0.
    node.SetOrigin(3, 4);
    // The origin is read straight after this call, so attaching has to apply the action at once.
    // The last argument is false, which leaves the position at 10.
    node.AttachAction(COriginAction(c.horizontal, c.vertical, false));
    EXPECT_DOUBLE_EQ(node.GetOrigin().x, c.ox);
    EXPECT_DOUBLE_EQ(node.GetOrigin().y, c.oy);
    EXPECT_DOUBLE_EQ(node.GetPosition().x, 10);
  }
}

// The origin moves 99 to the right and the position follows by the same amount, from 10 to 109, so
// the left edge stays at 109 - 99 = 10. The vertical origin is 0, so y does not change.
TEST(OriginActionTest, SavingMovesTheNodeSoItsContentStays) {
  CColorNode node(10, 20, 0, 100, 50, kRed, kBlendNormal);
  node.AttachAction(COriginAction(Word("Right"), Int(0), true));
  EXPECT_DOUBLE_EQ(node.GetOrigin().x, 99);
  EXPECT_DOUBLE_EQ(node.GetPosition().x, 109);
  EXPECT_DOUBLE_EQ(node.GetPosition().y, 20);
}

// The number in each case tells the failures apart: 50 and 56 are an unknown word and a wrong type
// on the horizontal axis, 83 and 89 the same on the vertical one. The other axis is given a valid
// 0 so that only one can fail. Words are case-sensitive: "center" is rejected although "Center" is
// known.
TEST(OriginActionTest, UnknownWordsAndTypesAreInternalErrors) {
  CVariant flag;
  flag.SetBool(true);
  struct Case {
    CVariant horizontal, vertical;
    int line;
  };
  const std::vector<Case> cases = {
      {Word("center"), Int(0), 50}, {flag, Int(0), 56}, {Int(0), Word("Up"), 83}, {Int(0), flag, 89},
      // Each axis has words of its own: the other axis's words are unknown to it.
      {Word("Middle"), Int(0), 50}, {Int(0), Word("Center"), 83}, {Word("Top"), Int(0), 50},
      {Int(0), Word("EvenCenter"), 83}};
  for (const Case& c : cases) {
    CColorNode node(0, 0, 0, 10, 10, kRed, kBlendNormal);
    ExpectInternalError([&] { COriginAction(c.horizontal, c.vertical, false).Apply(node); }, 20206, c.line);
  }
}

// The compile-time checks take numbers, percents and the words of their own axis only.
TEST(OriginActionTest, ChecksTakeNumbersAndTheWordsOfTheirAxis) {
  // Nothing is asserted inside the loop: a value passes when the check returns without throwing.
  for (const CVariant& fine : {Int(3), Float(2.5), Percent(50), Word("Center"), Word("Intact"), Word("EvenCenter")}) {
    COriginAction::CheckX(fine);
  }
  for (const CVariant& fine : {Int(3), Word("Middle"), Word("Bottom"), Word("EvenMiddle")}) COriginAction::CheckY(fine);
  CVariant flag;
  flag.SetBool(true);
  // The same bad values that raise an internal error in Apply must be reported here as syntax
  // errors, with the same number.
  ExpectSyntaxError([] { COriginAction::CheckX(Word("Middle")); }, 20206);
  ExpectSyntaxError([&] { COriginAction::CheckX(flag); }, 20206);
  ExpectSyntaxError([] { COriginAction::CheckY(Word("Left")); }, 20206);
  ExpectSyntaxError([&] { COriginAction::CheckY(flag); }, 20206);
}

}  // namespace
}  // namespace kvq
