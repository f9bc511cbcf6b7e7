/*
 * Tests a 32-bit picture first in memory (creation, refusal, destruction, filling) and then
 * through the file readers. The file tests share a fixture that packs small pictures into bg.dat
 * inside a temporary game folder before each test, so a path such as bg\a.png names an entry of
 * that archive. Every file test starts from a fresh picture and checks both the returned code and
 * the state the picture is left in.
 */
#include "graphics/image32.h"

#include <gtest/gtest.h>

#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "platform/message_box.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/picture_checks.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/tga_writer.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

TEST(Image32Test, CreateAlignsRowsAndSetsStride) {
  for (bool dib : {false, true}) {
    CImage32 image;
    image.SetUseDibSection(dib);
    ASSERT_EQ(image.Create(3, 2), CImage32::kCreateOk);
    // Three pixels of four bytes give 12, so a row is not padded; only the start of the buffer has
    // to lie on a 32-byte boundary.
    EXPECT_EQ(image.GetStride(), 12);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetPixels()) % 32, 0u);
    EXPECT_EQ(image.GetRect(), (CIntRect{0, 0, 3, 2}));
    EXPECT_TRUE(image.IsValid());
    EXPECT_FALSE(image.HasAlpha());
    // The first pixel in memory is the top-left one, rows follow without gaps.
    image.Fill(0, nullptr);
    image.GetRow(1)[0] = 0x11223344;
    // With a width of 3, column 0 of row 1 is index 1 * 3 + 0 = 3.
    EXPECT_EQ(image.GetPixels()[3], 0x11223344u);
    EXPECT_EQ(image.GetPixel(0, 1), 0x11223344u);
  }
}

