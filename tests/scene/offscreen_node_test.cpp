/*
 * Checks the nodes that draw their children on a surface of their own before showing it:
 * CBufferNode, with a background colour, and CMaskNode, whose picture sets the opacity. Children
 * are placed in the node's coordinates, the driver runs a frame, and pixels are read at screen
 * positions, so a child's place is the node's position plus its own. Hit tests show a difference
 * between the two: a buffer answers with its own name, a mask with the path of the child. The mask
 * tests read their pictures from packed archives in a temporary folder.
 */
#include "scene/offscreen_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "scene/color_node.h"
#include "tests/support/effect_pictures.h"
#include "tests/support/opaque_colours.h"
#include "tests/support/png_writer.h"
#include "tests/support/scene_frame_driver.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"
#include "tools/scene_sheet/sheet_nodes.h"

namespace kvq {
namespace {

using test::CSceneFrameDriver;
using sheet::Place;

using test::kBlack;
using test::kRed;
using test::kWhite;
constexpr uint32_t kNavy = 0xFF000080u;

std::unique_ptr<CColorNode> Box(double x, double y, int32_t w, int32_t h, uint32_t color) {
  return std::make_unique<CColorNode>(x, y, 0, w, h, color, kBlendNormal);
}

std::unique_ptr<CBufferNode> Buffer(double x, double y, int32_t w, int32_t h, uint32_t color) {
  return std::make_unique<CBufferNode>(x, y, 0, w, h, color, kBlendNormal, false);
}

// The surface covers 100 to 139 across and 50 to 79 down. The red child starts at 135, 70 and
// would reach 154, 89, so it is cut at the surface's edge: (139, 79) is red, while (140, 70) and
// (135, 80) stay black.
TEST(BufferNodeTest, ChildrenLandOnTheSurfaceCutToIt) {
  CSceneFrameDriver driver;
  CBufferNode& buffer = driver.AddObject("buf", Buffer(100, 50, 40, 30, kNavy));
  Place(buffer, "white", Box(10, 10, 10, 10, kWhite));
  Place(buffer, "red", Box(35, 20, 20, 20, kRed));
  driver.RunFrame();
  const CImage32& picture = driver.GetPicture();
  struct Expect {
    int x, y;
    uint32_t pixel;
  };
  const Expect expected[] = {{100, 50, kNavy}, {110, 60, kWhite}, {119, 69, kWhite}, {120, 70, kNavy},
                             {135, 70, kRed},  {139, 79, kRed},   {140, 70, kBlack}, {135, 80, kBlack}};
  for (const Expect& e : expected) EXPECT_EQ(picture.GetPixel(e.x, e.y), e.pixel) << e.x << "," << e.y;
  EXPECT_EQ(buffer.GetKind(), kNodeKindBuffer);
  EXPECT_FALSE(buffer.NeedsRepaint());
}

// The colour's alpha decides whether a repaint wipes the surface. With alpha 0 the child's old
// white square remains at (2, 2) after the move to x = 20; with opaque black it is painted over.
TEST(BufferNodeTest, TranslucentColourKeepsEarlierRepaints) {
  struct Case {
    uint32_t color;
    uint32_t oldPlace;
  };
  for (const Case& c : {Case{0x00000000u, kWhite}, Case{0xFF000000u, kBlack}}) {
    CSceneFrameDriver driver;
    CBufferNode& buffer = driver.AddObject("buf", Buffer(0, 0, 40, 10, c.color));
    CColorNode& child = Place(buffer, "c", Box(0, 0, 5, 5, kWhite));
    driver.RunFrame();
    child.SetPosition(20, 0);
    driver.RunFrame(16);
    EXPECT_EQ(driver.GetPicture().GetPixel(2, 2), c.oldPlace) << std::hex << c.color;
    EXPECT_EQ(driver.GetPicture().GetPixel(22, 2), kWhite) << std::hex << c.color;
  }
}

// A point over the white child answers "buf" and not the child's path. The buffer of zero width
// makes no surface, so its child is neither drawn nor hit even though it has an area of its own.
TEST(BufferNodeTest, HitsNameTheBufferAndAnEmptyBufferShowsNothing) {
  CSceneFrameDriver driver;
  CBufferNode& buffer = driver.AddObject("buf", Buffer(100, 50, 40, 30, kNavy));
  Place(buffer, "white", Box(10, 10, 10, 10, kWhite));
  CBufferNode& empty = driver.AddObject("empty", Buffer(300, 300, 0, 20, kRed));
  Place(empty, "c", Box(0, 0, 10, 10, kWhite));
  driver.RunFrame();
  EXPECT_EQ(driver.HitNameAt(112, 62), "buf");
  EXPECT_EQ(driver.HitNameAt(101, 51), "buf");
  EXPECT_EQ(driver.HitNameAt(140, 51), "");
  EXPECT_EQ(driver.HitNameAt(302, 302), "");
  EXPECT_EQ(driver.GetPicture().GetPixel(302, 302), kBlack);
  EXPECT_FALSE(empty.GetSurface().IsValid());
  // A clone starts unloaded and makes its own surface.
  std::unique_ptr<CNodeBase> clone = buffer.Clone();
  // The original was loaded by the frame above, so this shows that neither the loaded state nor
  // the surface is carried over.
  EXPECT_FALSE(static_cast<CBufferNode&>(*clone).IsLoaded());
  EXPECT_FALSE(static_cast<CBufferNode&>(*clone).GetSurface().IsValid());
}

// The child sits at (200, 200) on a surface of 40 x 30, so neither its old nor its new place is
// visible. Its move must not mark screen areas outside the buffer for redrawing.
TEST(BufferNodeTest, ChangesOutsideThePictureReachNoOtherPlace) {
  CSceneFrameDriver driver;
  CBufferNode& buffer = driver.AddObject("buf", Buffer(100, 50, 40, 30, kNavy));
  CColorNode& far = Place(buffer, "far", Box(200, 200, 10, 10, kWhite));
  driver.RunFrame();
  far.SetPosition(300, 300);
  driver.RunFrame(16);
  const CIntRect area{100, 50, 140, 80};
  for (const CIntRect& rect : driver.GetRedrawnRects()) {
    CIntRect cut;
    // Cutting a rectangle to the buffer's area leaves it unchanged only when it lies wholly
    // inside, so equality here means containment.
    IntersectIntRects(cut, rect, area);
    EXPECT_EQ(cut, rect) << rect.left << "," << rect.top << " - " << rect.right << "," << rect.bottom;
  }
  // Nothing changes there: the picture stays as it was.
  EXPECT_EQ(driver.GetPicture().GetPixel(150, 90), kBlack);
  EXPECT_EQ(driver.GetPicture().GetPixel(110, 60), kNavy);
}

// Doubled in size, the buffer covers 10 to 29 both ways, with the red child on the left half. Half
// opacity over black brings a full channel of 255 down to about 0x7F.
TEST(BufferNodeTest, ScaledAndFadedBufferDrawsItsPictureOnce) {
  CSceneFrameDriver driver;
  CBufferNode& buffer = driver.AddObject("buf", Buffer(10, 10, 10, 10, kWhite));
  Place(buffer, "c", Box(0, 0, 5, 10, kRed));
  buffer.SetScale(2, 2);
  buffer.SetAlpha(0.5);
  driver.RunFrame();
  // The children are drawn at full strength into the surface; the node's opacity applies when it is shown.
  const uint32_t red = driver.GetPicture().GetPixel(12, 12);
  const uint32_t white = driver.GetPicture().GetPixel(28, 28);
  EXPECT_NEAR(static_cast<int>((red >> 16) & 0xFF), 0x7F, 1);
  // Green and blue must be exactly zero. If the child were faded on the surface as well, the white
  // below it would show through and raise both.
  EXPECT_EQ(red & 0xFFFF, 0u);
  EXPECT_NEAR(static_cast<int>(white & 0xFF), 0x7F, 1);
  EXPECT_EQ(driver.GetPicture().GetPixel(31, 31), kBlack);
}

// Children that do not follow the buffer stand in the parent's space: the
// buffer's own placement, turn included, is undone on its surface.
TEST(BufferNodeTest, ChildrenWithoutPropagationKeepTheirPlaceOnScreen) {
  CSceneFrameDriver driver;
  CBufferNode& buffer = driver.AddObject("buf", Buffer(100, 50, 60, 60, kNavy));
  // With all four propagation flags off, the child's position is read in the same space as the
  // buffer's, not from the buffer's corner.
  buffer.SetPropagation(false, false, false, false);
  buffer.SetAngle(90);
  Place(buffer, "c", Box(70, 60, 10, 10, kWhite));
  driver.RunFrame();
  // A quarter turn sends the buffer's x axis up: it covers 100..160 across and -10..50 down.
  EXPECT_EQ(driver.GetPicture().GetPixel(75, 65), kBlack) << "outside the buffer: cut away";
  // The area 120 to 129 by 20 to 29 lies within the turned buffer, so the child shows there.
  // Measured from the buffer's own corner, x = 120 would fall past its width of 60 and nothing
  // would be drawn.
  Place(buffer, "d", Box(120, 20, 10, 10, kWhite));
  driver.RunFrame(16);
  EXPECT_EQ(driver.GetPicture().GetPixel(125, 25), kWhite);
  EXPECT_EQ(driver.GetPicture().GetPixel(135, 25), kNavy);
}

// A 4 x 1 mask picture without alpha: blue 0, 255, 100 and 255.
class MaskNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder.WriteFile("mk.dat", BuildPackArchive(kPackFormatV5, "mk.dat",
                                                  {{"m.bmp", test::WriteBmpRows({{0x000000, 0x0000FF, 0x000064,
                                                                                  0xFFFFFF}})}}));
  }

