// Seeded random edits of a scene (moves, resizes by scale, opacity, hiding,
// restacking, removal, new nodes, windows): after every frame the picture that
// the dirty rectangles produced must equal a full draw of the same tree. A
// failing case prints its seed and frame; set KVQ_SCENE_ROUNDS for more seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "scene/window_node.h"
#include "tests/support/scene_frame_driver.h"

namespace kvq {
namespace {

// Shared by the driver and the full draw, so that a pixel no node covers has the same colour in
// both pictures.
constexpr uint32_t kBackground = 0xFF000000u;

// Each round is one seed. atoi gives 0 for text that doesn't start with a number, and the tests
// then run no rounds.
int Rounds() {
  const char* rounds = std::getenv("KVQ_SCENE_ROUNDS");
  return rounds ? std::atoi(rounds) : 12;
}

// The driver's tree drawn whole into a fresh picture.
void DrawWholeTree(test::CSceneFrameDriver& driver, CImage32& picture) {
  // The picture is reused from frame to frame, so it is filled again first and nothing of the
  // previous frame can show through.
  picture.CreateFilled(800, 600, kBackground);
  driver.Root().Draw(picture, CDrawTransform(), nullptr);
}

// Owns the driver and one generator from which the scene and its edits are drawn, so a seed
// replays a whole run. An extra or reordered Pick call shifts every later choice and makes earlier
// seeds mean another scene.
class RandomScene {
 public:
  explicit RandomScene(uint32_t seed) : m_random(seed) {
    // At z -100 this opaque node lies below the others at the root, whose z stays between -3 and
    // 3, and it fills the 800 x 600 picture.
    m_driver.AddObject("Back", std::make_unique<CColorNode>(0, 0, -100, 800, 600, 0xFF102030u, kBlendNormal));
    // Adding 1 to each size keeps the window from being empty: the sizes run from 1 to 300.
    auto window = std::make_unique<CWindowNode>(Coord(700), Coord(500), 3, 1 + Coord(300), 1 + Coord(300));
    m_driver.AddObject("Win", std::move(window));
    // The window must already be in the tree here, because AddColor looks it up and dereferences
    // the result.
    for (int i = 0; i < 24; ++i) AddColor();
  }

  // One random edit of one node.
  void Edit() {
    // Listed again for every edit, since an earlier one may have added or removed nodes. The list
    // holds at least the window, so Pick is not asked for a choice out of 0.
    const std::vector<std::string> paths = Paths();
    CNodeBase* node = m_driver.Root().FindChildByPath(paths[Pick(paths.size())]);
    // Nine equally likely numbers: two of them move the node, and 8, the one without a case, goes
    // to the colour change in the default branch.
    switch (Pick(9)) {
      case 0:
      case 1:
        // From -100 to 699 across and -100 to 499 down, so nodes also hang over the picture's
        // edges or lie wholly outside.
        node->SetPosition(Coord(800) - 100, Coord(600) - 100);
        break;
      case 2:
        node->SetScale(1 + Pick(3), 1 + Pick(2));
        break;
      case 3:
        node->SetAlpha(Pick(2) == 0 ? 1.0 : 0.5);
        break;
      case 4:
        node->SetVisible(!node->IsVisible(), false);
        break;
      case 5:
        // With seven values for two dozen nodes, many share a z, which tests the order among
        // equals as well.
        node->SetZ(int(Pick(7)) - 3);
        break;
      case 6:
        // The window, a child of the root that is no colour node, is spared: AddColor and Paths
        // both dereference what they find under its name.
        if (node->GetParent() != &m_driver.Root() || node->GetKind() == kNodeKindColor) node->RemoveByPath("");
        break;
      case 7:
        AddColor();
        break;
      default:
        // On the window this edit does nothing, as the cast gives null.
        if (auto* color = dynamic_cast<CColorNode*>(node)) color->SetColor(Color());
        break;
    }
  }

  void RunFrame() { m_driver.RunFrame(17); }

  void DrawWhole(CImage32& picture) { DrawWholeTree(m_driver, picture); }
  CImage32& Picture() { return m_driver.GetPicture(); }

 private:
  // One step of the generator for one choice from 0 to n - 1; n must not be 0.
  size_t Pick(size_t n) { return m_random() % n; }
  double Coord(int range) { return double(Pick(size_t(range))); }
  // Two colours in three are opaque and the third is half transparent. The mask leaves the random
  // number only its low 24 bits: 0x12345678 with the alpha 0x80000000 becomes 0x80345678.
  uint32_t Color() {
    static constexpr uint32_t kAlphas[] = {0xFF000000u, 0xFF000000u, 0x80000000u};
    return kAlphas[Pick(3)] | (uint32_t(m_random()) & 0xFFFFFFu);
  }

  void AddColor() {
    static constexpr BlendMode kBlends[] = {kBlendNormal, kBlendNormal, kBlendAdd, kBlendMultiply};
    auto node = std::make_unique<CColorNode>(Coord(800) - 50, Coord(600) - 50, int(Pick(7)) - 3, 10 + int(Pick(150)),
                                             10 + int(Pick(150)), Color(), kBlends[Pick(4)]);
    // The serial number only grows, so a name isn't used twice, even after its node was removed.
    const std::string name = "N" + std::to_string(m_serial++);
    const bool inWindow = Pick(4) == 0;
    CNodeBase& parent = inWindow ? *m_driver.Root().FindChildByPath("Win") : m_driver.Root();
    // Taken before the pointer is moved away; the move hands over ownership and leaves the node
    // where it is in memory.
    CColorNode& added = *node;
    parent.AddChild(name, std::move(node));
    // The node went straight to its parent and not through the driver's AddObject, so it is
    // started and shown here.
    added.Start();
    added.Show();
  }

