/*
 * Checks image nodes from pixels in memory up to layered files in an archive. The drawing tests
 * hand a node a small picture, put it into a frame driver and compare the pixels after a frame.
 * The hit and cover tests use a node without a driver, so they start and show it by hand first.
 * The file tests write archives into a temporary folder and follow a picture through loading,
 * sharing, suspending and resuming. Message boxes are recorded there, so a load error becomes
 * something the test can count and read.
 */
#include "scene/image_node.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/error_detail.h"
#include "foundation/file_path.h"
#include "graphics/draw_transform.h"
#include "graphics/image32.h"
#include "graphics/image_cache.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/picture_checks.h"
#include "tests/support/psx_image_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/test_actions.h"
#include "tests/support/test_draw_effect.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;
using test::CTestDrawEffect;
using test::PixelRows;

using test::kBlack;
using test::kRed;
using test::kGreen;
using test::kBlue;
using test::kWhite;

// The default of no alpha channel suits the drawing tests; hit tests pass true, because there the
// alpha of each pixel decides the result.
std::unique_ptr<CImage32> Picture(const PixelRows& rows, bool hasAlpha = false) {
  auto picture = std::make_unique<CImage32>();
  test::MakePicture(*picture, rows, hasAlpha);
  return picture;
}

// A node that shows the picture it was given, not a file.
std::unique_ptr<CImageNode> NodeShowing(double x, double y, const PixelRows& rows, bool hasAlpha = false,
                                        BlendMode blend = kBlendNormal) {
  // The empty path leaves the node without a file to load, so the picture set on the next line is
  // what it shows. The last argument is the sampling setting, here off.
  auto node = std::make_unique<CImageNode>(x, y, 0, CFilePath(), blend, false);
  node->SetPicture(Picture(rows, hasAlpha));
  return node;
}

// Red, green / blue, white.
const PixelRows kFour = {{kRed, kGreen}, {kBlue, kWhite}};

// Copies a w by h block with its top left corner at (x, y) into rows indexed by row and then
// column. That is the layout of the PixelRows tables, so the result can be compared with one
// directly. The caller picks a block inside the picture.
PixelRows Region(CImage32& picture, int x, int y, int w, int h) {
  PixelRows rows(h, std::vector<uint32_t>(w));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) rows[r][c] = picture.GetPixel(x + c, y + r);
  }
  return rows;
}

// Each expected table is 3 x 3 although the picture is 2 x 2: the extra row above and column to
// the left must stay black. A flip that moved the picture instead of mirroring it in place would
// colour that margin or leave a gap.
TEST(ImageNodeDrawTest, PictureLandsAtItsPlacementMirroredAsAsked) {
  struct Case {
    const char* what;
    bool flipH, flipV;
    PixelRows expected;
  };
  const std::vector<Case> cases = {
      {"plain", false, false, {{kBlack, kBlack, kBlack}, {kBlack, kRed, kGreen}, {kBlack, kBlue, kWhite}}},
      {"flip_h", true, false, {{kBlack, kBlack, kBlack}, {kBlack, kGreen, kRed}, {kBlack, kWhite, kBlue}}},
      {"flip_v", false, true, {{kBlack, kBlack, kBlack}, {kBlack, kBlue, kWhite}, {kBlack, kRed, kGreen}}},
      {"both", true, true, {{kBlack, kBlack, kBlack}, {kBlack, kWhite, kBlue}, {kBlack, kGreen, kRed}}},
  };
  for (const Case& c : cases) {
    // A new driver for each case keeps the picture of the case before out of the scene.
    CSceneFrameDriver driver;
    CImageNode& node = driver.AddObject("pic", NodeShowing(10, 20, kFour));
    node.SetFlipH(c.flipH);
    node.SetFlipV(c.flipV);
    driver.RunFrame();
    // The picture at (10, 20) covers columns 10 to 11 and rows 20 to 21. Reading from (9, 19)
    // therefore puts red at row 1, column 1 of an unflipped result.
    EXPECT_EQ(Region(driver.GetPicture(), 9, 19, 3, 3), c.expected) << c.what;
  }
}

