/*
 * Computes small BMP pictures pixel by pixel, packs them into an effect archive in memory and can
 * place that archive in a temporary game folder. Pattern runs a function of x and y over each
 * picture's area. MakeEffectArchive packs the list from MakeEffectPictureFiles, and the
 * constructor of CEffectPictureFolder writes the result to disk.
 */
#include "tools/effect_pictures/effect_pictures.h"


#include <string>

#include "foundation/pack_archive.h"
#include "platform/sjis_utf8.h"
#include "tools/fixtures/bmp_writer.h"

namespace kvq {
namespace {


// The pattern's picture as a BMP file.
template <typename Pixel>
std::vector<uint8_t> Pattern(int32_t width, int32_t height, Pixel pixel) {
  std::vector<std::vector<uint32_t>> rows(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = pixel(x, y) & 0xFFFFFFu;
  }
  return test::WriteBmp(test::BmpFromRows(40, 24, test::kBmpRgb, rows));
}

// A soft dot of the given side, brightest in the middle, tinted.
uint32_t DotPixel(int32_t side, uint32_t tint, int32_t x, int32_t y) {
  // Offsets are doubled because the centre of an even side lies between two pixels: with side 16,
  // x = 7 gives -1 and x = 8 gives 1.
  const int32_t dx = 2 * x + 1 - side;
  const int32_t dy = 2 * y + 1 - side;
  const int32_t d = dx * dx + dy * dy;
  const int32_t r = side * side;
  // In doubled units the dot's radius is side, so pixels at or beyond it are black and r - d stays
  // positive below.
  if (d >= r) return 0;
  // The middle pixels of a 16-pixel dot have d = 2 and r = 256, which gives 253.
  const uint32_t v = static_cast<uint32_t>(255 * (r - d) / r);
  return ((v * ((tint >> 16) & 0xFF) / 255) << 16) | ((v * ((tint >> 8) & 0xFF) / 255) << 8) |
         (v * (tint & 0xFF) / 255);
}

std::vector<uint8_t> Dot(int32_t side, uint32_t tint) {
  return Pattern(side, side, [side, tint](int32_t x, int32_t y) { return DotPixel(side, tint, x, y); });
}

std::vector<uint8_t> Checker(uint32_t a, uint32_t b, int32_t cell) {
  return Pattern(256, 256, [a, b, cell](int32_t x, int32_t y) { return ((x / cell + y / cell) % 2) ? a : b; });
}

}  // namespace

std::vector<CPackInputFile> MakeEffectPictureFiles() {
  // Eight frames of one bubble, bright and half as bright in turn.
  const std::vector<uint8_t> bubbles = Pattern(128, 16, [](int32_t x, int32_t y) {
    const uint32_t p = DotPixel(16, 0x80C0FF, x % 16, y);
    // The shift halves three channels at once, and the mask drops the bit that each would pass to
    // the channel below.
    return (x / 16) % 2 ? (p >> 1) & 0x7F7F7Fu : p;
  });
  // Sixteen tiles of 64 pixels run from grey 8 to grey 128; the factor 0x010101 copies the grey
  // into all three channels.
  const std::vector<uint8_t> noise = Pattern(1024, 64, [](int32_t x, int32_t) { return NoiseTileGrey(x / 64) * 0x010101u; });
  return {{"snow.bmp", Dot(16, 0xFFFFFF)},
          {"bubble.bmp", bubbles},
          {"light_blue.bmp", Dot(32, 0x60A0FF)},
          {"noise.bmp", noise},
          {Utf8ToSjis("地面.bmp"), Checker(0x30A030, 0x806020, 32)},
          {Utf8ToSjis("雲海.bmp"), Checker(0xF0F0FF, 0x4060C0, 16)},
          {Utf8ToSjis("星空.bmp"), Checker(0x101040, 0xFFFF80, 8)}};
}

std::vector<uint8_t> MakeEffectArchive() {
  return BuildPackArchive(kPackFormatV5, "effect.dat", MakeEffectPictureFiles());
}

CEffectPictureFolder::CEffectPictureFolder() {
  m_folder.WriteFile("general/effect.dat", MakeEffectArchive());
  // An index of an effect.dat from another folder may still be cached.
  ClearPackIndexCaches();
}

}  // namespace kvq
