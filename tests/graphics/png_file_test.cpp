/*
 * Builds small PNG files in memory, decodes them and compares pixels, alpha flag and result code
 * with fixed tables. Sample lists become a PngFixture, the support writer turns that into bytes,
 * and DecodePng fills a CImage32 that is read back as 0xAARRGGBB values. Damaged or shortened
 * copies must give failure codes, and random pictures are held against libpng's own reader. The
 * archive tests first write cg.dat to a temporary game folder and then load, measure and save
 * through game paths.
 */
#include "graphics/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "foundation/file_path.h"
#include "foundation/file_stream.h"
#include "graphics/image32.h"
#include "tests/support/picture_checks.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq {
namespace {

using test::Bytes;
using test::PixelRows;
using test::PngFixture;

// The height is the number of rows, but the width is not checked against them: each inner list
// must hold width times channels samples, so an RGB row of width 2 needs six.
PngFixture Png(int colorType, int bitDepth, uint32_t width, const std::vector<std::vector<uint32_t>>& sampleRows) {
  PngFixture s;
  s.colorType = colorType;
  s.bitDepth = bitDepth;
  s.width = width;
  s.height = uint32_t(sampleRows.size());
  for (const auto& samples : sampleRows) s.rows.push_back(test::PackPngRow(bitDepth, samples));
  return s;
}

// Transparency holds one alpha byte per palette entry, starting at index 0. It may be shorter than
// the palette, because PNG treats the entries it leaves out as opaque.
PngFixture WithPalette(PngFixture s, std::vector<uint32_t> palette, Bytes transparency = {}) {
  s.palette = std::move(palette);
  s.transparency = std::move(transparency);
  return s;
}

PngFixture Interlaced(PngFixture s) {
  s.interlaced = true;
  return s;
}

// Expected pixels are 0xAARRGGBB. hasAlpha is what HasAlpha() must return, which differs from
// having transparent pixels: the palette case with transparency expects 0x40405060 and still
// false.
struct DecodeCase {
  const char* name;
  PngFixture fixture;
  PixelRows expected;
  bool hasAlpha;
};

std::vector<DecodeCase> DecodeCases() {
  const std::vector<uint32_t> palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  // Five by five is the smallest size at which each of the seven interlace passes holds at least
  // one pixel.
  std::vector<uint32_t> interlacedSamples;
  PixelRows interlacedPixels(5);
  for (uint32_t y = 0; y < 5; ++y)
    for (uint32_t x = 0; x < 5; ++x) {
      // Red follows x and green follows y, so a misplaced pixel shows up. At x 4, y 2 the pixel is
      // 0xFFC86407, from 200, 100 and 7.
      interlacedSamples.insert(interlacedSamples.end(), {x * 50, y * 50, 7});
      interlacedPixels[y].push_back(0xFF000000 | x * 50 << 16 | y * 50 << 8 | 7);
    }
  std::vector<std::vector<uint32_t>> interlacedRows;
  for (uint32_t y = 0; y < 5; ++y)
    interlacedRows.emplace_back(interlacedSamples.begin() + 15 * y, interlacedSamples.begin() + 15 * (y + 1));
  // Some widths leave the last byte partly filled: nine 1-bit indexes run into a second byte. Grey
  // samples are spread over the full range, so 4-bit 0x1 becomes 0x11. 16-bit samples are cut, not
  // rounded: 0x12FF gives 0x12, where scaling to 8 bits would give 0x13.
  return {
      {"RGB", Png(2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
       {{0xFF010203, 0xFF040506}, {0xFF070809, 0xFF0A0B0C}}, false},
      {"RGBA", Png(6, 8, 2, {{1, 2, 3, 0x80, 4, 5, 6, 0}}), {{0x80010203, 0x00040506}}, true},
      {"RGB 16-bit keeps the high bytes", Png(2, 16, 1, {{0x12FF, 0x3401, 0xFFFF}}), {{0xFF1234FF}}, false},
      {"RGBA 16-bit", Png(6, 16, 1, {{0x1200, 0x3400, 0x5600, 0x7800}}), {{0x78123456}}, true},
      {"palette", WithPalette(Png(3, 8, 3, {{0, 3, 1}}), palette), {{0xFF102030, 0xFFA0B0C0, 0xFF405060}}, false},
      {"palette of 2-bit indexes", WithPalette(Png(3, 2, 5, {{3, 2, 1, 0, 3}}), palette),
       {{0xFFA0B0C0, 0xFF708090, 0xFF405060, 0xFF102030, 0xFFA0B0C0}}, false},
      {"palette of 1-bit indexes", WithPalette(Png(3, 1, 9, {{1, 0, 0, 0, 0, 0, 0, 0, 1}}), {0x102030, 0x405060}),
       {{0xFF405060, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030,
         0xFF405060}}, false},
      {"palette with transparency", WithPalette(Png(3, 4, 2, {{1, 0}}), palette, {0x00, 0x40}),
       {{0x40405060, 0x00102030}}, false},
      {"grey 1-bit", Png(0, 1, 3, {{1, 0, 1}}), {{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}}, false},
      {"grey 4-bit", Png(0, 4, 2, {{0xF, 0x1}}), {{0xFFFFFFFF, 0xFF111111}}, false},
      {"grey 8-bit", Png(0, 8, 2, {{0x00, 0x7F}}), {{0xFF000000, 0xFF7F7F7F}}, false},
      {"grey 16-bit", Png(0, 16, 1, {{0xAB12}}), {{0xFFABABAB}}, false},
      {"grey with alpha", Png(4, 8, 2, {{0x20, 0x80, 0xFF, 0x00}}), {{0x80202020, 0x00FFFFFF}}, true},
      {"grey with alpha 16-bit", Png(4, 16, 1, {{0x2000, 0x8000}}), {{0x80202020}}, true},
      {"interlaced", Interlaced(Png(2, 8, 5, interlacedRows)), interlacedPixels, false},
  };
}

TEST(PngFileTest, DecodesEveryColourTypeAndDepthToBgra) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::WritePngFixture(c.fixture);
    ASSERT_FALSE(file.empty());
    CImage32 image;
    ASSERT_EQ(DecodePng(image, file), kPngOk);
    EXPECT_EQ(test::ReadPixelRows(image), c.expected);
    EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
  }
}

