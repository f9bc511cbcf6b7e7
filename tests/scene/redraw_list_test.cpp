/*
 * Checks the rectangle arithmetic behind partial redrawing and the list that collects what a node
 * must paint. AddDrawnArea intersects a node's area with the frame's outstanding rectangles,
 * stores the pieces, and cuts the node's opaque part out of the frame so that nodes below skip it.
 * The frame vector is thus both input and output, and nodes must be offered from the top down.
 * Rectangles are half-open, and expected vectors compare order as well as content.
 */
#include "scene/redraw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene/scene_rects.h"

namespace kvq {
namespace {

using Rects = std::vector<CIntRect>;

// A rectangle counts as empty when it has no width, such as 50 to 50, or is inverted, such as 7 to
// 3. Two empty operands give the all-zero rectangle, not the coordinates of either one.
TEST(SceneRectsTest, UnionIgnoresEmptyOperands) {
  CIntRect out;
  RectUnion(out, {0, 0, 10, 10}, {20, 5, 30, 15});
  EXPECT_EQ(out, (CIntRect{0, 0, 30, 15}));
  RectUnion(out, {0, 0, 10, 10}, {50, 50, 50, 60});
  EXPECT_EQ(out, (CIntRect{0, 0, 10, 10}));
  RectUnion(out, {5, 5, 5, 5}, {7, 7, 3, 3});
  EXPECT_EQ(out, (CIntRect{}));
}

// The pieces come in the order below, above, left, right. The first two take the full width and
// the side ones only the height of the hole, so none overlap: in the third case 20 + 20 + 12 + 12
// = 64, which is 100 less the 36 removed.
TEST(SceneRectsTest, SubtractGivesThePiecesOutside) {
  struct Case {
    CIntRect r, s;
    Rects expected;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},                    // apart
      {{0, 0, 10, 10}, {-5, -5, 15, 15}, {}},                                  // wholly covered
      {{0, 0, 10, 10}, {2, 2, 8, 8}, {{0, 8, 10, 10}, {0, 0, 10, 2}, {0, 2, 2, 8}, {8, 2, 10, 8}}},
      {{0, 0, 10, 10}, {5, -5, 15, 15}, {{0, 0, 5, 10}}},                      // right half covered
      {{0, 0, 10, 10}, {-5, 5, 15, 15}, {{0, 0, 10, 5}}},                      // lower half covered
  };
  for (const Case& c : cases) {
    Rects out;
    SubtractRect(c.r, c.s, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(RedrawListTest, TranslucentNodeTakesOverlapsAndLeavesTheRects) {
  CRedrawList list;
  Rects frame{{0, 0, 100, 75}, {100, 0, 200, 75}, {300, 300, 400, 375}};
  // The empty third argument says that nothing is painted opaquely, so the frame keeps all its
  // rectangles for the nodes below.
  list.AddDrawnArea(frame, {50, 10, 150, 60}, {}, nullptr);
  // The two pieces share a whole edge and merge.
  EXPECT_EQ(list.GetRects(), (Rects{{50, 10, 150, 60}}));
  EXPECT_EQ(frame.size(), 3u);
}

TEST(RedrawListTest, OpaqueNodeTakesWhatItCovers) {
  CRedrawList list;
  Rects frame{{0, 0, 100, 75}, {300, 300, 400, 375}};
  list.AddDrawnArea(frame, {0, 0, 100, 75}, {0, 0, 100, 75}, nullptr);
  EXPECT_EQ(list.GetRects(), (Rects{{0, 0, 100, 75}}));
  EXPECT_EQ(frame, (Rects{{300, 300, 400, 375}}));
  // Partly covered: the rest stays for the nodes below.
  CRedrawList second;
  // Works on what the first list left in the frame: 300 to 400 is split at 350, the right half
  // going to this node.
  second.AddDrawnArea(frame, {350, 250, 450, 450}, {350, 250, 450, 450}, nullptr);
  EXPECT_EQ(second.GetRects(), (Rects{{350, 300, 400, 375}}));
  EXPECT_EQ(frame, (Rects{{300, 300, 350, 375}}));
}

// At a fractional place an opaque node's drawing rounds its edges: the column it leaves
// unpainted stays in the frame's rectangles, so the nodes below still redraw it.
TEST(RedrawListTest, OpaqueNodeCutsOutOnlyWhatItPaints) {
  CRedrawList list;
  Rects frame{{0, 0, 200, 100}};
  list.AddDrawnArea(frame, {10, 10, 111, 60}, {11, 10, 111, 60}, nullptr);
  EXPECT_EQ(list.GetRects(), (Rects{{10, 10, 111, 60}}));
  EXPECT_EQ(frame, (Rects{{0, 60, 200, 100}, {0, 0, 200, 10}, {0, 10, 11, 60}, {111, 10, 200, 60}}));
  const CIntRect clip{0, 0, 50, 100};
  CRedrawList clipped;
  Rects whole{{0, 0, 200, 100}};
  // The clip limits the opaque part as well as the drawn area. The cut ends at column 50 instead
  // of 111, so the remainder on the right starts at 50.
  clipped.AddDrawnArea(whole, {10, 10, 111, 60}, {11, 10, 111, 60}, &clip);
  EXPECT_EQ(clipped.GetRects(), (Rects{{10, 10, 50, 60}}));
  EXPECT_EQ(whole, (Rects{{0, 60, 200, 100}, {0, 0, 200, 10}, {0, 10, 11, 60}, {50, 10, 200, 60}}));
}

TEST(RedrawListTest, ClipAndEmptyAreasAddNothing) {
  CRedrawList list;
  Rects frame{{0, 0, 100, 100}};
  const CIntRect clip{200, 200, 300, 300};
  list.AddDrawnArea(frame, {0, 0, 50, 50}, {0, 0, 50, 50}, &clip);
  // A zero-width area must not split the frame either, which the size check below confirms.
  list.AddDrawnArea(frame, {10, 10, 10, 50}, {10, 10, 10, 50}, nullptr);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(frame.size(), 1u);
  const CIntRect half{0, 0, 50, 100};
  list.AddDrawnArea(frame, {0, 0, 100, 100}, {}, &half);
  EXPECT_EQ(list.GetRects(), (Rects{{0, 0, 50, 100}}));
}

// The first two rectangles join to 0..20 by 0..10, and only that result shares a whole edge with
// the third, so merging has to carry on with merged rectangles. The second pair touches along y 5
// to 10 only; joining it would cover 300 pixels instead of 200.
TEST(RedrawListTest, MergesOnlyAlongWholeEdges) {
  CRedrawList list;
  list.Add({0, 0, 10, 10});
  list.Add({10, 0, 20, 10});
  list.Add({0, 10, 20, 20});
  list.MergeAdjacent();
  EXPECT_EQ(list.GetRects(), (Rects{{0, 0, 20, 20}}));
  CRedrawList apart;
  apart.Add({0, 0, 10, 10});
  apart.Add({10, 5, 20, 15});
  apart.MergeAdjacent();
  EXPECT_EQ(apart.GetCount(), 2u);
}

}  // namespace
}  // namespace kvq
