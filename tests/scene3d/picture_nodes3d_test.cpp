/*
 * Checks the picture, colour rectangle, model, number and animation nodes of a 3D stage by reading
 * back their meshes and the pixels they draw. The fixture writes an archive of small pictures, an
 * object and animation scripts, then hangs a stage below a root node. A test hands a node to Add,
 * which starts and shows it, then moves time on with Frame or takes a picture with Draw. Because
 * the stage maps one unit to one pixel, expected positions can be worked out by hand. Loops that
 * add a node per round remove it by name at the end of the round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "scene/action.h"
#include "scene/animation_definition.h"
#include "platform/system_info.h"
#include "scene/number_node.h"
#include "scene3d/animation3d.h"
#include "scene3d/color3d.h"
#include "scene3d/image3d.h"
#include "scene3d/mesh3d.h"
#include "scene3d/model3d.h"
#include "scene3d/number3d.h"
#include "scene3d/origin3d_action.h"
#include "scene3d/stage3d.h"
#include "script/values/command_value.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/vector3_checks.h"
#include "tests/support/variant_values.h"
#include "tools/fixtures/fixture_bytes.h"
#include "tools/fixtures/lwo_writer.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::ExpectVector;

// Encodes in memory, so the bytes can go straight into the archive without a picture file on disk.
std::vector<uint8_t> SolidPng(int32_t w, int32_t h, uint32_t colour) {
  CImage32 picture;
  picture.CreateFilled(w, h, colour);
  std::vector<uint8_t> png;
  EncodePng(&picture, png);
  return png;
}

// A digit strip whose cell k is filled with the grey value 10 * k + 5, so a drawn cell names its digit.
std::vector<uint8_t> DigitStripPng(int32_t w, int32_t h) {
  CImage32 picture;
  picture.Create(w, h);
  for (int32_t k = 0; k < 10; ++k) {
    const uint32_t grey = uint32_t(10 * k + 5);
    // The right edge of cell k is the same expression as the left edge of cell k + 1, so the cells
    // meet without gaps even when w is no multiple of ten. At w = 320, cell 7 covers x 224 to 256.
    const CIntRect cell{k * w / 10, 0, (k + 1) * w / 10, h};
    picture.Fill(0xFF000000u | grey << 16 | grey << 8 | grey, &cell);
  }
  std::vector<uint8_t> png;
  EncodePng(&picture, png);
  return png;
}

// An orthographic 160 x 120 stage centred on its area, so model units are pixels about its
// centre (80, 60), y upward; pictures and models come from the archive "p3.dat".
class Picture3DTest : public ::testing::Test {
 protected:
  // The archive has to be on disk before a test creates a node, as the nodes name their files by
  // paths such as "p3\pic.png". In "anim.txt" the two numbers after a file name are the anchor
  // within that picture: (5, 20) is the bottom middle of the 10 x 20 picture a.
  void SetUp() override {
    m_folder.WriteFile(
        "p3.dat",
        BuildPackArchive(kPackFormatV5, "p3.dat",
                         {{"pic.png", SolidPng(40, 20, 0xFFFF0000u), false},
                          {"digits.png", DigitStripPng(320, 16), false},
                          {"a.png", SolidPng(10, 20, 0xFF00FF00u), false},
                          {"b.png", SolidPng(30, 10, 0xFF0000FFu), false},
                          {"cube.lwo", test::WriteLwob(test::LwoCubeFixture(10))},
                          {"anim.txt", test::TextBytes("image \"a\", \"a.png\", 5, 20\r\nimage \"b\", \"b.png\", 0, 0\r\n"
                                       "action Main {\r\n  image \"a\"\r\n  image \"b\"\r\n  blank 1\r\n}\r\n")},
                          {"none.txt", test::TextBytes("image \"x\", \"a.png\", 0, 0\r\naction Other { image \"x\" }\r\n")}}));
    auto stage = std::make_unique<CStage3D>(0, 0, 0, 160, 120, 80, 60);
    stage->SetOrthographic(true);
    // The raw pointer is taken before the move, which leaves the local variable empty. The root
    // owns the stage from then on.
    m_stage = stage.get();
    m_root.AddChild("stage", std::move(stage));
    m_root.Start();
    m_root.SetVisible(true, true);
  }
  // The nodes are finalized first and the shared definition cache is purged after them. Each test
  // writes its own archive under the same names, so definitions must not carry over from one to
  // the next.
  void TearDown() override {
    m_root.Finalize();
    GetAnimationDefinitionCache().Purge();
  }
  // Gives the node to the stage, then starts and shows it, in that order. The returned reference
  // is borrowed: it ends when the node is removed by its path or the fixture goes. Anything the
  // node throws while starting passes through to the caller, which the memory tests rely on.
  template <typename T>
  T& Add(std::unique_ptr<T> node, const std::string& name = "n") {
    T& ref = *node;
    m_stage->AddChild(name, std::move(node));
    ref.Start();
    ref.Show();
    return ref;
  }
  // The argument is the time since the previous call, not a clock reading: Frame(99) followed by
  // Frame(1) stands at 100 ms.
  void Frame(uint32_t ms = 0) {
    m_root.Update(ms);
    m_root.UpdateTransform(CDrawTransform());
  }
  // Starts from opaque black, so a pixel of 0xFF000000 means that nothing was drawn there. The
  // frame before drawing passes 0 ms and brings the transforms up to date without moving an
  // animation on. The result is the shared m_shot, which the next Draw overwrites, so a pixel to
  // be compared later must be copied out first.
  const CImage32& Draw() {
    m_shot.CreateFilled(160, 120, 0xFF000000u);
    Frame();
    m_root.Draw(m_shot, CDrawTransform(), nullptr);
    return m_shot;
  }

  // Declared before the root, so the folder is destroyed after the nodes that read from it.
  CTempGameFolder m_folder;
  CNode m_root{0, 0, 0};
  CStage3D* m_stage = nullptr;
  CImage32 m_shot;
};

TEST_F(Picture3DTest, ImageSpansItsPictureAndTurnsAboutItsCentre) {
  CImage3D& image = Add(std::make_unique<CImage3D>(CFilePath("p3\\pic.png"), kRenderDefault, 1, false));
  EXPECT_EQ(image.GetKind(), kNodeKindImage3D);
  // Half of 40 x 20, with the y part negative because y points up while the picture hangs down
  // from its top left corner.
  ExpectVector(image.GetOrigin3D(), 20, -10, 0);
  CVector3 min, max;
  image.GetLocalBounds(min, max);
  ExpectVector(min, 0, 0, 0);
  // The bounds run from the top left to the bottom right corner, so the y of max is below the y of
  // min.
  ExpectVector(max, 40, -20, 0);
  const CMesh3D& mesh = *image.GetMesh();
  ASSERT_EQ(mesh.GetPolygonCount(), 1);
  const CMeshPolygon& quad = mesh.Polygons()[0];
  ExpectVector(quad.normal, 0, 0, -1);
  ExpectVector(mesh.Points()[size_t(quad.vertices[0])].position, 0, 0, 0);  // top left first
  // The far edges stop just short of 1: 0.9999 x 40 is 39.996, still in the last column 39, while
  // 1 would give column 40, one past it.
  EXPECT_EQ(quad.u[1], 0.9999);
  EXPECT_EQ(quad.v[2], 0.9999);
  EXPECT_TRUE(mesh.m_backFaceCulling);
  // Turning about its centre, the picture covers the stage's centre: red there, black at the corner.
  const CImage32& shot = Draw();
  EXPECT_EQ(shot.GetPixel(80, 60), 0xFFFF0000u);
  // The picture covers x 60 to 100 and y 50 to 70 on the stage, so (99, 69) is just inside its
  // corner and x = 101 just outside its right edge.
  EXPECT_EQ(shot.GetPixel(80 + 19, 60 + 9), 0xFFFF0000u);
  EXPECT_EQ(shot.GetPixel(80 + 21, 60), 0xFF000000u);
  EXPECT_EQ(shot.GetPixel(5, 5), 0xFF000000u);
  EXPECT_FALSE(image.GetDrawRect().IsEmpty());
}

TEST_F(Picture3DTest, ImageBackSideShowsOnlyWhenAsked) {
  for (const bool back : {false, true}) {
    auto node = std::make_unique<CImage3D>(CFilePath("p3\\pic.png"), kRenderDefault, 1, false);
    node->SetCullBackFaces(!back);
    // Half a turn about the y axis brings the back side to the viewer while the centre stays in
    // place.
    node->SetRotation3D({0, M_PI, 0});
    Add(std::move(node), "turned");
    // The back side is lit from behind, so it is darker than the front but not black.
    EXPECT_EQ(Draw().GetPixel(80, 60) != 0xFF000000u, back) << back;
    m_stage->RemoveByPath("turned");
  }
}

TEST_F(Picture3DTest, OriginActionPlacesTheOriginFromThePicture) {
  CImage3D& image = Add(std::make_unique<CImage3D>(CFilePath("p3\\pic.png"), kRenderDefault, 1, false));
  image.SetPosition3D({1, 2, 3});
  // The origin goes from (20, -10) to (40, -20). With true as the last argument the position moves
  // by that same difference, (20, -10), so the picture stays where it was.
  image.AttachAction(COrigin3DAction(MakeStringVariant("Right"), MakeStringVariant("Bottom"), true));
  ExpectVector(image.GetOrigin3D(), 40, -20, 0);
  ExpectVector(image.GetPosition3D(), 1 + 20, 2 - 10, 3);
  // A percentage is taken of the picture's size, 50% of 40 being 20, and may be mixed with a word
  // for the other axis.
  image.AttachAction(COrigin3DAction(test::Percent(50), MakeStringVariant("Top"), false));
  ExpectVector(image.GetOrigin3D(), 20, 0, 0);
}

TEST_F(Picture3DTest, BlendAndSamplingReachTheMeshAndModelsHaveNeither) {
  CImage3D& image = Add(std::make_unique<CImage3D>(CFilePath("p3\\pic.png"), kRenderDefault, 1, false));
  Frame();
  ASSERT_NE(image.GetBlendInterface(), nullptr);
  // The interface passes the setting on to the mesh at once, and the stage must then ask for a
  // redraw or the change would stay unseen.
  image.GetBlendInterface()->SetBlend(3);
  EXPECT_EQ(image.GetMesh()->m_blendMode, 3);
  EXPECT_TRUE(m_stage->NeedsRedraw());
  image.GetSamplingInterface()->SetSampling(1);
  EXPECT_TRUE(image.GetMesh()->m_smoothSampling);

  // These two nodes are asked without being added to the stage or started, so the answer does not
  // depend on loading. The rectangle has no picture to sample but can still be blended.
  CColor3D colour(10, 10, 0xFF00FF00u, kRenderDefault, 1);
  EXPECT_NE(colour.GetBlendInterface(), nullptr);
  EXPECT_EQ(colour.GetSamplingInterface(), nullptr);
  CModel3D model(CFilePath("p3\\cube.lwo"), kRenderDefault, 1);
  EXPECT_EQ(model.GetBlendInterface(), nullptr);
  EXPECT_EQ(model.GetSamplingInterface(), nullptr);
}

TEST_F(Picture3DTest, ColourRectangleIsCentredAndShowsBothSidesLitAlike) {
  auto node = std::make_unique<CColor3D>(20.0f, 10.0f, 0xFF00FF00u, kRenderDefault, 1);
  CColor3D& colour = Add(std::move(node));
  EXPECT_EQ(colour.GetKind(), kNodeKindColor3D);
  const CMesh3D& mesh = *colour.GetMesh();
  EXPECT_FALSE(mesh.m_backFaceCulling);
  EXPECT_TRUE(mesh.m_twoSidedLighting);
  EXPECT_EQ(mesh.Surfaces()[0].colour, 0xFF00FF00u);
  EXPECT_FALSE(mesh.Surfaces()[0].hasImage);
  // Kept as a value, since the draws below reuse the same image. The last check rules out that
  // both sides match merely because neither was drawn.
  const uint32_t front = Draw().GetPixel(80, 60);
  EXPECT_EQ(Draw().GetPixel(80 + 11, 60), 0xFF000000u);
  colour.SetRotation3D({0, M_PI, 0});
  EXPECT_EQ(Draw().GetPixel(80, 60), front);
  EXPECT_NE(front, 0xFF000000u);
}

TEST_F(Picture3DTest, ModelReadsItsObjectAndAMissingFileShowsNothing) {
  CModel3D& cube = Add(std::make_unique<CModel3D>(CFilePath("p3\\cube.lwo"), kRenderDefault, 1), "cube");
  EXPECT_EQ(cube.GetKind(), kNodeKindModel3D);
  EXPECT_EQ(cube.GetMesh()->GetPointCount(), 8);
  EXPECT_EQ(cube.GetMesh()->GetPolygonCount(), 6);
  EXPECT_NE(Draw().GetPixel(80, 60), 0xFF000000u);
  // The cube must go first, or it would still cover the centre pixel that has to be black for the
  // missing model.
  m_stage->RemoveByPath("cube");
  CModel3D& missing = Add(std::make_unique<CModel3D>(CFilePath("p3\\gone.lwo"), kRenderDefault, 1), "missing");
  EXPECT_EQ(missing.GetMesh()->GetPolygonCount(), 0);
  EXPECT_EQ(Draw().GetPixel(80, 60), 0xFF000000u);
}

// With "Auto" the cell size comes from the strip: 320 / 10 = 32 wide and 16 high. The digit
// argument is the number of cells, not a digit to show.
CNumberSettings Digits(int32_t digits, int32_t value, int align, bool fill) {
  CNumberSettings settings;
  settings.image = CFilePath("p3\\digits.png");
  settings.width = MakeStringVariant("Auto");
  settings.height = MakeStringVariant("Auto");
  settings.digit = digits;
  settings.value = value;
  settings.align = align;
  settings.fill = fill;
  return settings;
}

// The left edges of the shown cells from the right and their digits (read back from u).
struct ShownCell {
  double left;
  int digit;
};

// A number keeps a quad for each of its cells, and a hidden one is folded up so that its top
// corners coincide. Counting polygons would therefore count hidden cells too. The result keeps the
// order of the polygons, which the cases below list from left to right.
std::vector<ShownCell> ShownCells(const CNumber3D& number) {
  std::vector<ShownCell> cells;
  const CMesh3D& mesh = *number.GetMesh();
  for (const CMeshPolygon& quad : mesh.Polygons()) {
    const CVector3& topLeft = mesh.Points()[size_t(quad.vertices[0])].position;
    const CVector3& topRight = mesh.Points()[size_t(quad.vertices[1])].position;
    if (!(topLeft != topRight)) continue;  // hidden
    // The left u of digit d is d / 10. Rounding takes up the floating-point error: a u near 0.7
    // gives 7 even if the product falls just under it.
    cells.push_back({topLeft.x, int(std::lround(quad.u[0] * 10))});
  }
  return cells;
}

TEST_F(Picture3DTest, NumberLaysOutItsDigitsByAlignAndFill) {
  struct Case {
    int align;
    bool fill;
    int32_t value;
    std::vector<ShownCell> cells;  // pitch 32: "Auto" on the 320-pixel strip
  };
  // Three cells start at 0, 32 and 64. A single digit goes to 64 at the right, 0 at the left and
  // 32 in the centre, and filling puts zeros in the cells before it.
  const Case cases[] = {
      {kNumberAlignRight, false, 7, {{64, 7}}},
      {kNumberAlignLeft, false, 7, {{0, 7}}},
      {kNumberAlignCenter, false, 7, {{32, 7}}},
      {kNumberAlignRight, true, 7, {{0, 0}, {32, 0}, {64, 7}}},
      {kNumberAlignRight, false, 12345, {{0, 3}, {32, 4}, {64, 5}}},  // the last three digits
      {kNumberAlignLeft, false, 42, {{0, 4}, {32, 2}}},
      {kNumberAlignRight, false, -5, {{64, 0}}},  // negative values show 0
  };
  for (const Case& c : cases) {
    CNumber3D& number = Add(std::make_unique<CNumber3D>(Digits(3, c.value, c.align, c.fill), 1, false), "number");
    EXPECT_EQ(number.GetCellWidth(), 32);
    EXPECT_EQ(number.GetCellHeight(), 16);
    const std::vector<ShownCell> shown = ShownCells(number);
    // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(shown.size(), c.cells.size()) << c.value << " align " << c.align;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].left, c.cells[i].left) << c.value << " align " << c.align;
      EXPECT_EQ(shown[i].digit, c.cells[i].digit) << c.value << " align " << c.align;
    }
    m_stage->RemoveByPath("number");
  }
}

TEST_F(Picture3DTest, NumberTakesSetValueAndDrawsItsDigitCells) {
  CNumber3D& number = Add(std::make_unique<CNumber3D>(Digits(2, 0, kNumberAlignRight, true), 1, false));
  number.SetPosition3D({-32, -8, 0});  // the two cells cover x 48 to 112, y 52 to 68 on the stage
  CCommandValue setValue("SetValue");
  setValue.AddParam("value", 93);
  number.OnCommand(setValue);
  EXPECT_EQ(number.GetValue(), 93);
  const CImage32& shot = Draw();
  // The strip's grey is 10 x 9 + 5 = 95, or 0x5F, and for 3 it is 35, or 0x23. The exact match
  // also shows that lighting leaves the digits unchanged.
  EXPECT_EQ(shot.GetPixel(60, 60), 0xFF5F5F5Fu);  // 9
  EXPECT_EQ(shot.GetPixel(100, 60), 0xFF232323u);  // 3
  // A command the number does not know leaves its value alone.
  number.OnCommand(CCommandValue("Other"));
  EXPECT_EQ(number.GetValue(), 93);
}

TEST_F(Picture3DTest, NumberWithoutAStripOrWithManyDigitsStaysSafe) {
  CNumberSettings missing = Digits(3, 5, kNumberAlignRight, false);
  missing.image = CFilePath("p3\\gone.png");
  // The player goes on after the load error: the strip has no width.
  CRecordedMessageBoxes boxes(IDYES);
  CNumber3D& empty = Add(std::make_unique<CNumber3D>(missing, 1, false), "empty");
  EXPECT_EQ(empty.GetMesh()->GetPolygonCount(), 0);
  // Setting a value on a number without cells must be harmless, and the box count below shows that
  // it brings up no second load error.
  empty.SetValue(123);
  EXPECT_EQ(Draw().GetPixel(80, 60), 0xFF000000u);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  // Rows are as wide as asked: only one the machine could not hold is the memory error.
  CNumber3D& wide = Add(std::make_unique<CNumber3D>(Digits(100, 5, kNumberAlignRight, false), 1, false), "wide");
  EXPECT_EQ(wide.GetSettings().digit, 100);
  // All 100 quads exist although one digit is shown. It sits in the last cell, whose left edge is
  // 99 x 32 = 3168.
  EXPECT_EQ(wide.GetMesh()->GetPolygonCount(), 100);
  ASSERT_EQ(ShownCells(wide).size(), 1u);
  EXPECT_EQ(ShownCells(wide)[0].left, 99 * 32);
  // A negative cell count behaves like zero and gives an empty mesh.
  CNumber3D& none = Add(std::make_unique<CNumber3D>(Digits(-3, 5, kNumberAlignRight, false), 1, false), "none");
  EXPECT_EQ(none.GetMesh()->GetPolygonCount(), 0);
  // Pretends that the machine has very little memory, so that a row of 10000 cells is refused. The
  // override is taken back before the next case, which is refused on the real figures.
  OverrideMemoryStatusForTest(CMemoryStatus{1 << 20, 1 << 20});
  EXPECT_THROW(Add(std::make_unique<CNumber3D>(Digits(10000, 5, kNumberAlignRight, false), 1, false), "huge"),
               std::bad_alloc);
  OverrideMemoryStatusForTest(std::nullopt);
  EXPECT_THROW(Add(std::make_unique<CNumber3D>(Digits(INT32_MAX, 5, kNumberAlignRight, false), 1, false), "all"),
               std::bad_alloc);
  CNumberSettings bad = Digits(1, 0, kNumberAlignRight, false);
  bad.width = MakeStringVariant("Wide");
  ExpectInternalError([&] { Add(std::make_unique<CNumber3D>(bad, 1, false), "bad"); }, 20133, 228);
}

TEST_F(Picture3DTest, AnimationShowsFramesAtExactMillisecondsAnchoredOnTheOrigin) {
  auto node = std::make_unique<CAnimation3D>(CFilePath("p3\\anim.txt"), 100, false, kRenderFlat, 1);
  CAnimation3D& animation = Add(std::move(node));
  EXPECT_EQ(animation.GetKind(), kNodeKindAnimation3D);
  // The stretch by the square root of 2 lies in the node's scale, so the mesh points checked below
  // remain in plain picture pixels.
  ExpectVector(animation.GetScale3D(), 1, std::sqrt(2.0), 1);
  const CMesh3D& mesh = *animation.GetMesh();
  Frame(0);
  EXPECT_EQ(animation.GetCurrentFrame(), 0);
  // Picture a (10 x 20) with its anchor (5, 20): its bottom middle on the origin.
  ExpectVector(mesh.Points()[0].position, -5, 0, 0);
  ExpectVector(mesh.Points()[2].position, 5, 20, 0);
  EXPECT_TRUE(animation.IsBusy(kGroupAny));
  // Three frames of 100 ms each, with no time gone yet.
  EXPECT_EQ(animation.GetRestTime(kGroupAny), 300u);
  // The frame is the elapsed time divided by the interval: 99 ms is still frame 0, and one more
  // millisecond makes it frame 1.
  Frame(99);
  EXPECT_EQ(animation.GetCurrentFrame(), 0);
  Frame(1);
  EXPECT_EQ(animation.GetCurrentFrame(), 1);
  // Picture b is 30 x 10 with its anchor at (0, 0), its top left, so the bottom left corner lies
  // 10 below the origin.
  ExpectVector(mesh.Points()[0].position, 0, -10, 0);
  Frame(100);
  EXPECT_EQ(animation.GetCurrentFrame(), 2);  // a blank frame
  EXPECT_EQ(mesh.GetImage(0), nullptr);
  ExpectVector(mesh.Points()[2].position, 0, 0, 0);
  // The total of 700 ms is past the end at 300. Without looping the animation stays on its last
  // frame and nobody has to wait for it.
  Frame(500);
  EXPECT_TRUE(animation.IsFinished());
  EXPECT_EQ(animation.GetCurrentFrame(), 2);
  EXPECT_FALSE(animation.IsBusy(kGroupAny));
  EXPECT_EQ(animation.GetRestTime(kGroupAny), 0u);
}

TEST_F(Picture3DTest, AnimationWaitsByLoopSilentAndIntervalZero) {
  struct Case {
    const char* file;
    int32_t interval;
    bool loop;
    bool silent;
    uint32_t afterMs;
    int32_t frame;
    bool busy;
    uint32_t rest;
  };
  // When looping, 450 / 100 = 4 and 4 mod 3 frames gives frame 1. At interval 0 the three frames
  // last 3 ms, so 2 are left after 1 ms. For -5 the three unsigned intervals wrap to 2^32 - 15,
  // from which the 450 ms are taken.
  const Case cases[] = {
      {"p3\\anim.txt", 100, true, false, 450, 1, true, 0xFFFFFFFFu},  // looping: endless
      {"p3\\anim.txt", 100, true, true, 450, 1, false, 0},            // silent: never waited for
      {"p3\\anim.txt", 0, false, false, 1, 1, true, 2},               // interval 0 plays as 1
      // A negative interval divides as a huge unsigned one: frame 0 for 49 days.
      {"p3\\anim.txt", -5, false, false, 450, 0, true, 0xFFFFFFFFu - 15 - 450 + 1},
      {"p3\\anim.txt", -5, true, false, 450, 0, true, 0xFFFFFFFFu},
      {"p3\\none.txt", 100, false, false, 50, -1, false, 0},          // no action "Main"
  };
  for (const Case& c : cases) {
    auto node = std::make_unique<CAnimation3D>(CFilePath(c.file), c.interval, c.loop, kRenderFlat, 1);
    node->SetSilent(c.silent);
    CAnimation3D& animation = Add(std::move(node), "anim");
    Frame(0);
    Frame(c.afterMs);
    EXPECT_EQ(animation.GetCurrentFrame(), c.frame) << c.file << " " << c.interval;
    EXPECT_EQ(animation.IsBusy(kGroupAny), c.busy) << c.file << " " << c.interval;
    EXPECT_EQ(animation.GetRestTime(kGroupAny), c.rest) << c.file << " " << c.interval;
    // A clone takes over settings such as silence but not the place in the animation: it has no
    // current frame until it is played itself.
    std::unique_ptr<CNodeBase> clone = animation.Clone();
    EXPECT_EQ(static_cast<CAnimation3D&>(*clone).GetCurrentFrame(), -1);
    EXPECT_EQ(static_cast<CAnimation3D&>(*clone).IsSilent(), c.silent);
    m_stage->RemoveByPath("anim");
  }
}

}  // namespace
}  // namespace kvq
