/*
 * Runs whole frames of a small scene and checks which pixels are redrawn, which nodes are asked to
 * draw and which node a point hits. Tests change a node, run a frame, then read the driver's
 * redrawn rectangles, the clips logged by the recording nodes and the final pixels. Logs grow from
 * frame to frame, so a test clears them before the frame it wants to judge. The window fixture
 * extends the scene with a clipping node whose child is larger than it on all sides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/color_node.h"
#include "scene/node.h"
#include "scene/window_node.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

constexpr uint32_t kBackColor = 0xFF202020u;
constexpr uint32_t kCardColor = 0xFFC03010u;
constexpr uint32_t kCoverColor = 0xFF1060F0u;

// A colour node that records the clip of every draw.
class CRecordingColorNode : public CColorNode {
 public:
  CRecordingColorNode(double x, double y, int z, int32_t width, int32_t height, uint32_t color)
      : CColorNode(x, y, z, width, height, color, kBlendNormal) {}
  // A null clip means the whole picture, so it is logged as 800 x 600 and the tests can treat
  // every entry as a rectangle. The base class still draws, which keeps the pixel checks
  // meaningful.
  void DrawSelf(CImage32& target, const CDrawTransform& transform, const CIntRect* clip) override {
    drawn.push_back(clip ? *clip : CIntRect{0, 0, 800, 600});
    CColorNode::DrawSelf(target, transform, clip);
  }
  std::vector<CIntRect> drawn;
};

std::unique_ptr<CRecordingColorNode> Rect(double x, double y, int z, int32_t w, int32_t h, uint32_t color) {
  return std::make_unique<CRecordingColorNode>(x, y, z, w, h, color);
}

// The intersection itself is discarded; only the returned flag matters.
bool Overlaps(const CIntRect& a, const CIntRect& b) {
  CIntRect part;
  return IntersectIntRects(part, a, b);
}

// Equal edges count as inside, so a rectangle lies inside itself.
bool Inside(const CIntRect& inner, const CIntRect& outer) {
  return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
         inner.bottom <= outer.bottom;
}

class SceneFrameTest : public testing::Test {
 protected:
  // Brings the scene to rest before each test: one full redraw, then a frame that must redraw
  // nothing. Whatever a later frame redraws is then due to the test's own change.
  void SetUp() override {
    m_driver.RunFrame();  // the first frame redraws everything
    EXPECT_EQ(m_driver.RedrawnArea(), 800 * 600);
    m_back.drawn.clear();
    m_driver.RunFrame();
    EXPECT_EQ(m_driver.RedrawnArea(), 0);
  }
  uint32_t Pixel(int x, int y) { return m_driver.GetPicture().GetRow(y)[x]; }

  // Has to be declared before m_back, whose initialiser adds an object to it; members are
  // initialised in order of declaration.
  test::CSceneFrameDriver m_driver;
  CRecordingColorNode& m_back = m_driver.AddObject("Back", Rect(0, 0, 0, 800, 600, kBackColor));
};

// The old and new rectangles overlap, and together they span 110 x 50 = 5500 pixels. Comparing the
// exact area shows that nothing is redrawn twice or rounded up to a larger block.
TEST_F(SceneFrameTest, TenPixelMoveRedrawsExactlyTheOldAndNewRectangles) {
  CRecordingColorNode& card = m_driver.AddObject("Card", Rect(105, 110, 1, 100, 50, kCardColor));
  m_driver.RunFrame();
  EXPECT_EQ(card.GetPreviousRect(), (CIntRect{105, 110, 205, 160}));
  EXPECT_EQ(Pixel(105, 110), kCardColor);

  card.SetPosition(115, 110);
  m_driver.RunFrame();
  const CIntRect both{105, 110, 215, 160};
  EXPECT_EQ(m_driver.RedrawnArea(), int64_t{both.Width()} * both.Height());
  for (const CIntRect& rect : m_driver.GetRedrawnRects()) EXPECT_TRUE(Inside(rect, both));
  EXPECT_EQ(card.GetPreviousRect(), (CIntRect{115, 110, 215, 160}));
  EXPECT_EQ(Pixel(105, 110), kBackColor);
  // The last pixel of the uncovered strip: columns 105 to 114 return to the background, and the
  // card now starts at 115.
  EXPECT_EQ(Pixel(114, 159), kBackColor);
  EXPECT_EQ(Pixel(115, 110), kCardColor);
  EXPECT_EQ(Pixel(214, 159), kCardColor);
  EXPECT_EQ(Pixel(215, 159), kBackColor);

  m_driver.RunFrame();
  EXPECT_EQ(m_driver.RedrawnArea(), 0);
}

// A whole-screen node that is redrawn saturates the grid before its child is visited; the
// child must still keep the area it was drawn in, or moving it later leaves a trail behind.
TEST_F(SceneFrameTest, AChildDrawnWhileTheGridIsFullClearsItsOldAreaWhenItMoves) {
  CRecordingColorNode& panel = m_driver.AddObject("Panel", Rect(0, 0, 1, 800, 600, kCoverColor));
  auto card = Rect(20, 20, 0, 200, 150, kCardColor);
  CRecordingColorNode& placed = *card;
  panel.AddChild("Card", std::move(card));
  placed.Start();
  placed.Show();
  m_driver.RunFrame();
  EXPECT_EQ(placed.GetPreviousRect(), (CIntRect{20, 20, 220, 170}));
  // Lets the scene settle, so the next frame has only the move to go by and must find the old area
  // from what the child stored earlier.
  m_driver.RunFrame();

  // A move of 6 pixels uncovers only columns 20 to 25, and column 21 below would still show the
  // card's colour if its old area had been lost.
  placed.SetPosition(26, 20);
  m_driver.RunFrame();
  EXPECT_EQ(Pixel(21, 100), kCoverColor);
  EXPECT_EQ(Pixel(26, 100), kCardColor);
}

// The card moves from 100..300 to 110..310 while the cover hides columns 150 to 250 of it. Clips
// are checked from both sides: the card must stay out of the cover, and the background out of
// both.
TEST_F(SceneFrameTest, NothingUnderAnOpaqueColourNodeIsRedrawn) {
  CRecordingColorNode& card = m_driver.AddObject("Card", Rect(100, 100, 1, 200, 150, kCardColor));
  CRecordingColorNode& cover = m_driver.AddObject("Cover", Rect(150, 120, 2, 100, 200, kCoverColor));
  const CIntRect coverArea{150, 120, 250, 320};
  m_driver.RunFrame();
  m_back.drawn.clear();
  card.drawn.clear();
  cover.drawn.clear();

  card.SetPosition(110, 100);
  m_driver.RunFrame();
  // Without this, the loop below would pass for a card that was never drawn.
  ASSERT_FALSE(card.drawn.empty());
  for (const CIntRect& rect : card.drawn) EXPECT_FALSE(Overlaps(rect, coverArea));
  for (const CIntRect& rect : m_back.drawn) {
    EXPECT_FALSE(Overlaps(rect, coverArea));
    EXPECT_FALSE(Overlaps(rect, {110, 100, 310, 250}));  // the card covers it now
  }
  for (const CIntRect& rect : cover.drawn) EXPECT_TRUE(Inside(rect, coverArea));
  EXPECT_EQ(Pixel(200, 200), kCoverColor);
  // The strip the card left, columns 100 to 109, is the part of the background that has to be
  // repainted.
  EXPECT_EQ(Pixel(105, 200), kBackColor);
  EXPECT_EQ(Pixel(305, 200), kCardColor);
}

// The glass covers the card completely but is half transparent, so it may not take the area away
// from the nodes below. The card's old and new places together are 120..180 by 120..170, and the
// background must draw within that and nowhere else.
TEST_F(SceneFrameTest, TranslucentNodeLetsTheNodesBelowRedraw) {
  CRecordingColorNode& glass = m_driver.AddObject("Glass", Rect(100, 100, 2, 200, 100, kCoverColor));
  glass.SetAlpha(0.5);
  CRecordingColorNode& card = m_driver.AddObject("Card", Rect(120, 120, 1, 50, 50, kCardColor));
  m_driver.RunFrame();
  card.SetPosition(130, 120);
  m_back.drawn.clear();
  m_driver.RunFrame();
  ASSERT_FALSE(m_back.drawn.empty());
  for (const CIntRect& rect : m_back.drawn) EXPECT_TRUE(Inside(rect, {120, 120, 180, 170}));
}

// The hidden node still causes one redraw of its 1200 pixels. Its stored rectangle is emptied in
// that frame; if it were kept, the following frame would not be idle.
TEST_F(SceneFrameTest, HiddenNodeClearsItsOldAreaAndIsNotDrawn) {
  CRecordingColorNode& card = m_driver.AddObject("Card", Rect(100, 100, 1, 40, 30, kCardColor));
  m_driver.RunFrame();
  card.drawn.clear();
  card.SetVisible(false, false);
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.RedrawnArea(), 40 * 30);
  EXPECT_TRUE(card.drawn.empty());
  EXPECT_TRUE(card.GetPreviousRect().IsEmpty());
  EXPECT_EQ(Pixel(100, 100), kBackColor);
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.RedrawnArea(), 0);
}

// Once removed, the node is no longer visited in the tree, so its last rectangle has to reach the
// next frame without it.
TEST_F(SceneFrameTest, RemovedNodeLeavesItsOldAreaToRedraw) {
  m_driver.AddObject("Card", Rect(100, 100, 1, 40, 30, kCardColor));
  m_driver.RunFrame();
  m_driver.Root().RemoveByPath("Card");
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.RedrawnArea(), 40 * 30);
  EXPECT_EQ(Pixel(120, 110), kBackColor);
}

// Both nodes start at z 1, where the one added later lies on top. Setting the same z again counts
// as a change: it puts A above its equals. Pixel (130, 130) lies in the overlap, which must be
// redrawn although neither node moved.
TEST_F(SceneFrameTest, RestackingRedrawsWhereTheOrderChanged) {
  m_driver.AddObject("A", Rect(100, 100, 1, 50, 50, kCardColor));
  CRecordingColorNode& b = m_driver.AddObject("B", Rect(120, 120, 1, 50, 50, kCoverColor));
  m_driver.RunFrame();
  EXPECT_EQ(Pixel(130, 130), kCoverColor);
  m_driver.Root().FindChildByPath("A")->SetZ(1);  // above B now
  m_driver.RunFrame();
  EXPECT_EQ(Pixel(130, 130), kCardColor);
  b.SetZ(5);
  m_driver.RunFrame();
  EXPECT_EQ(Pixel(130, 130), kCoverColor);
}

// Visibility and hit mode take effect at once: after the first frame no other is run between the
// changes and the hits.
TEST_F(SceneFrameTest, HitTestsFollowZOrderVisibilityAndHitMode) {
  m_driver.AddObject("Card", Rect(100, 100, 1, 100, 100, kCardColor));
  CRecordingColorNode& cover = m_driver.AddObject("Cover", Rect(150, 150, 2, 100, 100, kCoverColor));
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.HitNameAt(120, 120), "Card");
  EXPECT_EQ(m_driver.HitNameAt(160, 160), "Cover");
  EXPECT_EQ(m_driver.HitNameAt(10, 10), "Back");
  cover.SetVisible(false, false);
  EXPECT_EQ(m_driver.HitNameAt(160, 160), "Card");
  cover.SetVisible(true, false);
  cover.SetHitMode(kHitNone);
  EXPECT_EQ(m_driver.HitNameAt(160, 160), "Card");
  std::string path;
  // With true as the fourth argument the search also finds a node whose hit mode is kHitNone, so
  // the cover is returned here although the hit above passed through it.
  EXPECT_TRUE(m_driver.Root().HitTestPath(160, 160, CDrawTransform(), true, path));
  EXPECT_EQ(path, "Cover");
}

TEST_F(SceneFrameTest, HitModeNoneHidesTheChildrenToo) {
  CNode& group = m_driver.AddObject("Group", std::make_unique<CNode>(300, 300, 1));
  group.AddChild("Item", Rect(0, 0, 0, 50, 50, kCardColor));
  group.AddChild("Item/Dot", Rect(10, 10, 0, 10, 10, kCoverColor));
  // Dot gets no calls of its own, so starting and showing Item, after Dot was added, has to reach
  // it as well.
  group.FindChildByPath("Item")->Start();
  group.FindChildByPath("Item")->SetVisible(true, true);
  EXPECT_EQ(m_driver.HitNameAt(315, 315), "Group/Item/Dot");
  EXPECT_EQ(m_driver.HitNameAt(305, 305), "Group/Item");
  // The mode is set on the group alone, yet Item and Dot below it stop being hit and the point
  // falls through to the background.
  group.SetHitMode(kHitNone);
  EXPECT_EQ(m_driver.HitNameAt(315, 315), "Back");
}

// Holds a 100 x 100 window at (400, 100) whose child covers 350..650 by 50..350 on screen. The
// members are built before SetUp runs, so the base fixture's frames already include the empty
// window; the extra frame at the end draws the child and leaves the tests a settled picture.
class WindowFrameTest : public SceneFrameTest {
 protected:
  void SetUp() override {
    SceneFrameTest::SetUp();
    m_window.AddChild("Big", Rect(-50, -50, 0, 300, 300, kCardColor));
    m_big = static_cast<CRecordingColorNode*>(m_window.FindChildByPath("Big"));
    m_big->Start();
    m_big->Show();
    m_driver.RunFrame();
  }

  const CIntRect m_area{400, 100, 500, 200};
  // Must come before m_window, because AddWindow puts the window into this node.
  CNode& m_holder = m_driver.AddObject("Holder", std::make_unique<CNode>(0, 0, 1));
  CWindowNode& m_window = AddWindow();
  CRecordingColorNode* m_big = nullptr;

 private:
  CWindowNode& AddWindow() {
    m_holder.AddChild("Win", std::make_unique<CWindowNode>(400, 100, 0, 100, 100));
    // The cast is valid because the child of that name was created as a CWindowNode just above.
    auto& window = static_cast<CWindowNode&>(*m_holder.FindChildByPath("Win"));
    window.Start();
    window.Show();
    return window;
  }
};

// Pixels (399, 150) and (450, 200) lie directly outside the left and bottom edges, in places the
// child would cover if it were not clipped.
TEST_F(WindowFrameTest, ChildrenDrawOnlyInsideTheWindow) {
  ASSERT_FALSE(m_big->drawn.empty());
  for (const CIntRect& rect : m_big->drawn) EXPECT_TRUE(Inside(rect, m_area));
  EXPECT_EQ(Pixel(450, 150), kCardColor);
  EXPECT_EQ(Pixel(399, 150), kBackColor);
  EXPECT_EQ(Pixel(450, 200), kBackColor);
  CIntRect clip;
  EXPECT_TRUE(m_window.GetClipRect(clip));
  EXPECT_EQ(clip, m_area);
}

// The point (390, 90) is on the child but outside the window. HitTestPath, which the driver's
// result agrees with, rejects it, while HitTest accepts it because it does not apply the window's
// limits.
TEST_F(WindowFrameTest, OnlyThePathTestIsClipped) {
  EXPECT_EQ(m_driver.HitNameAt(450, 150), "Holder/Win/Big");
  EXPECT_EQ(m_driver.HitNameAt(390, 90), "Back");
  std::string path;
  EXPECT_FALSE(m_window.HitTestPath(390, 90, CDrawTransform(), false, path));
  EXPECT_TRUE(m_window.HitTest(390, 90, CDrawTransform(), false));
}

// The clip is a CIntRect, which can only describe an upright area. A window turned by its parent
// therefore draws none of its children.
TEST_F(WindowFrameTest, TurnedWindowHidesAndShieldsItsChildren) {
  m_big->drawn.clear();
  m_holder.SetAngle(30);
  m_driver.RunFrame();
  EXPECT_TRUE(m_big->drawn.empty());
  std::string path;
  // The test starts at the window itself, so the caller supplies the transform of the node above
  // it; an identity transform would test the window at its unturned place.
  EXPECT_FALSE(m_window.HitTestPath(450, 150, m_holder.GetChildGlobalTransform(), false, path));
  EXPECT_EQ(m_driver.HitNameAt(450, 150), "Back");
}

// The child measures 300 x 300, but only the 100 x 100 pixels seen through the window may be
// redrawn: 10000 instead of 90000.
TEST_F(WindowFrameTest, RemovingAChildRedrawsOnlyInsideTheWindow) {
  m_window.RemoveByPath("Big");
  m_driver.RunFrame();
  EXPECT_EQ(m_driver.RedrawnArea(), int64_t{m_area.Width()} * m_area.Height());
  for (const CIntRect& rect : m_driver.GetRedrawnRects()) EXPECT_TRUE(Inside(rect, m_area));
  EXPECT_EQ(Pixel(450, 150), kBackColor);
}

// The child covers the whole window before and after the move, so old and new areas, both cut to
// the window, come to exactly its 10000 pixels.
TEST_F(WindowFrameTest, MovingAChildRedrawsOnlyInsideTheWindow) {
  m_big->SetPosition(-40, -50);
  m_driver.RunFrame();
  for (const CIntRect& rect : m_driver.GetRedrawnRects()) EXPECT_TRUE(Inside(rect, m_area));
  EXPECT_EQ(m_driver.RedrawnArea(), int64_t{m_area.Width()} * m_area.Height());
}

}  // namespace
}  // namespace kvq
