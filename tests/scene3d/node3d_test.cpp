/*
 * Checks 3D nodes, the timed actions that move them and the stage that shows them. The action
 * tests use nodes outside any stage and read the values back from the node itself. The stage tests
 * add nodes below a started CStage3D, where starting a node gives it a scene object that takes
 * over its values until it stops. There a parent has to be started before its children, and a
 * frame has to run before opacity, camera or hit tests can be checked.
 */
#include "scene3d/node3d.h"

#include <gtest/gtest.h>

#include <numbers>

#include "foundation/error_box.h"
#include "scene3d/action3d.h"
#include "scene3d/mesh3d.h"
#include "scene3d/origin3d_action.h"
#include "scene3d/stage3d.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/variant_values.h"
#include "tests/support/vector3_checks.h"

namespace kvq {
namespace {

using test::Int;
using test::Float;
using test::Percent;

// A variant holding a word such as Intact or Right, as opposed to the number and percent helpers.
CVariant Word(const char* v) {
  CVariant value;
  value.SetString(v);
  return value;
}

using test::ExpectVector;

// A unit square facing the camera whose bounds are (0, 0, 0) to (w, -h, 0), as a 3D picture's.
class CQuadNode : public CNode3D {
 public:
  CQuadNode(double w, double h) : m_w(w), m_h(h) {}
  // The corners start at the local origin and go right and down, so the quad covers negative y.
  // With culling off it is drawn whichever way its normal points.
  std::unique_ptr<CSceneNode3D> CreateSceneObject() override {
    auto mesh = std::make_unique<CMesh3D>();
    mesh->AddPoint(0, 0, 0);
    mesh->AddPoint(m_w, 0, 0);
    mesh->AddPoint(m_w, -m_h, 0);
    mesh->AddPoint(0, -m_h, 0);
    mesh->AddSurface("S");
    mesh->Surfaces()[0].colour = 0xFFFFFFFF;
    mesh->Surfaces()[0].luminosity = 1;
    mesh->AddQuad(0, 1, 2, 3);
    mesh->m_backFaceCulling = false;
    return mesh;
  }
  void GetLocalBounds(CVector3& min, CVector3& max) const override {
    min.Set(0, 0, 0);
    // The bounds run from the top left to the bottom right corner, so max.y is the smaller number.
    // This is what makes Bottom mean -20 for a node 20 high in the origin tests.
    max.Set(m_w, -m_h, 0);
  }

