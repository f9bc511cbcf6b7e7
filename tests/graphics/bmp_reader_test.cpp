/*
 * Builds small BMP files in memory, decodes them and compares the pixels or the error code.
 * DecodeCases is the shared list of valid files: one test decodes them as they are, another cuts
 * them short, and a third stores their rows top-down where the format allows it. The remaining
 * tests patch single header fields, write run-length data by hand, and check how large a picture a
 * small run-length file may claim. Fixtures are changed first and turned into bytes by WriteBmp
 * last.
 */
#include "graphics/bmp_reader.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/picture_checks.h"

namespace kvq {
namespace {

using test::BmpFixture;
using test::Bytes;
using test::PixelRows;

// 256 distinct entries whose reserved byte is set, to show where it is kept.
std::vector<uint32_t> FullPalette() {
  std::vector<uint32_t> p(256);
  // The factor gives each entry its own colour. From 254 on the product passes 24 bits and turns
  // the top byte into 0x81, which Lookup keeps or masks like the rest.
  for (uint32_t i = 0; i < 256; ++i) p[i] = 0x80000000 | i * 0x010307;
  return p;
}

// Index rows through a palette, with the alpha byte kept or cleared.
PixelRows Lookup(const std::vector<uint32_t>& palette, const PixelRows& indexes, bool keepAlpha) {
  // The copy is rewritten in place from index to colour. An index past the palette becomes 0, so
  // with three entries the indexes 3, 4 and 255 expect black.
  PixelRows rows = indexes;
  for (auto& row : rows)
    for (uint32_t& v : row) v = v < palette.size() ? palette[v] & (keepAlpha ? 0xFFFFFFFF : 0xFFFFFF) : 0;
  return rows;
}

BmpFixture MakeBmp(uint32_t headerSize, uint16_t bitCount, const PixelRows& rows, uint32_t compression = test::kBmpRgb) {
  return test::BmpFromRows(headerSize, bitCount, compression, rows);
}

// A colorsUsed of 0 stands for the full palette of the bit depth, so a shorter palette must pass
// its own count.
BmpFixture WithPalette(BmpFixture s, std::vector<uint32_t> palette, uint32_t colorsUsed = 0) {
  s.palette = std::move(palette);
  s.colorsUsed = colorsUsed;
  return s;
}

BmpFixture WithMasks(BmpFixture s, std::vector<uint32_t> masks) {
  s.masks = std::move(masks);
  return s;
}

// A new entry is picked up by three tests, so its fixture must also survive being cut and, unless
// it is run-length or OS/2, being turned top-down.
struct DecodeCase {
  const char* name;
  BmpFixture fixture;
  PixelRows expected;
};

std::vector<DecodeCase> DecodeCases() {
  const PixelRows colors = {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x010203}};
  const PixelRows index8 = {{0, 1, 2, 3, 4}, {255, 1, 0, 7, 9}};
  // Ten pixels need two bytes a row, with the last two pixels in the top bits of the second byte.
  const PixelRows index1 = {{1, 0, 1, 1, 0, 0, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
  const PixelRows index4 = {{0, 2, 5}, {1, 1, 0}};
  // The values stay below 16 so that the same rows serve RLE8 and RLE4. The width of nine is odd,
  // which leaves half a byte over where two pixels share one.
  const PixelRows runs = {{7, 7, 7, 7, 1, 2, 3, 4, 9}, {5, 6, 5, 5, 5, 5, 5, 5, 0}, {1, 2, 3, 1, 2, 3, 1, 2, 3}};
  const std::vector<uint32_t> small = {0x00FF0000, 0x0000FF00, 0x000000FF};
  const std::vector<uint32_t> full = FullPalette();
  // Expected colours are 0xRRGGBB. In 5-5-5, 0x0421 holds 1 in each channel, which widens to 8,
  // and 31 widens to 255. In 5-6-5, 0x0841 holds 1, 2 and 1; the six-bit 2 also widens to 8. The
  // version 5 masks put red in the lowest byte, so 0x00332211 reads as 0x112233. The plain 8-bit
  // case expects the palette's reserved byte in the result, while the 1-bit and RLE cases expect
  // it cleared.
  return {
      {"24-bit rows padded to 12 bytes", MakeBmp(40, 24, colors), colors},
      {"24-bit OS/2 header", MakeBmp(12, 24, colors), colors},
      {"24-bit version 4 header", MakeBmp(108, 24, colors), colors},
      {"8-bit keeps the reserved byte as alpha", WithPalette(MakeBmp(40, 8, index8), full), Lookup(full, index8, true)},
      {"8-bit OS/2 three-byte palette", WithPalette(MakeBmp(12, 8, index8), full), Lookup(full, index8, false)},
      {"8-bit with a short palette", WithPalette(MakeBmp(40, 8, index8), small, 3), Lookup(small, index8, false)},
      {"1-bit across bytes", WithPalette(MakeBmp(40, 1, index1), {0x80FFFFFF, 0x12345678}),
       Lookup({0xFFFFFF, 0x345678}, index1, false)},
      {"1-bit OS/2", WithPalette(MakeBmp(12, 1, index1), {0x000000, 0xABCDEF}), Lookup({0, 0xABCDEF}, index1, false)},
      {"4-bit index past the palette is black", WithPalette(MakeBmp(40, 4, index4), small, 3),
       Lookup(small, index4, false)},
      {"4-bit OS/2", WithPalette(MakeBmp(12, 4, index4), std::vector<uint32_t>(full.begin(), full.begin() + 16)),
       Lookup(full, index4, false)},
      {"16-bit 5-5-5", MakeBmp(40, 16, {{0x7FFF, 0x0421, 0x7C00}, {0x03E0, 0x001F, 0x8000}}),
       {{0xFFFFFF, 0x080808, 0xFF0000}, {0x00FF00, 0x0000FF, 0x000000}}},
      {"16-bit 5-6-5 bit fields", WithMasks(MakeBmp(40, 16, {{0xFFFF, 0x0841, 0xF800}}, test::kBmpBitFields),
                                            {0xF800, 0x07E0, 0x001F}),
       {{0xFFFFFF, 0x080808, 0xFF0000}}},
      {"32-bit drops the fourth byte", MakeBmp(40, 32, {{0xFF112233, 0x80445566}}), {{0x112233, 0x445566}}},
      {"32-bit bit fields in a version 5 header",
       WithMasks(MakeBmp(124, 32, {{0x00332211, 0xFF0000FF}}, test::kBmpBitFields), {0xFF, 0xFF00, 0xFF0000}),
       {{0x112233, 0xFF0000}}},
      {"RLE8", WithPalette(MakeBmp(40, 8, runs, test::kBmpRle8), full), Lookup(full, runs, false)},
      {"RLE4", WithPalette(MakeBmp(40, 4, runs, test::kBmpRle4), std::vector<uint32_t>(full.begin(), full.begin() + 16)),
       Lookup(full, runs, false)},
  };
}

TEST(BmpReaderTest, DecodesEveryVariantToItsPixels) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    CImage32 image;
    ASSERT_EQ(DecodeBmp(image, test::WriteBmp(c.fixture)), kBmpOk);
    EXPECT_EQ(test::ReadPixelRows(image), c.expected);
    // Holds even for the 8-bit case whose pixels carry a nonzero top byte: the byte is kept, but
    // the picture is not marked as having alpha.
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(image.IsValid());
  }
}

TEST(BmpReaderTest, RowsArePaddedToFourBytes) {
  // Three pixels of three bytes make 9, padded to 12; five bytes are padded to 8.
  EXPECT_EQ(test::PackBmpRows(24, {{1, 2, 3}}).size(), 12u);
  EXPECT_EQ(test::PackBmpRows(8, {{1, 2, 3, 4, 5}}).size(), 8u);
}

TEST(BmpReaderTest, RunLengthMovesAndEndsLeaveUntouchedPixelsZero) {
  BmpFixture s = WithPalette(MakeBmp(40, 8, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, test::kBmpRle8), {0, 0xAA, 0xBB}, 3);
  // Two pixels of 1 on the bottom row, move by (1, 1), one pixel of 2, a run
  // past the row's end, end of picture.
  s.pixelData = {2, 1, 0, 2, 1, 1, 1, 2, 9, 2, 0, 1};
  CImage32 image;
  ASSERT_EQ(DecodeBmp(image, test::WriteBmp(s)), kBmpOk);
  // Rows are listed from the top, so the first run lands in the last one. It ends at x = 2, and
  // the move leads to x = 3 one row up, where 0xBB is drawn. The run of nine then starts at x = 4,
  // past the end, and must not spill into another row.
  EXPECT_EQ(test::ReadPixelRows(image), (PixelRows{{0, 0, 0, 0}, {0, 0, 0, 0xBB}, {0xAA, 0xAA, 0, 0}}));
}

// Takes the bytes by value, so one base file can be patched differently in each case.
Bytes Patched32(Bytes b, size_t offset, uint32_t v) {
  test::PutU32(b, offset, v);
  return b;
}

Bytes Patched16(Bytes b, size_t offset, uint32_t v) {
  test::PutU16(b, offset, v);
  return b;
}

TEST(BmpReaderTest, DamagedFilesGiveTheirCodes) {
  const PixelRows colors = {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x010203}};
  const Bytes base = test::WriteBmp(MakeBmp(40, 24, colors));
  const Bytes core = test::WriteBmp(MakeBmp(12, 24, colors));
  const Bytes indexed = test::WriteBmp(WithPalette(MakeBmp(40, 8, {{1, 2}}), FullPalette()));
  const Bytes fields = test::WriteBmp(WithMasks(MakeBmp(40, 16, {{1, 2}}, test::kBmpBitFields), {0xF800, 0x7E0, 0x1F}));
  const Bytes rle = test::WriteBmp(WithPalette(MakeBmp(40, 8, {{1, 1, 1, 2, 3, 4}}, test::kBmpRle8), {0, 1, 2, 3, 4}));
  Bytes wrongMagic = base;
  wrongMagic[1] = 'X';
  // Patched offsets: 10 is the pixel offset, 14 the header size, 18 and 22 width and height, 28
  // the bit count, 30 the compression, and 54 the first mask after 14 + 40 bytes of headers. The
  // OS/2 height is a 16-bit field at 20. An offset of 0xFFFFFFF0 plus 24 bytes of rows would wrap
  // to 8 in 32 bits. With 0 bits per pixel a row takes no bytes, so a length check alone could not
  // refuse that file.
  test::ExpectDamagedCases(DecodeBmp, {
      {"shorter than 26 bytes", test::Truncated(base, 25), kBmpTooShort},
      {"no BM", wrongMagic, kBmpNotBmp},
      {"Windows header cut", test::Truncated(base, 40), kBmpTooShort},
      {"zero width", Patched32(base, 18, 0), kBmpInfoCreateFailed},
      {"top-down height beyond the limit", Patched32(base, 22, uint32_t(-40000)), kBmpInfoCreateFailed},
      {"the most negative height", Patched32(base, 22, 0x80000000u), kBmpInfoCreateFailed},
      {"width beyond the limit", Patched32(base, 18, 40000), kBmpInfoCreateFailed},
      {"picture beyond the byte limit", Patched32(Patched32(base, 18, 20000), 22, 20000), kBmpInfoCreateFailed},
      {"OS/2 zero height", Patched16(core, 20, 0), kBmpCoreCreateFailed},
      {"pixel offset past the end", Patched32(base, 10, 0xFFFFFFF0), kBmpTooShort},
      {"rows cut", test::Truncated(base, base.size() - 8), kBmpTooShort},
      {"palette cut", test::Truncated(indexed, 14 + 40 + 100), kBmpTooShort},
      {"24-bit run-length", Patched32(base, 30, 1), kBmpUndecodable},
      {"2 bits per pixel", Patched16(base, 28, 2), kBmpUndecodable},
      {"no bits per pixel on a large picture", Patched16(Patched32(Patched32(base, 18, 10248), 22, 2048), 28, 0),
       kBmpUndecodable},
      {"JPEG compression", Patched32(indexed, 30, 4), kBmpUndecodable},
      {"unknown header size", Patched32(fields, 14, 64), kBmpUndecodable},
      {"mask with a gap", Patched32(fields, 54, 0xF0F0), kBmpUndecodable},
      {"masks cut", test::Truncated(fields, 60), kBmpTooShort},
      {"RLE4 codes on 8 bits", Patched32(rle, 30, 2), kBmpUndecodable},
      {"RLE8 without its end", test::Truncated(rle, rle.size() - 4), kBmpTooShort},
      {"RLE8 literal past the end", test::Truncated(rle, rle.size() - 6), kBmpTooShort},
  });
}

