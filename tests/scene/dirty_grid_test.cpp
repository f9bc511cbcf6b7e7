/*
 * Feeds rectangles to a grid that gathers what must be redrawn cell by cell, then reads the cells
 * back. A cell keeps one rectangle, the bounding box of the dirt that reached it, cut to the part
 * that opaque areas leave visible. Order matters: the grid is set up first, opaque rectangles go
 * in before the dirt they hide, and merging comes last, joining neighbours whose union is again a
 * rectangle. A reset makes the grid clean for the next round.
 */
#include "scene/dirty_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvq {
namespace {

// The screen's grid: 8 x 8 cells of 100 x 75 over 800 x 600.
class DirtyGridTest : public testing::Test {
 protected:
  void SetUp() override { m_grid.Setup(8, 8, 800, 600); }

  // Cells are numbered row by row, so column 1 of row 1 is index 9.
  CIntRect Cell(int column, int row) const {
    CIntRect rect;
    m_grid.GetRect(row * 8 + column, rect);
    return rect;
  }
  // Collects in index order, so a result can be compared with a list. Cells emptied by a merge
  // drop out.
  std::vector<CIntRect> NonEmpty() const {
    std::vector<CIntRect> rects;
    for (int i = 0; i < m_grid.GetRectCount(); ++i) {
      CIntRect rect;
      m_grid.GetRect(i, rect);
      if (!rect.IsEmpty()) rects.push_back(rect);
    }
    return rects;
  }

