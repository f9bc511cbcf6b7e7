/*
 * Moves pixels between flat vectors and pictures, row after row without gaps, and makes random
 * input for the kernels.
 */
#include "tests/support/kernel_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/image32.h"

namespace kvq::test {

void LoadPixels(CImage32& image, int32_t width, int32_t height, const std::vector<uint32_t>& pixels, bool hasAlpha) {
  ASSERT_EQ(image.Create(width, height), CImage32::kCreateOk);
  // The copy below trusts the vector's length, so it must equal the picture's pixel count first.
  ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
  std::copy(pixels.begin(), pixels.end(), image.GetPixels());
  image.SetHasAlpha(hasAlpha);
}

std::vector<uint32_t> PixelsOf(const CImage32& image) {
  return std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + size_t(image.GetWidth()) * image.GetHeight());
}

std::vector<uint32_t> RandomPixels(std::mt19937& rng, std::size_t count) {
  std::vector<uint32_t> pixels(count);
  // All 32 bits are random, alpha included; an equally seeded generator repeats the same pixels.
  for (uint32_t& p : pixels) p = uint32_t(rng());
  return pixels;
}

}  // namespace kvq::test