TEST(BmpReaderTest, EveryCutOfAValidFileFails) {
  // Only the padding of the last row may be missing.
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::WriteBmp(c.fixture);
    // Rows are padded to four bytes, so at most three bytes at the end can be padding; hence the
    // limit of size - 3.
    EXPECT_EQ(test::FirstCutThatDecodes(DecodeBmp, file, file.size() - 3), file.size() - 3);
  }
}

// The same picture with its rows stored top-down under a negative height.
BmpFixture TopDown(BmpFixture s) {
  // Needs uncompressed rows of equal length and a height that is still positive, so the sign is
  // changed only at the end. The loop copies from the last stored row, the top of the picture,
  // down to the first.
  const size_t stride = s.pixelData.size() / size_t(s.height);
  Bytes rows;
  for (size_t k = size_t(s.height); k-- > 0;)
    rows.insert(rows.end(), s.pixelData.begin() + k * stride, s.pixelData.begin() + (k + 1) * stride);
  s.pixelData = rows;
  s.height = -s.height;
  return s;
}

TEST(BmpReaderTest, TopDownRowsDecodeLikeBottomUpOnes) {
  for (const DecodeCase& c : DecodeCases()) {
    const bool runLength = c.fixture.compression == test::kBmpRle8 || c.fixture.compression == test::kBmpRle4;
    if (c.fixture.headerSize == 12 || runLength) continue;  // no top-down form
    SCOPED_TRACE(c.name);
    const Bytes file = test::WriteBmp(TopDown(c.fixture));
    CImage32 image;
    ASSERT_EQ(DecodeBmp(image, file), kBmpOk);
    EXPECT_EQ(test::ReadPixelRows(image), c.expected);
    int32_t w = 0, h = 0;
    ASSERT_EQ(DecodeBmpSize(file, w, h), kBmpOk);
    // The header holds a negative height here, but the size is reported as a positive row count.
    EXPECT_EQ(h, int32_t(c.expected.size()));
    EXPECT_EQ(test::FirstCutThatDecodes(DecodeBmp, file, file.size() - 3), file.size() - 3);
  }
  // Run-length rows always count from the bottom.
  BmpFixture rle = WithPalette(MakeBmp(40, 8, {{1, 1, 2}, {3, 3, 3}}, test::kBmpRle8), {0, 1, 2, 3});
  rle.height = -rle.height;
  CImage32 image;
  EXPECT_EQ(DecodeBmp(image, test::WriteBmp(rle)), kBmpUndecodable);
  EXPECT_FALSE(image.IsValid());
}