  // Paths of the nodes that may be edited: the window, the root's children as plain names such as
  // N3 and the window's children as Win/N3. Back is left out, so it stays unchanged below the
  // rest.
  std::vector<std::string> Paths() {
    std::vector<std::string> paths{"Win"};
    for (const std::string& parent : {std::string(), std::string("Win")}) {
      CNodeBase* base = m_driver.Root().FindChildByPath(parent);
      for (const CNodeBase* child : base->GetChildren()) {
        const std::string name = base->GetChildName(*child);
        if (name != "Back" && name != "Win") paths.push_back(parent.empty() ? name : parent + "/" + name);
      }
    }
    return paths;
  }

  std::mt19937 m_random;
  test::CSceneFrameDriver m_driver{kBackground};
  int m_serial = 0;
};

// Compares whole pixels, alpha included, row by row. On a difference x and y are left at the first
// pixel that differs, for the failure message. Both pictures must be at least 800 x 600.
bool SamePictures(const CImage32& a, const CImage32& b, int& x, int& y) {
  for (y = 0; y < 600; ++y) {
    for (x = 0; x < 800; ++x) {
      if (a.GetRow(y)[x] != b.GetRow(y)[x]) return false;
    }
  }
  return true;
}

TEST(SceneRedrawRandomTest, DirtyRectanglesDrawWhatAFullDrawDraws) {
  CImage32 whole;
  for (int round = 0; round < Rounds(); ++round) {
    const uint32_t seed = 1000u + uint32_t(round);
    RandomScene scene(seed);
    // The number of edits comes from a generator of its own, so drawing it doesn't disturb the
    // choices inside the scene.
    std::mt19937 edits(seed * 7u);
    for (int frame = 0; frame < 40; ++frame) {
      // From 0 to 3 edits. A frame without one checks that the picture kept from before is still
      // right.
      const int count = int(edits() % 4);
      for (int e = 0; e < count; ++e) scene.Edit();
      // The frame runs before the full draw, so both pictures show the tree after the same edits.
      scene.RunFrame();
      scene.DrawWhole(whole);
      int x = 0;
      int y = 0;
      ASSERT_TRUE(SamePictures(scene.Picture(), whole, x, y))
          << "seed " << seed << " frame " << frame << " first difference at " << x << ", " << y;
    }
  }
}

// Opaque nodes moving in half-pixel steps over tiles whose colours change every frame: at a
// fractional place a fill rounds its edges, so the row or column that it leaves unpainted must
// be redrawn from below. A failing case prints its seed and frame.
TEST(SceneRedrawRandomTest, OpaqueNodesAtHalfPixelsLeaveNoStalePixels) {
  CImage32 whole;
  for (int round = 0; round < Rounds(); ++round) {
    const uint32_t seed = 5000u + uint32_t(round);
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    test::CSceneFrameDriver driver{kBackground};
    driver.AddObject("Back", std::make_unique<CColorNode>(0, 0, -100, 800, 600, 0xFF102030u, kBlendNormal));
    std::vector<CColorNode*> tiles;
    for (int i = 0; i < 12; ++i) {
      // At z -10 the tiles lie between Back and the movers, which have z 0 to 2.
      tiles.push_back(&driver.AddObject("T" + std::to_string(i),
                                        std::make_unique<CColorNode>(pick(700), pick(500), -10, 20 + pick(120),
                                                                     20 + pick(120), 0xFF000000u, kBlendNormal)));
    }
    // Keeps the exact place beside the node, so each frame adds its step to it without reading the
    // node back.
    struct Mover {
      CColorNode* node;
      double x, y, dx, dy;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < 3; ++i) {
      // Across, a mover starts on a half pixel, and down on a whole one.
      const double x = 100 + pick(500) + 0.5;
      const double y = 100 + pick(300);
      auto& node = driver.AddObject("M" + std::to_string(i),
                                    std::make_unique<CColorNode>(x, y, i, 40 + pick(80), 40 + pick(80),
                                                                 0xFF000000u | uint32_t(random() & 0xFFFFFF), kBlendNormal));
      // Steps are -1, -0.5, 0, 0.5 or 1, all exact in binary, so 40 additions gather no rounding
      // error. A mover drifts at most 40 pixels and stays inside the picture: its right edge
      // reaches at most 599.5 + 40 + 119 = 758.5.
      movers.push_back({&node, x, y, 0.5 * (pick(5) - 2), 0.5 * (pick(5) - 2)});
    }
    for (int frame = 0; frame < 40; ++frame) {
      for (CColorNode* tile : tiles) tile->SetColor(0xFF000000u | uint32_t(random() & 0xFFFFFF));
      for (Mover& m : movers) {
        m.x += m.dx;
        m.y += m.dy;
        m.node->SetPosition(m.x, m.y);
      }
      driver.RunFrame(17);
      DrawWholeTree(driver, whole);
      int x = 0;
      int y = 0;
      ASSERT_TRUE(SamePictures(driver.GetPicture(), whole, x, y))
          << "seed " << seed << " frame " << frame << " first difference at " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace kvq