TEST(ImageNodeDrawTest, TintAndBlendModeReachThePixels) {
  // The grey background is there for the additive node: over black, adding and plain drawing would
  // give the same pixel.
  CSceneFrameDriver driver(0xFF404040u);
  CImageNode& tinted = driver.AddObject("tinted", NodeShowing(0, 0, {{kWhite}}));
  tinted.SetColor(0xFF00FF00u);
  CImageNode& added = driver.AddObject("added", NodeShowing(5, 0, {{0xFF102030u}}, false, kBlendAdd));
  driver.RunFrame();
  // White times the green tint gives 255 x 255 / 256, cut down to 254, which is 0xFE. Red and blue
  // are scaled by zero.
  EXPECT_EQ(driver.GetPicture().GetPixel(0, 0), 0xFF00FE00u);  // the tint scales by 255 / 256
  // Each channel is the sum of background and picture: 0x40 + 0x10 = 0x50, 0x40 + 0x20 = 0x60 and
  // 0x40 + 0x30 = 0x70.
  EXPECT_EQ(driver.GetPicture().GetPixel(5, 0), 0xFF506070u);

  // The change is made on a node that has already been drawn, so the next frame has to repaint it.
  // The grey no longer contributes, and the pixel is the picture's own colour.
  added.SetBlend(kBlendNormal);
  driver.RunFrame();
  EXPECT_EQ(driver.GetPicture().GetPixel(5, 0), 0xFF102030u);
}

TEST(ImageNodeDrawTest, DrawEffectDrawsInPlaceOfThePictureWithItsTint) {
  CSceneFrameDriver driver;
  CImageNode& node = driver.AddObject("pic", NodeShowing(0, 0, {{kRed}}));
  node.SetColor(0xFF123456u);
  // The effect writes the tint it is drawn with into this list, so the list shows both the colour
  // handed over and the number of draws.
  std::vector<uint32_t> tints;
  node.AttachAction(CTestDrawEffect(100, {}, &tints));
  driver.RunFrame();
  EXPECT_EQ(tints, std::vector<uint32_t>{0xFF123456u});
  // The picture's red must not appear under the effect: while an effect is attached, it alone is
  // responsible for the drawing.
  EXPECT_EQ(driver.GetPicture().GetPixel(0, 0), kBlack);
  // While the effect runs, the node's rectangle reaches 10 pixels further left and up than the 1 x
  // 1 picture. Once it has ended, the rectangle must shrink back to the picture, as checked below.
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{-10, -10, 1, 1}));
  EXPECT_TRUE(node.IsBusy(kGroupAppearance));
  EXPECT_FALSE(node.IsBusy(kGroupMove));
  // The frame above was run without a time, so the whole 100 of the effect is still left.
  EXPECT_EQ(node.GetRestTime(kGroupAny), 100u);

  // This frame uses up the effect's time, and the one after it runs with the time already spent.
  // Only then are the idle state, the rectangle and the list of finished groups looked at.
  driver.RunFrame(100);
  driver.RunFrame();
  EXPECT_FALSE(node.IsBusy(kGroupAny));
  EXPECT_EQ(node.GetDrawRect(), (CIntRect{0, 0, 1, 1}));
  EXPECT_EQ(driver.GetFinishedGroups(), std::vector<int>{kGroupAppearance});
}

// A picture of no pixels cannot be made: the picture's internal error.
TEST(ImageNodeDrawTest, CreatingAnEmptyPictureIsAnInternalError) {
  // Zero and negative values are tried in one dimension at a time, with the other one valid, so a
  // check of the width alone or the height alone would not pass.
  for (const auto& size : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {5, 0}, {-3, 4}, {4, -3}}) {
    CImageNode node(0, 0, 0, CFilePath(), kBlendNormal, false);
    ExpectInternalError([&] { node.CreatePicture(size.first, size.second); }, 10009, 73);
  }
}