  // The white child covers the whole mask, so differences between the four pixels come from the
  // mask alone. The driver belongs to the caller and owns the mask.
  CMaskNode& AddMask(CSceneFrameDriver& driver) {
    CMaskNode& mask = driver.AddObject(
        "m", std::make_unique<CMaskNode>(10, 10, 0, CFilePath("mk\\m.bmp"), kBlendNormal, false));
    Place(mask, "c", Box(0, 0, 4, 1, kWhite));
    return mask;
  }

  CTempGameFolder m_folder;
};

// The second mask pixel is pure blue but shows as white: without an alpha channel the mask gives
// only opacity and none of its colour. The value 100 over black dims the white child to about 100.
TEST_F(MaskNodeTest, BlueValuesBecomeTheOpacity) {
  CSceneFrameDriver driver;
  CMaskNode& mask = AddMask(driver);
  EXPECT_EQ(mask.GetSize().width, 4);
  EXPECT_EQ(mask.GetSize().height, 1);
  driver.RunFrame();
  const CImage32& picture = driver.GetPicture();
  EXPECT_EQ(picture.GetPixel(10, 10), kBlack);
  EXPECT_EQ(picture.GetPixel(11, 10), kWhite);
  EXPECT_NEAR(static_cast<int>(picture.GetPixel(12, 10) & 0xFF), 100, 1);
  EXPECT_EQ(picture.GetPixel(13, 10), kWhite);
  EXPECT_EQ(picture.GetPixel(14, 10), kBlack);
  EXPECT_EQ(mask.GetKind(), kNodeKindMask);
}