  CDirtyGrid m_grid;
};

TEST_F(DirtyGridTest, StartsCleanWithSixtyFourCells) {
  EXPECT_TRUE(m_grid.IsClean());
  EXPECT_EQ(m_grid.GetRectCount(), 64);
  EXPECT_TRUE(NonEmpty().empty());
  CDirtyGrid empty;
  EXPECT_EQ(empty.GetRectCount(), 0);
}

TEST_F(DirtyGridTest, RectOverTheEdgeTouchesOnlyItsCellPartly) {
  // The part left of and above 0 is cut off, which leaves {0, 0, 50, 50}.
  m_grid.AddRect({-50, -50, 50, 50});
  EXPECT_FALSE(m_grid.IsClean());
  EXPECT_EQ(Cell(0, 0), (CIntRect{0, 0, 50, 50}));
  EXPECT_EQ(NonEmpty().size(), 1u);
  // Not full: more of the cell still joins.
  m_grid.AddRect({60, 60, 70, 70});
  EXPECT_EQ(Cell(0, 0), (CIntRect{0, 0, 70, 70}));
}

TEST_F(DirtyGridTest, FullCellIgnoresLaterRects) {
  m_grid.AddRect({0, 0, 100, 75});
  EXPECT_EQ(Cell(0, 0), (CIntRect{0, 0, 100, 75}));
  m_grid.AddRect({10, 10, 20, 20});
  // Spans two cells: the full one ignores its share, and the next takes x from 100 to 150.
  m_grid.AddRect({-5, -5, 150, 10});
  EXPECT_EQ(Cell(0, 0), (CIntRect{0, 0, 100, 75}));
  EXPECT_EQ(Cell(1, 0), (CIntRect{100, 0, 150, 10}));
}

TEST_F(DirtyGridTest, OpaqueStripNarrowsTheVisiblePart) {
  // Must come before the dirt. The strip has the full height of the cell, so the visible part
  // stays a rectangle from 30 to 100.
  m_grid.AddOpaqueRect({0, 0, 30, 75});
  m_grid.AddRect({0, 0, 100, 75});
  EXPECT_EQ(Cell(0, 0), (CIntRect{30, 0, 100, 75}));
  // The cell counts as full: a later rect adds nothing.
  m_grid.AddRect({0, 0, 10, 10});
  EXPECT_EQ(Cell(0, 0), (CIntRect{30, 0, 100, 75}));
}

TEST_F(DirtyGridTest, OpaqueCutsKeepTheVisiblePartARectangle) {
  struct Case {
    CIntRect opaque;
    CIntRect dirtyAfterWholeCell;
  };
  // An opaque area is cut away where it runs across the whole cell along one edge. Cutting out a
  // hole would leave a shape that one rectangle cannot hold, so the cell stays visible as a whole.
  const Case cases[] = {
      {{70, 0, 100, 75}, {0, 0, 70, 75}},  // right strip
      {{0, 0, 100, 20}, {0, 20, 100, 75}},  // top strip
      {{0, 60, 100, 75}, {0, 0, 100, 60}},  // bottom strip
      {{10, 10, 20, 20}, {0, 0, 100, 75}},  // a hole changes nothing
  };
  for (const Case& c : cases) {
    // Makes the whole cell visible again; otherwise the strips of the earlier cases would add up.
    m_grid.Reset();
    m_grid.Setup(8, 8, 800, 600);
    m_grid.AddOpaqueRect(c.opaque);
    m_grid.AddRect({0, 0, 100, 75});
    EXPECT_EQ(Cell(0, 0), c.dirtyAfterWholeCell);
  }
}

TEST_F(DirtyGridTest, CoveredCellTakesNoDirt) {
  m_grid.AddOpaqueRect({0, 0, 200, 75});
  m_grid.AddRect({0, 0, 800, 600});
  EXPECT_TRUE(Cell(0, 0).IsEmpty());
  EXPECT_TRUE(Cell(1, 0).IsEmpty());
  EXPECT_EQ(Cell(2, 0), (CIntRect{200, 0, 300, 75}));
}

TEST_F(DirtyGridTest, SideBySideCellsMergeIntoTheRightOne) {
  // Splits at x = 100 into two parts with the same top and bottom that touch, so their union
  // covers nothing extra.
  m_grid.AddRect({50, 10, 150, 20});
  m_grid.MergeRects();
  EXPECT_TRUE(Cell(0, 0).IsEmpty());
  EXPECT_EQ(Cell(1, 0), (CIntRect{50, 10, 150, 20}));
}

TEST_F(DirtyGridTest, BlockOfFullCellsMergesIntoTheLowerRightCell) {
  // Fills 2 x 2 cells. Merging across and down leaves one rectangle in the last of them, index 9.
  m_grid.AddRect({0, 0, 200, 150});
  m_grid.MergeRects();
  EXPECT_EQ(NonEmpty(), (std::vector<CIntRect>{{0, 0, 200, 150}}));
  EXPECT_EQ(Cell(1, 1), (CIntRect{0, 0, 200, 150}));
}

TEST_F(DirtyGridTest, UnequalHeightsDoNotMerge) {
  // The parts touch at 100 but are 10 and 20 high. A joint rectangle would take in clean pixels,
  // so both stay.
  m_grid.AddRect({50, 10, 100, 20});
  m_grid.AddRect({100, 10, 150, 30});
  m_grid.MergeRects();
  EXPECT_EQ(NonEmpty().size(), 2u);
}

TEST_F(DirtyGridTest, MarkAllSaturatesAndResetCleans) {
  m_grid.MarkAll();
  EXPECT_TRUE(m_grid.IsSaturated());
  m_grid.MergeRects();
  EXPECT_EQ(NonEmpty(), (std::vector<CIntRect>{{0, 0, 800, 600}}));
  m_grid.Reset();
  EXPECT_TRUE(m_grid.IsClean());
  EXPECT_FALSE(m_grid.IsSaturated());
  EXPECT_TRUE(NonEmpty().empty());
}

TEST_F(DirtyGridTest, CleanGridIgnoresMergeAndReset) {
  m_grid.MergeRects();
  m_grid.Reset();
  EXPECT_TRUE(m_grid.IsClean());
  EXPECT_TRUE(NonEmpty().empty());
}

TEST_F(DirtyGridTest, RectsOutsideTheGridOnlyUncleanIt) {
  m_grid.AddRect({900, 700, 1000, 800});
  m_grid.AddRect({-100, -100, -10, -10});
  m_grid.AddRect({10, 10, 10, 20});  // empty
  // Nothing reached a cell, yet the grid counts as touched: not being clean does not mean there is
  // something to draw.
  EXPECT_FALSE(m_grid.IsClean());
  EXPECT_TRUE(NonEmpty().empty());
}

}  // namespace
}  // namespace kvq