TEST(ImageNodeHitTest, AlphaScaledByOpacityMustPass64) {
  // The two alpha values, 130 and 128, are chosen so that half opacity puts them just above the
  // limit and exactly on it. Exactly 64 counts as a miss.
  auto node = NodeShowing(0, 0, {{0x82FFFFFFu, 0x80FFFFFFu}}, true);
  node->Start();
  node->Show();
  node->SetAlpha(0.5);
  // Comes after SetAlpha, so the transform is updated with the new opacity before the points are
  // tested.
  node->UpdateTransform(CDrawTransform());
  const CDrawTransform identity;
  EXPECT_TRUE(node->ContainsPoint(0.5, 0.5, identity, false));   // 130 x 0.5 = 65
  EXPECT_FALSE(node->ContainsPoint(1.5, 0.5, identity, false));  // 128 x 0.5 = 64
}

TEST(ImageNodeHitTest, FlippedHitRegionMirrorsWithTheDrawing) {
  // Only the left column is solid; flipped, only the right column is.
  const PixelRows rows = {{0xFF000000u, 0x00000000u, 0x00000000u}};
  // A horizontal flip of three columns sends column x to 2 - x, so the solid column 0 answers at
  // column 2. The fourth entry stays false in both cases, as it lies outside the picture.
  struct Case {
    bool flip;
    std::vector<bool> hits;  // columns 0 to 2, and the column past the right edge
  };
  for (const Case& c : std::vector<Case>{{false, {true, false, false, false}}, {true, {false, false, true, false}}}) {
    auto node = NodeShowing(0, 0, rows, true);
    node->Start();
    node->Show();
    node->SetFlipH(c.flip);
    for (int x = 0; x < 4; ++x) {
      // Adding 0.5 aims at the middle of a pixel, which keeps the result clear of the edges
      // between columns.
      EXPECT_EQ(node->ContainsPoint(x + 0.5, 0.5, CDrawTransform(), false), c.hits[x]) << c.flip << " column " << x;
    }
  }
  // The same idea for rows: the upper pixel is solid and the lower one clear, so after the flip
  // the point in row 0 misses and the point in row 1 hits.
  auto flippedV = NodeShowing(0, 0, {{0xFF000000u}, {0x00000000u}}, true);
  flippedV->Start();
  flippedV->Show();
  flippedV->SetFlipV(true);
  EXPECT_FALSE(flippedV->ContainsPoint(0.5, 0.5, CDrawTransform(), false));
  EXPECT_TRUE(flippedV->ContainsPoint(0.5, 1.5, CDrawTransform(), false));
}

TEST(ImageNodeHitTest, ModesOtherThanDetail) {
  // Ten rows of twenty wholly clear pixels: a test that looks at the pixels can never hit here, so
  // each hit below must come from the shape of the mode.
  const PixelRows clear(10, std::vector<uint32_t>(20, 0u));
  auto node = NodeShowing(0, 0, clear, true);
  node->Start();
  node->Show();
  const CDrawTransform identity;
  // No mode has been set yet, and a new node tests its pixels.
  EXPECT_FALSE(node->ContainsPoint(1.5, 1.5, identity, false));
  node->SetHitMode(kHitRect);
  EXPECT_TRUE(node->ContainsPoint(0.5, 0.5, identity, false));
  // The picture is 20 wide, so 20.5 lies past its right edge and misses in rectangle mode.
  EXPECT_FALSE(node->ContainsPoint(20.5, 0.5, identity, false));
  // The ellipse fills the 20 x 10 box around the centre (10, 5). For the corner point the sum is
  // (9.5 / 10)² + (4.5 / 5)² = 0.90 + 0.81, more than 1, so it lies outside although the rectangle
  // contained it.
  node->SetHitMode(kHitEllipse);
  EXPECT_TRUE(node->ContainsPoint(10, 5, identity, false));
  EXPECT_FALSE(node->ContainsPoint(0.5, 0.5, identity, false));
  node->SetHitMode(kHitNone);
  EXPECT_FALSE(node->ContainsPoint(10, 5, identity, false));
  // A forced test always looks at the pixels.
  EXPECT_FALSE(node->ContainsPoint(10, 5, identity, true));
}