// Writes v highest byte first, as PNG stores numbers: 40000 becomes 00 00 9C 40. The checksums are
// redone afterwards, or the file would fail on its header checksum before the new size mattered.
Bytes PatchedHeader(Bytes file, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) file.at(offset + i) = uint8_t(v >> (24 - 8 * i));
  test::FixPngChunkCrcs(file);
  return file;
}

TEST(PngFileTest, DamagedFilesGiveTheirCodes) {
  const Bytes file = test::WritePngFixture(Png(2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
  // The width comes after the 8-byte signature, the 4-byte chunk length and the 4-byte chunk name.
  constexpr size_t kWidthOffset = 16;
  Bytes wrongSignature = file;
  wrongSignature[1] = 'Q';
  Bytes badCrc = file;
  badCrc[40] ^= 0x55;  // inside the image data
  // Fewer than eight bytes count as a bad signature, while a whole signature with nothing behind
  // it fails in libpng. 10000 x 2500 in RGB needs 2500 * 30001 bytes, about 75 million; deflate
  // expands its input only about a thousandfold, so 70 bytes cannot hold them.
  test::ExpectDamagedCases(DecodePng, {
      {"empty", {}, kPngBadSignature},
      {"three bytes", test::Truncated(file, 3), kPngBadSignature},
      {"wrong signature", wrongSignature, kPngBadSignature},
      {"signature only", test::Truncated(file, 8), kPngLibraryError},
      {"image data cut", test::Truncated(file, 45), kPngLibraryError},
      {"checksum wrong", badCrc, kPngLibraryError},
      {"zero width", PatchedHeader(file, kWidthOffset, 0), kPngLibraryError},
      {"width beyond the limit", PatchedHeader(file, kWidthOffset, 40000), kPngCreateFailed},
      {"10000 x 2500 in 70 bytes", PatchedHeader(PatchedHeader(file, kWidthOffset, 10000), kWidthOffset + 4, 2500),
       kPngLibraryError},
  });
}

TEST(PngFileTest, TheBoundOnTheDataLetsTheMostCompressedPicturesThrough) {
  // Zeros compress as far as deflate goes, and still decode.
  PngFixture zeros;
  zeros.colorType = 0;
  zeros.width = 3000;
  zeros.height = 3000;
  zeros.compressionLevel = 9;
  zeros.rows.assign(zeros.height, Bytes(zeros.width, 0));
  const Bytes file = test::WritePngFixture(zeros);
  // Unpacked, each row has 3001 bytes: a filter byte and 3000 pixels. The file must stay below
  // 9003000 / 900, about 10003 bytes, or it would not put the decoder's bound to the test.
  ASSERT_LT(file.size() * 900, size_t{3001} * 3000) << "nearly as compressed as deflate can be";
  CImage32 image;
  ASSERT_EQ(DecodePng(image, file), kPngOk);
  EXPECT_EQ(image.GetPixel(2999, 2999), 0xFF000000u);
}

TEST(PngFileTest, EveryCutBeforeTheEndChunkFails) {
  constexpr size_t kEndChunkSize = 12;  // IEND is not read
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::WritePngFixture(c.fixture);
    // IEND has no data, just a length, a name and a checksum of four bytes each. A result equal to
    // upTo means that no shorter prefix decoded.
    const size_t upTo = file.size() - kEndChunkSize;
    EXPECT_EQ(test::FirstCutThatDecodes(DecodePng, file, upTo), upTo);
  }
}

TEST(PngFileTest, SizeComesFromTheImageHeader) {
  const Bytes file = test::WritePngFixture(Png(0, 8, 3, {{1, 2, 3}, {4, 5, 6}}));
  int32_t w = 0, h = 0;
  ASSERT_EQ(DecodePngSize(file, w, h), kPngOk);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(DecodePngSize(test::Truncated(file, 20), w, h), kPngLibraryError);
  EXPECT_EQ(DecodePngSize(test::Truncated(file, 2), w, h), kPngBadSignature);
}

// libpng's own simplified reader as the reference: colour channels must
// agree exactly, alpha wherever the picture has alpha. (The reference takes
// 16-bit files as linear light and converts them, so they are left to the
// table above.)
TEST(PngFileTest, RandomPicturesMatchTheSimplifiedReader) {
  struct Format {
    int colorType, bitDepth, channels;
  };
  const Format formats[] = {{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {2, 8, 3}, {3, 1, 1},
                            {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {6, 8, 4}};
  std::mt19937 random(20240601);
  for (int round = 0; round < 200; ++round) {
    const Format f = formats[random() % std::size(formats)];
    PngFixture fixture;
    fixture.colorType = f.colorType;
    fixture.bitDepth = f.bitDepth;
    fixture.width = 1 + random() % 19;
    fixture.height = 1 + random() % 7;
    fixture.interlaced = random() % 2;
    const uint32_t maxSample = (1u << f.bitDepth) - 1;
    if (f.colorType == 3) {
      // The palette gets maxSample + 1 colours, 16 at depth 4, so each random index has an entry.
      // The transparency list may stop before the palette does.
      for (uint32_t i = 0; i <= maxSample; ++i) fixture.palette.push_back(random() & 0xFFFFFF);
      if (random() % 2) fixture.transparency.assign(1 + random() % (maxSample + 1), uint8_t(random()));
    }
    for (uint32_t y = 0; y < fixture.height; ++y) {
      std::vector<uint32_t> samples(fixture.width * f.channels);
      for (uint32_t& v : samples) v = random() & maxSample;
      fixture.rows.push_back(test::PackPngRow(f.bitDepth, samples));
    }
    const Bytes file = test::WritePngFixture(fixture);
    SCOPED_TRACE(testing::Message() << "round " << round << " type " << f.colorType << " depth " << f.bitDepth);

    CImage32 image;
    ASSERT_EQ(DecodePng(image, file), kPngOk);
    png_image reference{};
    reference.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&reference, file.data(), file.size()));
    // Beginning the read fills in the file's own format, so the wanted one can only be set after
    // that call and before the pixels are read.
    reference.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> expected(fixture.width * fixture.height);
    ASSERT_TRUE(png_image_finish_read(&reference, nullptr, expected.data(), 0, nullptr));
    for (uint32_t i = 0; i < expected.size(); ++i) {
      const uint32_t got = image.GetPixels()[i];
      // Alpha is the fourth byte and is compared only if HasAlpha() is true, so palette
      // transparency is left out here.
      const int channels = image.HasAlpha() ? 4 : 3;
      for (int c = 0; c < channels; ++c)
        ASSERT_EQ(got >> (8 * c) & 0xFF, expected[i] >> (8 * c) & 0xFF) << "pixel " << i;
    }
  }
}

TEST(PngFileTest, WriterStoresRgbOrRgbaAndReadsBack) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    CImage32 picture;
    ASSERT_EQ(picture.Create(3, 2), 0);
    const uint32_t pixels[] = {0x80102030, 0x00405060, 0xFF708090, 0x12A0B0C0, 0x34D0E0F0, 0x56010203};
    std::copy(std::begin(pixels), std::end(pixels), picture.GetPixels());
    picture.SetHasAlpha(alpha);
    Bytes file;
    ASSERT_EQ(EncodePng(&picture, file), kPngOk);
    constexpr size_t kColorTypeOffset = 25;
    EXPECT_EQ(file.at(kColorTypeOffset), alpha ? 6 : 2);
    CImage32 back;
    ASSERT_EQ(DecodePng(back, file), kPngOk);
    EXPECT_EQ(back.HasAlpha(), alpha);
    // With alpha, even the fully transparent 0x00405060 must keep its colour. Without it the alpha
    // reads back as opaque: 0x80102030 returns as 0xFF102030.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(back.GetPixels()[i], alpha ? pixels[i] : (pixels[i] | 0xFF000000)) << i;
  }
}

