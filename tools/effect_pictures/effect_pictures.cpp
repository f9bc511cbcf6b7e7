#include "tools/effect_pictures/effect_pictures.h"


#include <string>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "platform/sjis_utf8.h"

namespace kvq {
namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The pattern's picture as a BMP file.
template <typename Pixel>
std::vector<uint8_t> Pattern(int32_t width, int32_t height, Pixel pixel) {
  CImage32 picture;
  picture.Create(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture.GetRow(y)[x] = 0xFF000000u | pixel(x, y);
  }
  return EncodeBmp24(picture);
}

// A soft dot of the given side, brightest in the middle, tinted.
uint32_t DotPixel(int32_t side, uint32_t tint, int32_t x, int32_t y) {
  const int32_t dx = 2 * x + 1 - side;
  const int32_t dy = 2 * y + 1 - side;
  const int32_t d = dx * dx + dy * dy;
  const int32_t r = side * side;
  if (d >= r) return 0;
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

std::vector<uint8_t> EncodeBmp24(const CImage32& picture) {
  const uint32_t width = static_cast<uint32_t>(picture.GetWidth());
  const uint32_t height = static_cast<uint32_t>(picture.GetHeight());
  const uint32_t stride = (width * 3 + 3) & ~3u;
  const uint32_t pixelBytes = stride * height;
  std::vector<uint8_t> out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // Rows bottom-up, each padded to four bytes.
  for (uint32_t row = height; row-- > 0;) {
    const uint32_t* pixels = picture.GetRow(static_cast<int32_t>(row));
    for (uint32_t x = 0; x < width; ++x) PutLe(out, pixels[x] & 0xFFFFFFu, 3);
    for (uint32_t pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<CPackInputFile> MakeEffectPictureFiles() {
  // Eight frames of one bubble, bright and half as bright in turn.
  const std::vector<uint8_t> bubbles = Pattern(128, 16, [](int32_t x, int32_t y) {
    const uint32_t p = DotPixel(16, 0x80C0FF, x % 16, y);
    return (x / 16) % 2 ? (p >> 1) & 0x7F7F7Fu : p;
  });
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
  ClearPackIndexCaches();
}

}  // namespace kvq