TEST(ImageNodeCoverTest, OnlyLargeOpaqueUnturnedNormalPicturesCover) {
  struct Case {
    const char* what;
    int size;
    bool hasAlpha;
    BlendMode blend;
    double alpha;
    bool opaque;
  };
  // The first row meets every condition, and each other row changes just one value of it. A
  // failure therefore points to the single condition that is no longer kept. The rows for 32 and
  // 31 fix the smallest side that still counts as large.
  const std::vector<Case> cases = {
      {"32 square", 32, false, kBlendNormal, 1.0, true},      {"31 square", 31, false, kBlendNormal, 1.0, false},
      {"opacity 0.99", 32, false, kBlendNormal, 0.99, false}, {"add", 32, false, kBlendAdd, 1.0, false},
      {"alpha channel", 32, true, kBlendNormal, 1.0, false},
  };
  for (const Case& c : cases) {
    auto node = NodeShowing(0, 0, PixelRows(c.size, std::vector<uint32_t>(c.size, kRed)), c.hasAlpha, c.blend);
    node->Start();
    node->Show();
    node->SetAlpha(c.alpha);
    EXPECT_EQ(node->IsOpaque(CDrawTransform()), c.opaque) << c.what;
  }
}

TEST(ImageNodeSettingsTest, UnchangedSettingsLeaveTheNodeClean) {
  CSceneFrameDriver driver;
  CImageNode& node = driver.AddObject("pic", NodeShowing(0, 0, PixelRows(4, std::vector<uint32_t>(4, kRed))));
  // The first frame paints the new node. Without it, the area measured below would include that
  // first painting.
  driver.RunFrame();
  // These four values are the ones the node already has: blend and sampling from its construction,
  // white and unflipped by default. A setter that marked the node as changed without comparing
  // would make the redrawn area larger than 0.
  node.SetBlend(kBlendNormal);
  node.SetSampling(false);
  node.SetColor(0xFFFFFFFFu);
  node.SetFlipH(false);
  driver.RunFrame();
  EXPECT_EQ(driver.RedrawnArea(), 0);
  // A real change does mark the node, and the whole 4 x 4 picture is redrawn, giving 16.
  node.SetSampling(true);
  driver.RunFrame();
  EXPECT_EQ(driver.RedrawnArea(), 16);
}