TEST(PngFileTest, WriterRefusesMissingOrEmptyPictures) {
  Bytes file;
  EXPECT_EQ(EncodePng(nullptr, file), kPngSaveNoPicture);
  CImage32 empty;
  EXPECT_EQ(EncodePng(&empty, file), kPngSaveZeroSize);
  EXPECT_TRUE(file.empty());
}

// A 40 x 30 picture of noise (stored in the archive as it is, so it can be
// streamed) and one of flat colour written without deflate (which the packer
// compresses, so it cannot).
class PngFileArchiveTest : public testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(7);
    PngFixture noise = Png(2, 8, 40, std::vector<std::vector<uint32_t>>(30, std::vector<uint32_t>(120)));
    for (Bytes& row : noise.rows)
      for (uint8_t& v : row) v = uint8_t(random());
    PngFixture flat = Png(2, 8, 40, std::vector<std::vector<uint32_t>>(30, std::vector<uint32_t>(120, 9)));
    flat.compressionLevel = 0;
    // The archive's name without its ending acts as the folder: noise.png in cg.dat is opened as
    // cg\noise.png.
    m_folder.WriteFile("cg.dat", BuildPackArchive(kPackFormatV5, "cg.dat",
                                                  {{"noise.png", test::WritePngFixture(noise)},
                                                   {"flat.png", test::WritePngFixture(flat)}}));
  }

  CTempGameFolder m_folder;
};