TEST(Image32Test, DestroyClearsEverythingButTheStorageChoice) {
  CImage32 image;
  image.SetUseDibSection(true);
  ASSERT_EQ(image.Create(4, 4), 0);
  image.SetHasAlpha(true);
  image.Destroy();
  EXPECT_EQ(image.GetPixels(), nullptr);
  EXPECT_EQ(image.GetRect(), CIntRect{});
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_TRUE(image.GetUseDibSection());
  // Starting from -1 shows that GetSize writes both outputs even when the picture has no pixels.
  int32_t w = -1, h = -1;
  image.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(Image32Test, CreateAgainClearsHasAlpha) {
  CImage32 image;
  ASSERT_EQ(image.Create(2, 2), 0);
  image.SetHasAlpha(true);
  ASSERT_EQ(image.Create(5, 1), 0);
  EXPECT_FALSE(image.HasAlpha());
  int32_t w, h;
  image.GetSize(w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 1);
}

TEST(Image32Test, OversizedPicturesAreRefusedWithoutAllocating) {
  CImage32 image;
  EXPECT_EQ(image.Create(CImage32::kMaxSide + 1, 1), CImage32::kCreateTooLarge);
  // 30000 * 30000 * 4 is 3,600,000,000 bytes, more than a signed 32-bit count can hold.
  EXPECT_EQ(image.Create(30000, 30000), CImage32::kCreateTooLarge);
  EXPECT_EQ(image.CreateFilled(1, INT32_MAX, 0), CImage32::kCreateTooLarge);
  EXPECT_EQ(image.GetPixels(), nullptr);
  EXPECT_FALSE(image.IsValid());
  EXPECT_TRUE(CImage32::IsCreatableSize(CImage32::kMaxSide, 16));
  EXPECT_FALSE(CImage32::IsCreatableSize(0, 16));
}

TEST(Image32Test, NonPositiveSizeIsAnInternalError) {
  // The replaced presenter answers OK at once, so an internal error raised here cannot stop the
  // run with a real message box. EXPECT_THROW does not leave the test on failure, so the line that
  // puts the former presenter back is still reached.
  const MessageBoxPresenter previous =
      SetMessageBoxPresenter([](const std::string&, const std::string&, unsigned) { return IDOK; });
  CImage32 image;
  EXPECT_THROW(image.Create(0, 5), CException_Internal);
  EXPECT_THROW(image.Create(5, -1), CException_Internal);
  EXPECT_FALSE(image.IsValid());
  SetMessageBoxPresenter(previous);
}

TEST(Image32Test, FillWholeAndPartAreas) {
  CImage32 image;
  ASSERT_EQ(image.CreateFilled(4, 3, 0xFF000000), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(image.GetPixel(x, y), 0xFF000000u);

  // Right and bottom are exclusive, so this covers just (1, 1) and (2, 1).
  const CIntRect area{1, 1, 3, 2};
  EXPECT_EQ(image.Fill(0x12345678, &area), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixel(x, y), area.Contains(x, y) ? 0x12345678u : 0xFF000000u);

  // Top equals bottom, so the area is empty. That counts as success and row 2 keeps its colour.
  const CIntRect flat{0, 2, 4, 2};
  EXPECT_EQ(image.Fill(7, &flat), 0);
  EXPECT_EQ(image.GetPixel(0, 2), 0xFF000000u);

  // An area reaching outside the picture fills only its part inside.
  const CIntRect overhang{3, -5, 10, 1};
  EXPECT_EQ(image.Fill(9, &overhang), 0);
  // Clipped to the 4 x 3 picture, {3, -5, 10, 1} becomes {3, 0, 4, 1}, which is this single pixel.
  EXPECT_EQ(image.GetPixel(3, 0), 9u);
  EXPECT_EQ(image.GetPixel(2, 0), 0xFF000000u);

  CImage32 empty;
  // Without pixels, Fill returns 1 instead of the 0 it gives for an empty area.
  EXPECT_EQ(empty.Fill(0, nullptr), 1);
}

// Picture files of every reader in the archive bg.dat; each holds the two
// pixels 0x010203 and 0x040506.
class Image32FileTest : public testing::Test {
 protected:
  void SetUp() override {
    test::PngFixture png;
    png.width = 2;
    // The PNG fixture lists red, green, blue and the TGA fixture blue, green, red, so both spell
    // the same two colours.
    png.rows = {{1, 2, 3, 4, 5, 6}};
    test::TgaFixture tga;
    tga.width = 2;
    tga.pixelData = {3, 2, 1, 6, 5, 4};
    const test::Bytes bmp = test::WriteBmp(test::BmpFromRows(40, 24, test::kBmpRgb, {{0x010203, 0x040506}}));
    // The entries d.jpeg and bmp hold a valid bitmap, so only their names can make a load fail;
    // e.bmp has a known extension but shortened content.
    m_folder.WriteFile("bg.dat", BuildPackArchive(kPackFormatV5, "bg.dat",
                                                  {{"a.png", test::WritePngFixture(png)},
                                                   {"b.bmp", bmp},
                                                   {"c.tga", test::WriteTga(tga)},
                                                   {"d.jpeg", bmp},
                                                   {"bmp", bmp},
                                                   {"e.bmp", test::Truncated(bmp, 20)}}));
  }

  CTempGameFolder m_folder;
};

TEST_F(Image32FileTest, ReaderFollowsTheExtensionInAnyCase) {
  for (const char* name : {"bg\\A.PNG", "bg/b.bmp", "BG\\c.Tga"}) {
    SCOPED_TRACE(name);
    CImage32 image;
    ASSERT_EQ(image.LoadFile(CFilePath(name)), CImage32::kLoadOk);
    // The mask leaves the alpha byte out, so only the colours must agree between the formats.
    EXPECT_EQ(image.GetPixel(0, 0) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(image.GetPixel(1, 0) & 0xFFFFFF, 0x040506u);
  }
}

TEST_F(Image32FileTest, UnknownExtensionsAndFailuresGiveTheirCodes) {
  const struct {
    const char* path;
    int expected;
  } cases[] = {
      {"bg\\d.jpeg", CImage32::kLoadUnknownExtension},
      {"bg\\bmp", CImage32::kLoadUnknownExtension},
      {"bg\\missing.png", CImage32::kLoadReaderFailed},
      {"bg\\e.bmp", CImage32::kLoadReaderFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CImage32 image;
    // The picture owns pixels before the load, which shows that a failed load drops the old
    // content instead of leaving it in place.
    ASSERT_EQ(image.Create(2, 2), 0);
    EXPECT_EQ(image.LoadFile(CFilePath(c.path)), c.expected);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.ReadFileSize(CFilePath(c.path)), c.expected);
  }
}

TEST_F(Image32FileTest, ReadFileSizeSetsTheRectWithoutPixels) {
  for (const char* name : {"bg\\a.png", "bg\\b.bmp", "bg\\c.tga"}) {
    SCOPED_TRACE(name);
    CImage32 image;
    ASSERT_EQ(image.ReadFileSize(CFilePath(name)), CImage32::kLoadOk);
    // After ReadFileSize the two size queries differ on purpose: GetRect gives the 2 x 1 size from
    // the file, while GetSize stays at 0 x 0 because no pixels exist.
    EXPECT_EQ(image.GetRect(), (CIntRect{0, 0, 2, 1}));
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_FALSE(image.IsValid());
    int32_t w = -1, h = -1;
    image.GetSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
}

}  // namespace
}  // namespace kvq
