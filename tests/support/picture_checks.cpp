/*
 * Converts between pictures and rows of pixels, and runs decoders over damaged or shortened files.
 */
#include "tests/support/picture_checks.h"

#include <gtest/gtest.h>

#include "graphics/image32.h"
#include "tests/support/kernel_pictures.h"

namespace kvq::test {

PixelRows ReadPixelRows(const CImage32& image) {
  PixelRows rows;
  if (!image.GetPixels()) return rows;
  for (int32_t y = 0; y < image.GetHeight(); ++y)
    rows.emplace_back(image.GetRow(y), image.GetRow(y) + image.GetWidth());
  return rows;
}

void MakePicture(CImage32& image, const PixelRows& rows, bool hasAlpha) {
  // A failed ASSERT returns from this function only, so the caller goes on with the picture not
  // loaded.
  ASSERT_FALSE(rows.empty());
  std::vector<uint32_t> pixels;
  for (const std::vector<uint32_t>& row : rows) {
    ASSERT_EQ(row.size(), rows[0].size());
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  LoadPixels(image, int32_t(rows[0].size()), int32_t(rows.size()), pixels, hasAlpha);
}

void ExpectDamagedCases(PictureDecoder decode, const std::vector<DamagedCase>& cases) {
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    CImage32 image;
    // The picture starts out valid, so the checks below prove that the decoder emptied it rather
    // than left it untouched.
    ASSERT_EQ(image.Create(2, 2), 0);
    EXPECT_EQ(decode(image, c.file), c.expected);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_FALSE(image.IsValid());
  }
}

size_t FirstCutThatDecodes(PictureDecoder decode, const Bytes& file, size_t upTo) {
  // Sizes run from 0 to upTo - 1, each with a fresh picture, so no result depends on an earlier
  // cut.
  for (size_t size = 0; size < upTo; ++size) {
    CImage32 image;
    if (decode(image, Truncated(file, size)) == 0) return size;
  }
  return upTo;
}

}  // namespace kvq::test