// A picture of bands of 16 palette indexes, written by a run-length encoder.
BmpFixture RunLengthPicture(int32_t width, int32_t height, uint16_t bitCount) {
  std::vector<uint32_t> row(static_cast<size_t>(width));
  // Bands are 300 pixels wide, more than the 255 that one run can count, so a band needs several
  // runs. A width of 4800 shows each of the 16 indexes once.
  for (size_t x = 0; x < row.size(); ++x) row[x] = uint32_t(x / 300 % 16);
  BmpFixture s = MakeBmp(40, bitCount, PixelRows(size_t(height), row),
                         bitCount == 8 ? test::kBmpRle8 : test::kBmpRle4);
  // With one colour for all indexes, a single value tells a painted pixel from one left at 0.
  s.palette.assign(16, 0x00123456);
  return s;
}

TEST(BmpReaderTest, RunLengthDataBoundsThePictureItCanClaim) {
  // Small files that claim large pictures: the data ends early (or moves) and
  // would leave nearly every pixel 0, yet the picture would take the memory.
  BmpFixture rle4 = WithPalette(MakeBmp(40, 4, {{1}}, test::kBmpRle4), std::vector<uint32_t>(16, 0x112233));
  rle4.width = 1280;
  rle4.height = 32003;
  // The two headers and 16 palette entries take 118 of the 144 bytes, leaving 26 bytes of data for
  // a claim of 40,963,840 pixels.
  rle4.pixelData.resize(144 - 14 - 40 - 64, 0);
  rle4.pixelData[1] = 1;  // end of picture first
  BmpFixture rle8 = WithPalette(MakeBmp(40, 8, {{1}}, test::kBmpRle8), FullPalette());
  rle8.width = 16384;
  rle8.height = 4096;
  rle8.pixelData.assign(1080 - 14 - 40 - 1024, 0);
  for (size_t i = 0; i + 4 <= rle8.pixelData.size(); i += 4) {
    rle8.pixelData[i + 1] = 2;  // move by (255, 255)
    rle8.pixelData[i + 2] = rle8.pixelData[i + 3] = 255;
  }
  const Bytes rle4File = test::WriteBmp(rle4);
  ASSERT_EQ(rle4File.size(), 144u);
  ASSERT_EQ(test::WriteBmp(rle8).size(), 1080u);
  test::ExpectDamagedCases(DecodeBmp, {
      {"144-byte RLE4 of 1280 x 32003", rle4File, kBmpTooShort},
      {"1,080-byte RLE8 of 16384 x 4096", test::WriteBmp(rle8), kBmpTooShort},
  });

  // Up to a screen's worth of pixels may be left to the end of picture; a
  // larger picture that the data paints in full decodes.
  rle4.width = 1024;
  rle4.height = 1024;
  CImage32 image;
  ASSERT_EQ(DecodeBmp(image, test::WriteBmp(rle4)), kBmpOk);
  // No palette entry is 0, so this value means that the pixel was left unpainted.
  EXPECT_EQ(image.GetPixel(1023, 1023), 0u);
  for (const uint16_t bits : {8, 4}) {
    SCOPED_TRACE(bits);
    // 4800 * 300 is 1,440,000 pixels, more than the 1,048,576 accepted above with hardly any data,
    // so here the data itself has to justify the size.
    ASSERT_EQ(DecodeBmp(image, test::WriteBmp(RunLengthPicture(4800, 300, bits))), kBmpOk);
    EXPECT_EQ(image.GetPixel(4799, 299), 0x123456u);
  }
}

TEST(BmpReaderTest, SizeComesFromEitherHeader) {
  const Bytes windows = test::WriteBmp(MakeBmp(40, 24, {{1, 2, 3}, {4, 5, 6}}));
  const Bytes os2 = test::WriteBmp(MakeBmp(12, 24, {{1, 2, 3, 4}}));
  int32_t w = 0, h = 0;
  ASSERT_EQ(DecodeBmpSize(windows, w, h), kBmpOk);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  ASSERT_EQ(DecodeBmpSize(os2, w, h), kBmpOk);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 1);
  // 26 bytes are the 14-byte file header and the 12-byte OS/2 header, the least that can hold a
  // size.
  EXPECT_EQ(DecodeBmpSize(test::Truncated(windows, 25), w, h), kBmpTooShort);
  Bytes wrong = windows;
  wrong[0] = 'P';
  EXPECT_EQ(DecodeBmpSize(wrong, w, h), kBmpNotBmp);
}

}  // namespace
}  // namespace kvq