 private:
  double m_w;
  double m_h;
};

TEST(Action3DTest, MotionsReachTheirTargetsAtExactMilliseconds) {
  CNode3D node;
  node.SetPosition3D({30, 7, 5});
  node.AttachAction(CMove3DAction(1000, Int(100), Word("Intact"), Float(0), false, nullptr));
  // With a running time above 0, attaching the action does not move anything yet.
  ExpectVector(node.GetPosition3D(), 30, 7, 5, 1e-9);
  node.UpdateActions(400);
  // 400 of 1000 ms are done: x = 30 + 28 = 58 and z = 5 - 2 = 3, while Intact leaves y at 7.
  ExpectVector(node.GetPosition3D(), 30 + 70 * 0.4, 7, 5 * 0.6, 1e-9);
  EXPECT_TRUE(node.IsBusy(kGroupMove));
  EXPECT_EQ(node.GetRestTime(kGroupAny), 600u);
  // This step is 100 ms longer than what is left. The motion must stop at its target and not run
  // on to x = 107, and the finished action is then dropped from the node.
  node.UpdateActions(700);
  ExpectVector(node.GetPosition3D(), 100, 7, 0, 1e-9);
  EXPECT_FALSE(node.IsBusy(kGroupAny));
  EXPECT_EQ(node.Get3DAction(kAction3DMove), nullptr);
}

TEST(Action3DTest, RelativeMotionsAddToTheCurrentValues) {
  struct Case {
    const char* name;
    std::unique_ptr<CAction> action;
    // A pointer to the getter lets one loop check the position, rotation or scale, whichever the
    // action changes.
    const CVector3& (CNode3D::*get)() const;
    CVector3 expected;
  };
  const double pi = std::numbers::pi;
  // Relative values are added to the start values: 30 + 100, 3 - 1, and a scale of 1 + 0.5. Intact
  // keeps its value in a relative move too. Rotations are given in degrees and stored in radians,
  // so 90 added to pi / 2 gives pi; the absolute rotation instead replaces the starting pi / 2 on
  // x by 0.
  Case cases[] = {
      {"move", std::make_unique<CMove3DAction>(0, Int(100), Word("Intact"), Int(-1), true, nullptr),
       &CNode3D::GetPosition3D, {130, 2, 2}},
      {"rotate", std::make_unique<CRotate3DAction>(0, 90, 0, 0, true, nullptr), &CNode3D::GetRotation3D,
       {pi, 0, 0}},
      {"zoom", std::make_unique<CZoom3DAction>(0, 1, 0, 0.5, true, nullptr), &CNode3D::GetScale3D, {2, 1, 1.5}},
      {"absolute rotate", std::make_unique<CRotate3DAction>(0, 0, 180, 0, false, nullptr), &CNode3D::GetRotation3D,
       {0, pi, 0}},
  };
  for (const Case& c : cases) {
    CNode3D node;
    node.SetPosition3D({30, 2, 3});
    node.SetRotation3D({pi / 2, 0, 0});
    node.AttachAction(*c.action);
    SCOPED_TRACE(c.name);
    ExpectVector((node.*c.get)(), c.expected.x, c.expected.y, c.expected.z, 1e-9);
    EXPECT_FALSE(node.IsBusy(kGroupAny));  // time 0: set at once and dropped
  }
}

TEST(Action3DTest, ASecondMotionOfAKindReplacesTheFirstAndKindsRunSideBySide) {
  CNode3D node;
  node.AttachAction(CMove3DAction(1000, Int(100), Int(0), Int(0), false, nullptr));
  node.AttachAction(CZoom3DAction(500, 2, 2, 2, false, nullptr));
  node.UpdateActions(500);
  // The first move is at (50, 0, 0) here, and the new one starts from there. The zoom has just
  // used up its 500 ms and is not touched by the change.
  node.AttachAction(CMove3DAction(1000, Int(0), Int(100), Int(0), false, nullptr));
  node.UpdateActions(500);
  ExpectVector(node.GetPosition3D(), 25, 50, 0, 1e-9);  // from (50, 0, 0) halfway to (0, 100, 0)
  ExpectVector(node.GetScale3D(), 2, 2, 2, 1e-9);
  EXPECT_TRUE(node.IsBusy(kGroupMove));
  EXPECT_FALSE(node.IsBusy(kGroupZoom));
  EXPECT_FALSE(node.IsBusy(kGroupRotation));
}

TEST(Action3DTest, AMoveToAValueThatIsNoNumberOrIntactIsAnInternalError) {
  struct Case {
    CVariant x, y, z;
    int line;
  };
  // Each case spoils one axis and keeps the other two valid, so the reported line tells which axis
  // was refused. Words other than Intact and percentages are no targets for a move.
  const Case cases[] = {{Word("Center"), Int(0), Int(0), 75}, {Int(0), Percent(5), Int(0), 84},
                        {Int(0), Int(0), Word("Top"), 93}};
  for (const Case& c : cases) {
    CNode3D node;
    ExpectInternalError([&] { node.AttachAction(CMove3DAction(10, c.x, c.y, c.z, false, nullptr)); }, 20146,
                        c.line);
  }
}

// Words and percentages are taken from the bounds of 40 by 20, so 50 percent is 20 and Middle is
// -10, while plain numbers are used as they are. With keep set, the position moves by the same
// amount as the origin, so the picture stays in place: (1 + 40, 1 - 20) = (41, -19). The z values
// are not changed.
TEST(Origin3DActionTest, PlacesTheOriginFromTheLocalBounds) {
  struct Case {
    CVariant x, y;
    bool keep;
    CVector3 origin;
    CVector3 position;
  };
  const Case cases[] = {
      {Word("Right"), Word("Bottom"), false, {40, -20, 3}, {1, 1, 1}},
      {Word("Right"), Word("Bottom"), true, {40, -20, 3}, {41, -19, 1}},
      {Percent(50), Word("Middle"), false, {20, -10, 3}, {1, 1, 1}},
      {Word("Left"), Word("Top"), false, {0, 0, 3}, {1, 1, 1}},
      {Word("Intact"), Float(2.5), false, {0, 2.5, 3}, {1, 1, 1}},
      {Word("Center"), Int(-4), true, {20, -4, 3}, {21, -3, 1}},
  };
  for (const Case& c : cases) {
    CQuadNode node(40, 20);
    node.SetPosition3D({1, 1, 1});
    node.SetOrigin3D({0, 0, 3});
    node.AttachAction(COrigin3DAction(c.x, c.y, c.keep));
    ExpectVector(node.GetOrigin3D(), c.origin.x, c.origin.y, c.origin.z, 1e-9);
    ExpectVector(node.GetPosition3D(), c.position.x, c.position.y, c.position.z, 1e-9);
  }
}

TEST(Origin3DActionTest, BadValuesAreInternalErrorsAndPlainNodesAreLeftAlone) {
  CQuadNode node(40, 20);
  // The words belong to one axis: Middle is valid for y but not for x, and Center the other way
  // round. A word that does not fit and a value of an unusable type are reported from different
  // lines.
  ExpectInternalError([&] { node.AttachAction(COrigin3DAction(Word("Middle"), Word("Top"), false)); }, 20157, 71);
  ExpectInternalError([&] { node.AttachAction(COrigin3DAction(CVariant(), Word("Top"), false)); }, 20157, 78);
  ExpectInternalError([&] { node.AttachAction(COrigin3DAction(Int(0), Word("Center"), false)); }, 20157, 107);
  CVariant colour;
  colour.SetColor(0);
  ExpectInternalError([&] { node.AttachAction(COrigin3DAction(Int(0), colour, false)); }, 20157, 114);
  CNode plain(5, 6, 0);
  plain.AttachAction(COrigin3DAction(Word("Nonsense"), Word("Top"), false));  // not 3D: nothing happens
}

// A started stage of 160 x 120 at the screen's corner, orthographic, so
// that model units are pixels around the stage's centre.
class Stage3DTest : public ::testing::Test {
 protected:
  // The last two numbers, half of 160 and 120, put the model's origin in the middle of the stage.
  // The raw pointer is taken before the stage is moved into the root, which owns it from then on.
  void SetUp() override {
    auto stage = std::make_unique<CStage3D>(0, 0, 0, 160, 120, 80, 60);
    stage->SetOrthographic(true);
    m_stage = stage.get();
    m_root.AddChild("stage", std::move(stage));
    m_root.Start();
    m_stage->Start();
    m_root.SetVisible(true, true);
  }
  // The node is added before it is started, because a 3D node looks for its stage among its
  // parents in Start. The reference stays good only while the parent keeps the node.
  template <typename T, typename... Args>
  T& Add(CNodeBase& parent, const std::string& name, Args... args) {
    auto node = std::make_unique<T>(args...);
    T& ref = *node;
    parent.AddChild(name, std::move(node));
    ref.Start();
    ref.Show();
    return ref;
  }
  // Actions advance in Update, and UpdateTransform then passes the new state to the scene, so the
  // order must stay as it is.
  void Frame() {
    m_root.Update(16);
    m_root.UpdateTransform(CDrawTransform());
  }

