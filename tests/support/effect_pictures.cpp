#include "tests/support/effect_pictures.h"

#include "foundation/pack_archive.h"
#include "platform/sjis_utf8.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_writer.h"

namespace kvq::test {
namespace {

using Rows = std::vector<std::vector<uint32_t>>;

template <typename Pixel>
Rows Pattern(int width, int height, Pixel pixel) {
  Rows rows(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[size_t(y)][size_t(x)] = pixel(x, y);
  }
  return rows;
}

// A soft white dot of the given side.
Rows Dot(int side, uint32_t tint) {
  return Pattern(side, side, [side, tint](int x, int y) {
    const int dx = 2 * x + 1 - side;
    const int dy = 2 * y + 1 - side;
    const int d = dx * dx + dy * dy;
    const int r = side * side;
    if (d >= r) return 0u;
    const uint32_t v = static_cast<uint32_t>(255 * (r - d) / r);
    return ((v * ((tint >> 16) & 0xFF) / 255) << 16) | ((v * ((tint >> 8) & 0xFF) / 255) << 8) |
           (v * (tint & 0xFF) / 255);
  });
}

Rows Checker(uint32_t a, uint32_t b, int cell) {
  return Pattern(256, 256, [a, b, cell](int x, int y) { return ((x / cell + y / cell) % 2) ? a : b; });
}

}  // namespace

Bytes WriteBmpRows(const Rows& rows) { return WriteBmp(BmpFromRows(40, 24, 0, rows)); }

void WriteEffectPictures(const CTempGameFolder& folder) {
  // Eight frames of one bubble, bright and half as bright in turn.
  const Rows dot = Dot(16, 0x80C0FF);
  const Rows bubbles = Pattern(128, 16, [&dot](int x, int y) {
    const uint32_t p = dot[size_t(y)][size_t(x % 16)];
    return (x / 16) % 2 ? (p >> 1) & 0x7F7F7Fu : p;
  });
  const Rows noise = Pattern(1024, 64, [](int x, int) { return NoiseTileGrey(x / 64) * 0x010101u; });
  folder.WriteFile("general/effect.dat",
                   BuildPackArchive(kPackFormatV5, "effect.dat",
                                    {{"snow.bmp", WriteBmpRows(Dot(16, 0xFFFFFF))},
                                     {"bubble.bmp", WriteBmpRows(bubbles)},
                                     {"light_blue.bmp", WriteBmpRows(Dot(32, 0x60A0FF))},
                                     {"noise.bmp", WriteBmpRows(noise)},
                                     {Utf8ToSjis("地面.bmp"), WriteBmpRows(Checker(0x30A030, 0x806020, 32))},
                                     {Utf8ToSjis("雲海.bmp"), WriteBmpRows(Checker(0xF0F0FF, 0x4060C0, 16))},
                                     {Utf8ToSjis("星空.bmp"), WriteBmpRows(Checker(0x101040, 0xFFFF80, 8))}}));
}

}  // namespace kvq::test