TEST_F(MaskNodeTest, HitsNeedEnoughMaskUnderTheOpacity) {
  CSceneFrameDriver driver;
  CMaskNode& mask = AddMask(driver);
  driver.RunFrame();
  EXPECT_EQ(driver.HitNameAt(10, 10), "");
  EXPECT_EQ(driver.HitNameAt(11, 10), "m/c");
  EXPECT_EQ(driver.HitNameAt(12, 10), "m/c");
  // The new opacity counts for hits at once, with no frame in between. The pixel with mask value
  // 100 stops being hit at half opacity, while the one with 255 still is.
  mask.SetAlpha(0.5);
  EXPECT_EQ(driver.HitNameAt(12, 10), "");
  EXPECT_EQ(driver.HitNameAt(11, 10), "m/c");
  // Finalizing drops the picture's size to zero, and the mask's children can no longer be hit
  // through it.
  mask.Finalize();
  EXPECT_EQ(mask.GetSize().width, 0);
  EXPECT_EQ(driver.HitNameAt(11, 10), "");
}

// A mask with an alpha channel lends its colours as the background and its alpha as the opacity.
TEST(MaskNodeAlphaTest, AlphaMaskKeepsItsColoursUnderTheChildren) {
  // Three blue pixels with alpha 0, 255 and 128. Colour type 6 is PNG's RGB with alpha, so each
  // pixel takes four bytes of the row.
  test::PngFixture png;
  png.width = 3;
  png.colorType = 6;
  png.rows = {test::PackPngRow(8, {0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 128})};
  CTempGameFolder folder;
  folder.WriteFile("mk.dat", BuildPackArchive(kPackFormatV5, "mk.dat", {{"a.png", test::WritePngFixture(png)}}));
  CSceneFrameDriver driver;
  CMaskNode& mask =
      driver.AddObject("m", std::make_unique<CMaskNode>(10, 10, 0, CFilePath("mk\\a.png"), kBlendNormal, false));
  // The child covers only the third pixel, leaving the second to show the mask's own blue.
  Place(mask, "c", Box(2, 0, 1, 1, kWhite));
  driver.RunFrame();
  const CImage32& picture = driver.GetPicture();
  EXPECT_EQ(picture.GetPixel(10, 10), kBlack);
  EXPECT_EQ(picture.GetPixel(11, 10) & 0xFFFFFFu, 0x0000FFu);
  EXPECT_NEAR(static_cast<int>(picture.GetPixel(12, 10) & 0xFF), 0x80, 1);
  // Red at half strength proves that the white child is on top here, because the mask's blue has
  // no red in it.
  EXPECT_NEAR(static_cast<int>((picture.GetPixel(12, 10) >> 16) & 0xFF), 0x80, 1);
}

}  // namespace
}  // namespace kvq