TEST(ImageNodeSettingsTest, InterfacesAnswerTheNode) {
  CImageNode node(0, 0, 0, CFilePath("a.png"), kBlendNormal, true);
  EXPECT_EQ(node.GetKind(), kNodeKindImage);
  // The cast matters when a class has several bases: a base pointer can differ in address from the
  // node itself, so both sides are compared as the interface type.
  EXPECT_EQ(node.GetPictureInterface(), static_cast<CPictureInterface*>(&node));
  EXPECT_EQ(node.GetBlendInterface(), static_cast<CBlendInterface*>(&node));
  EXPECT_EQ(node.GetColorInterface()->GetColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(node.GetSampling());
  node.SetFlipH(true);
  node.SetColor(0x80102030u);
  // The flip and the colour are set after construction, so the clone has to carry over current
  // settings as well as constructor arguments. No load has taken place, and the clone holds the
  // path but no picture.
  auto copy = node.Clone();
  auto& image = static_cast<CImageNode&>(*copy);
  EXPECT_TRUE(image.GetFlipH());
  EXPECT_EQ(image.GetColor(), 0x80102030u);
  EXPECT_EQ(image.GetPath().GetRawPath(), "a.png");
  EXPECT_EQ(image.GetPicture(), nullptr);
}

// A follower that flips the picture to face its direction of motion.
class CTestFlipFollower : public test::CTestInstantAction {
 public:
  // The counter belongs to the caller and must outlive the action and its copies, since only its
  // address is kept.
  explicit CTestFlipFollower(int* applied)
      : CTestInstantAction([applied](CNodeBase& node) {
          ++*applied;
          // The comparison is strict: 180 flips the picture, while 0 and exactly 90 leave it
          // unflipped.
          node.GetPictureInterface()->SetFlipH(node.GetPathDirection() > 90.0);
        }) {}
  // Copying the action copies the counter's address too, so calls made through a clone add to the
  // same count.
  std::unique_ptr<CAction> Clone() const override { return std::make_unique<CTestFlipFollower>(*this); }
  int GetKind() const override { return kActionInstructionLike; }
  int GetTypeId() const override { return kFlipDirectionTypeId; }
};

TEST(ImageNodeSettingsTest, DirectionFollowerAppliesAtOnceAndEveryUpdate) {
  CSceneFrameDriver driver;
  CImageNode& node = driver.AddObject("pic", NodeShowing(0, 0, kFour));
  int applied = 0;
  // Set before the action is attached, so the call made during AttachAction already sees 180 and
  // flips the picture without any frame.
  node.SetPathDirection(180.0);
  node.AttachAction(CTestFlipFollower(&applied));
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(node.GetFlipH());
  node.SetPathDirection(0.0);
  // One frame brings one more call. It sees direction 0 and takes the flip back, which shows that
  // the follower clears the flip as well as setting it.
  driver.RunFrame(16);
  EXPECT_EQ(applied, 2);
  EXPECT_FALSE(node.GetFlipH());
}

// Pictures in an archive: "bg\a.bmp" (2 x 1) and the layered "ev\scene.psx".
class ImageNodeFilesTest : public testing::Test {
 protected:
  // Runs before each test on a new fixture object, so a test may delete an archive without
  // disturbing the others.
  void SetUp() override {
    m_folder.WriteFile(
        "bg.dat", BuildPackArchive(kPackFormatV5, "bg.dat",
                                   {{"a.bmp", test::WriteBmp(test::BmpFromRows(40, 24, 0, {{0xFF0000, 0x00FF00}}))}}));
    m_folder.WriteFile("ev.dat",
                       BuildPackArchive(kPackFormatV5, "ev.dat", {{"scene.psx", test::WritePsxImage(Scene())}}));
  }

  // Takes a corner and a size and stores edges: left 3 with width 2 becomes the right edge 5.
  static test::PsxLayerFixture Layer(uint32_t kind, const std::string& name, int left, int top, int w, int h) {
    test::PsxLayerFixture layer;
    layer.kind = kind;
    layer.name = name;
    layer.rect[0] = left;
    layer.rect[1] = top;
    layer.rect[2] = left + w;
    layer.rect[3] = top + h;
    // Only entries of kind 1 get pixels, a size and a blend value. The other kinds used here mark
    // the limits of a group and carry no picture.
    if (kind == 1) {
      layer.width = w;
      layer.height = h;
      layer.hasAlpha = 1;
      layer.pixels.assign(size_t(w) * h, 0xFF00FF00u);
      // Set for each picture layer, so a blend mode read from the file can be told apart from the
      // normal one that a node would have otherwise.
      layer.value = kBlendAdd;
    }
    return layer;
  }

  // Stored top layer first: a group "g" holding "eyes" (hidden, opacity 128)
  // and "face", under a loose "back".
  static test::PsxFixture Scene() {
    test::PsxFixture file;
    test::PsxLayerFixture eyes = Layer(1, "eyes", 3, 4, 2, 1);
    eyes.visible = 0;
    eyes.opacity = 128;
    test::PsxLayerFixture back = Layer(1, "back", 0, 0, 6, 6);
    // Replaces the value from Layer, and the tree test expects such a layer to end up with the
    // normal blend mode.
    back.value = 0xDEADBEEF;  // no blend mode
    // The nameless entry of kind 3 comes first and the kind 2 entry with the name comes after the
    // members, so a reader learns the group's name last. The position in this list matters too: it
    // is the z value the tree test expects, for example 2 for "face" and 4 for "back".
    file.layers = {Layer(3, "", 0, 0, 0, 0), eyes, Layer(1, "face", 1, 2, 4, 3), Layer(2, "g", 0, 0, 0, 0), back};
    return file;
  }

  CTempGameFolder m_folder;
};

TEST_F(ImageNodeFilesTest, NodesOfOneFileShareThePictureAndSuspendReleasesOnlyOne) {
  CRecordedMessageBoxes boxes;
  CImageNode first(0, 0, 0, CFilePath("bg\\a.bmp"), kBlendNormal, false);
  // Differs from the first path in letter case and in the slash, yet both must lead to the same
  // cached picture.
  CImageNode second(0, 0, 0, CFilePath("BG/A.BMP"), kBlendNormal, false);
  // Loading can be asked for directly, with 0 for success, or happen as part of Start, as for the
  // second node on the next line.
  EXPECT_EQ(first.LoadResources(), 0);
  second.Start();
  ASSERT_NE(first.GetPicture(), nullptr);
  EXPECT_EQ(first.GetPicture(), second.GetPicture());
  EXPECT_EQ(first.GetSize().width, 2);
  EXPECT_EQ(first.GetSize().height, 1);

  first.Start();
  // Gives up only this node's hold on the shared picture. The second node still holds it, so its
  // pixels must remain readable.
  first.Suspend();
  EXPECT_EQ(first.GetSize().width, 2);  // the size outlives the pixels
  ASSERT_NE(second.GetPicture(), nullptr);
  // The mask leaves out the alpha byte, since only the colour is of interest here.
  EXPECT_EQ(second.GetPicture()->GetPixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  first.Resume();
  EXPECT_FALSE(first.IsSuspended());
  // Resuming must find the shared picture again and not build a second copy of it.
  EXPECT_EQ(first.GetPicture(), second.GetPicture());
  EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(ImageNodeFilesTest, MissingFileShowsTheLoadErrorAndNothing) {
  CRecordedMessageBoxes boxes(IDYES);
  CSceneFrameDriver driver;
  CImageNode& node = driver.AddObject("x", std::make_unique<CImageNode>(0, 0, 0, CFilePath("bg\\none.bmp"), 1, false));
  // The box appears while the node is being added, before any frame. The same count after RunFrame
  // shows that drawing does not report the error again.
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  EXPECT_EQ(node.GetSize().width, 0);
  driver.RunFrame();
  EXPECT_EQ(node.GetPicture(), nullptr);
  EXPECT_EQ(boxes.GetBoxes().size(), 1u);
  // A direct load reports the failure as 1. It comes after the last count of boxes, so it cannot
  // affect that check.
  EXPECT_EQ(CImageNode(0, 0, 0, CFilePath("bg\\none.bmp"), 1, false).LoadResources(), 1);
}

// A picture read again long after its node was made (here on resuming, once the file has gone)
// still names the script line that made the node in the detail under its box.
TEST_F(ImageNodeFilesTest, APictureReadAgainLaterNamesTheLineThatMadeTheNode) {
  CRecordedMessageBoxes boxes(IDYES);
  // The optional lets the node be built inside the block below and live on after the block has
  // ended.
  std::optional<CImageNode> node;
  {
    const CSourceLine madeAt("sc/story.txt", 12);
    // The place is in force only until the end of this block. The node must therefore remember the
    // line itself, since nothing else supplies it when Resume runs.
    const CErrorPlaceScope place(madeAt);
    node.emplace(0, 0, 0, CFilePath("bg\\a.bmp"), kBlendNormal, false);
  }
  node->Start();
  ASSERT_NE(node->GetPicture(), nullptr);
  node->Suspend();
  // The order counts: Suspend makes the picture unused, this call drops it from the cache, and
  // then the file is deleted. With the picture still in the cache, Resume could succeed without
  // touching the file and there would be no box to read.
  GetImageCache().PurgeUnused();
  std::filesystem::remove(m_folder.GetPath() + "bg.dat");
  node->Resume();
  ASSERT_EQ(boxes.GetBoxes().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // detail begins with the file and line. The text after that is left open.
  EXPECT_EQ(boxes.GetBoxes()[0].detail.rfind("sc/story.txt:12: ", 0), 0u) << boxes.GetBoxes()[0].detail;
}

TEST_F(ImageNodeFilesTest, CreatePictureReleasesTheCachedOneFirst) {
  CImageNode node(0, 0, 0, CFilePath("bg\\a.bmp"), kBlendNormal, false);
  node.Start();
  // Kept only to compare addresses. The node lets go of this picture in CreatePicture, so the
  // pointer must not be followed afterwards.
  const CImage32* cached = node.GetPicture();
  ASSERT_NE(cached, nullptr);
  node.CreatePicture(3, 4);
  EXPECT_NE(node.GetPicture(), cached);
  // The new picture belongs to the node itself, and the node's size follows it: 3 x 4 in place of
  // the file's 2 x 1.
  EXPECT_NE(node.GetOwnPicture(), nullptr);
  EXPECT_EQ(node.GetSize().width, 3);
  EXPECT_EQ(node.GetSize().height, 4);
}

TEST_F(ImageNodeFilesTest, LayeredFileBecomesATreeOfNodes) {
  CRecordedMessageBoxes boxes;
  CSceneFrameDriver driver;
  CImageNode& node =
      driver.AddObject("psx", std::make_unique<CImageNode>(0, 0, 0, CFilePath("ev\\scene.psx"), 1, false));
  EXPECT_TRUE(boxes.GetBoxes().empty());
  // The node that names a layered file shows nothing itself: the pictures sit in its descendants,
  // and its own size stays 0.
  EXPECT_EQ(node.GetPicture(), nullptr);
  EXPECT_EQ(node.GetSize().width, 0);

  auto* group = node.FindDescendant("g");
  // The cast gives null both for a missing node and for one of another class, so the asserts below
  // check the path and the type together.
  auto* face = dynamic_cast<CImageNode*>(node.FindDescendant("g/face"));
  auto* eyes = dynamic_cast<CImageNode*>(node.FindDescendant("g/eyes"));
  auto* back = dynamic_cast<CImageNode*>(node.FindDescendant("back"));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(eyes, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(group->GetKind(), kNodeKindNode);
  EXPECT_EQ(face->GetPosition().x, 1);
  EXPECT_EQ(face->GetPosition().y, 2);
  EXPECT_EQ(face->GetSize().width, 4);
  EXPECT_EQ(face->GetSize().height, 3);
  // The z values are the positions in the stored list, counted from 0 and including the group's
  // own entries. That is why "back" has 4 and not 3.
  EXPECT_EQ(face->GetZ(), 2);
  EXPECT_EQ(eyes->GetZ(), 1);
  EXPECT_EQ(back->GetZ(), 4);
  EXPECT_TRUE(face->IsVisible());
  EXPECT_FALSE(eyes->IsVisible());
  // The stored opacity is a byte and the node's alpha runs from 0 to 1, so 128 becomes 128 / 255,
  // a little over one half.
  EXPECT_DOUBLE_EQ(eyes->GetAlpha(), 128 / 255.0);
  EXPECT_EQ(face->GetBlend(), kBlendAdd);
  EXPECT_EQ(back->GetBlend(), kBlendNormal);
  driver.RunFrame();
  ASSERT_NE(face->GetPicture(), nullptr);
  EXPECT_TRUE(face->GetPicture()->HasAlpha());
  // In a 4 x 3 picture (3, 2) is the last pixel, so the layer must have been read to its end.
  EXPECT_EQ(face->GetPicture()->GetPixel(3, 2), 0xFF00FF00u);
}

}  // namespace
}  // namespace kvq