  CNode m_root{0, 0, 0};
  CStage3D* m_stage = nullptr;
};

TEST_F(Stage3DTest, NodesHangTheirSceneObjectsUnderTheirNearest3DParent) {
  // A 2D node has no scene object of its own, so top must hang directly under the renderer's root
  // and not be lost below the plain node.
  CNode& plain = Add<CNode>(*m_stage, "plain", 0.0, 0.0, 0);
  CNode3D& top = Add<CNode3D>(plain, "top");
  CNode3D& child = Add<CNode3D>(top, "child");
  CRenderer3D& renderer = m_stage->GetRenderer();
  ASSERT_EQ(renderer.GetRoot().GetChildren().size(), 1u);
  EXPECT_EQ(renderer.GetRoot().GetChildren()[0].get(), top.GetSceneObject());
  EXPECT_EQ(child.GetSceneObject()->GetParent(), top.GetSceneObject());
  EXPECT_EQ(top.GetStage3D(), m_stage);
  // Stopping takes the scene object out of its parent's children as well, so top is not left with
  // a child that no longer belongs to a node.
  child.Stop();
  EXPECT_EQ(child.GetSceneObject(), nullptr);
  EXPECT_TRUE(top.GetSceneObject()->GetChildren().empty());
}

// Before Start the values are kept in the node; Start copies them to the scene object, which stays
// hidden until Show. While started, the setters write to the object, so Stop brings back (1, 2, 3)
// and not (9, 9, 9). The clone is made after Stop and gets the kept values too.
TEST_F(Stage3DTest, SetupBeforeStartIsShownAndSettersGoToTheSceneObjectAfter) {
  auto node = std::make_unique<CNode3D>();
  node->SetPosition3D({1, 2, 3});
  node->SetScale3D({2, 2, 2});
  CNode3D& ref = *node;
  m_stage->AddChild("n", std::move(node));
  ref.Start();
  ExpectVector(ref.GetSceneObject()->m_position, 1, 2, 3, 1e-9);
  ExpectVector(ref.GetSceneObject()->m_scale, 2, 2, 2, 1e-9);
  EXPECT_FALSE(ref.GetSceneObject()->m_shown);
  ref.Show();
  EXPECT_TRUE(ref.GetSceneObject()->m_shown);
  ref.SetPosition3D({9, 9, 9});
  ExpectVector(ref.GetSceneObject()->m_position, 9, 9, 9, 1e-9);
  ref.Stop();
  ExpectVector(ref.GetPosition3D(), 1, 2, 3, 1e-9);  // values set while started are lost
  std::unique_ptr<CNodeBase> clone = ref.Clone();
  EXPECT_EQ(clone->GetKind(), kNodeKind3D);
  ExpectVector(static_cast<CNode3D&>(*clone).GetScale3D(), 2, 2, 2, 1e-9);
}

TEST_F(Stage3DTest, SortGroupsAndKeyPaths) {
  struct Case {
    bool parentSorted;
    int32_t parentKey;
    bool childSorted;
    int32_t childKey;
    bool childInGroup;
    std::vector<int32_t> childPath;
  };
  // A path starts with the root's 0 and gains a key for each sorted node on the way down. In the
  // third case the parent is not sorted, so it adds no key and its own object becomes the root of
  // the group.
  const Case cases[] = {
      {false, 0, false, 0, false, {0}},
      {true, 5, false, 2, true, {0, 5, 2}},  // a child of a sorted node is sorted
      {false, 0, true, 7, true, {0, 7}},
      {true, 1, true, -3, true, {0, 1, -3}},
  };
  for (const Case& c : cases) {
    auto parent = std::make_unique<CNode3D>();
    parent->SetSorted(c.parentSorted);
    parent->SetSortKey(c.parentKey);
    CNode3D& p = *parent;
    m_stage->AddChild("p", std::move(parent));
    p.Start();
    auto child = std::make_unique<CNode3D>();
    child->SetSorted(c.childSorted);
    child->SetSortKey(c.childKey);
    CNode3D& ch = *child;
    p.AddChild("c", std::move(child));
    ch.Start();
    const CSceneNode3D* object = ch.GetSceneObject();
    EXPECT_EQ(object->m_sortKeyPath, c.childPath);
    const CSceneNode3D* groupRoot = object->m_sortGroupRoot;
    EXPECT_EQ(groupRoot != nullptr, c.childInGroup);
    if (groupRoot) {
      // The top of the chain of group roots from the parent's object.
      EXPECT_EQ(groupRoot, c.parentSorted ? &m_stage->GetRenderer().GetRoot() : p.GetSceneObject());
    }
    // The last element is the node's own key and is replaced in place, even for the unsorted node,
    // whose path is the single 0.
    ch.SetSortKey(11);
    EXPECT_EQ(object->m_sortKeyPath.back(), 11);
    // Frees the name p for the next case; ch and object must not be used after this.
    m_stage->RemoveByPath("p");
  }
}

TEST_F(Stage3DTest, OpacityBecomesTheMeshAlphaByte) {
  CQuadNode& quad = Add<CQuadNode>(*m_stage, "q", 10.0, 10.0);
  const struct {
    double alpha;
    // The fraction is cut off: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63.
    int32_t byte;
  } cases[] = {{0.5, 127}, {1.0, 255}, {0.0, 0}, {0.25, 63}};
  for (const auto& c : cases) {
    quad.SetAlpha(c.alpha);
    // SetAlpha alone does not reach the mesh; the byte is written while the frame runs.
    Frame();
    EXPECT_EQ(quad.GetMesh()->m_alpha, c.byte) << c.alpha;
  }
}

TEST_F(Stage3DTest, CameraChildSteersTheViewAndA2DCameraIsIgnored) {
  Add<CNode>(*m_stage, "Camera", 0.0, 0.0, 0);
  Frame();
  ExpectVector(m_stage->GetCameraPosition(), 0, 0, 0, 1e-9);  // nothing stored: the default eye was used
  // The stage finds its camera by name, so the 2D node has to go before a 3D one can take the
  // name.
  m_stage->RemoveByPath("Camera");
  CNode3D& camera = Add<CNode3D>(*m_stage, "Camera");
  camera.AttachAction(CMove3DAction(100, Int(0), Int(0), Int(-50), false, nullptr));
  Frame();
  // Frame advances by just 16 ms. A step of 100 ms covers the whole move by itself, so the camera
  // is at its target when the transform is updated.
  m_root.Update(100);
  m_root.UpdateTransform(CDrawTransform());
  ExpectVector(m_stage->GetCameraPosition(), 0, 0, -50, 1e-9);
}

TEST_F(Stage3DTest, HitTestPathNamesThe3DNodeUnderThePoint) {
  CNode3D& group = Add<CNode3D>(*m_stage, "group");
  CQuadNode& quad = Add<CQuadNode>(group, "quad", 20.0, 20.0);
  quad.SetHitDetail(kHit3DNormal);
  // The quad has to pass through a frame first, as the hit test needs its place on the screen.
  Frame();
  std::string path;
  // The quad spans (0, 0) to (20, -20) in model units: screen (80, 60) to (100, 80).
  EXPECT_TRUE(m_root.HitTestPath(90, 70, CDrawTransform(), false, path));
  EXPECT_EQ(path, "stage/group/quad");
  path.clear();
  EXPECT_FALSE(m_root.HitTestPath(20, 20, CDrawTransform(), false, path));
  m_stage->SetHitMode(kHitRect);
  // In this mode the area covered by the nodes decides, not the 160 x 120 of the stage: (101, 70)
  // is well inside the stage but one pixel right of the quad.
  EXPECT_TRUE(m_stage->ContainsPoint(99, 79, CDrawTransform(), false));
  EXPECT_FALSE(m_stage->ContainsPoint(101, 70, CDrawTransform(), false));
  // The same point that found the quad above must now find nothing, since the node has been taken
  // out of hit testing.
  quad.SetHitMode(kHitNone);
  m_stage->SetHitMode(kHitDetail);
  path.clear();
  EXPECT_FALSE(m_stage->HitTestPath(90, 70, CDrawTransform(), false, path));
}

// Adding the node below a plain root is allowed; the missing stage is noticed only when the node
// is started.
TEST(Node3DTest, StartingWithoutAStageIsAnInternalError) {
  CNode root(0, 0, 0);
  auto node = std::make_unique<CNode3D>();
  CNode3D& ref = *node;
  root.AddChild("n", std::move(node));
  ExpectInternalError([&] { ref.Start(); }, 20131, 84);
}

}  // namespace
}  // namespace kvq