TEST_F(PngFileArchiveTest, SizeIsReadFromStreamedAndCompressedEntries) {
  for (const char* name : {"cg\\noise.png", "cg\\flat.png"}) {
    SCOPED_TRACE(name);
    int32_t w = 0, h = 0;
    ASSERT_EQ(ReadPngSize(w, h, CFilePath(name)), kPngOk);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
  }
  // Both ways of reading were taken.
  CFileStream stream;
  EXPECT_EQ(stream.Open(CFilePath("cg\\noise.png"), "rb", false), 0);
  EXPECT_NE(stream.Open(CFilePath("cg\\flat.png"), "rb", false), 0);
  int32_t w, h;
  EXPECT_EQ(ReadPngSize(w, h, CFilePath("cg\\none.png")), kPngCannotLoad);
}

TEST_F(PngFileArchiveTest, LoadReadsFromTheArchive) {
  CImage32 image;
  ASSERT_EQ(LoadPng(image, CFilePath("cg\\FLAT.png")), kPngOk);
  EXPECT_EQ(image.GetPixel(39, 29), 0xFF090909u);
  EXPECT_EQ(LoadPng(image, CFilePath("cg\\none.png")), kPngCannotLoad);
  // A failed load must also drop the picture left in image by the load before it.
  EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST_F(PngFileArchiveTest, SaveWritesAFileThatReadsBack) {
  CImage32 picture;
  ASSERT_EQ(picture.CreateFilled(3, 2, 0x80A0B0C0), 0);
  picture.SetHasAlpha(true);
  // SavePng does not make missing folders, as the NoSuchFolder case in the next test shows.
  ASSERT_EQ(EnsureDirectory(CFilePath("UserData")), 0);
  ASSERT_EQ(SavePng(&picture, CFilePath("UserData\\shot.png")), kPngOk);
  CImage32 back;
  ASSERT_EQ(DecodePng(back, m_folder.ReadFile("UserData/shot.png")), kPngOk);
  EXPECT_EQ(test::ReadPixelRows(back), test::ReadPixelRows(picture));
  EXPECT_TRUE(back.HasAlpha());
}

TEST_F(PngFileArchiveTest, SaveRefusesWhatItCannotWrite) {
  CImage32 picture;
  ASSERT_EQ(picture.Create(3, 2), 0);
  CImage32 empty;
  CImage32 sizeOnly;
  // This leaves a width and height but no pixels, which SavePng must tell apart from the empty
  // picture that has no size.
  ASSERT_EQ(sizeOnly.ReadFileSize(CFilePath("cg\\noise.png")), CImage32::kLoadOk);
  ASSERT_EQ(EnsureDirectory(CFilePath("UserData")), 0);
  const CFilePath target("UserData\\shot.png");
  EXPECT_EQ(SavePng(nullptr, target), kPngSaveNoPicture);
  EXPECT_EQ(SavePng(&picture, CFilePath("")), kPngSaveEmptyPath);
  EXPECT_EQ(SavePng(&empty, target), kPngSaveZeroSize);
  EXPECT_EQ(SavePng(&sizeOnly, target), kPngSaveNoPixels);
  EXPECT_EQ(SavePng(&picture, CFilePath("NoSuchFolder\\shot.png")), kPngSaveCannotOpen);
  EXPECT_FALSE(m_folder.Exists("UserData/shot.png"));
}

}  // namespace
}  // namespace kvq
