/*
 * Turns a TgaFixture into file bytes and packs pixels into run-length packets, which a caller puts
 * in pixelData before writing. Header fields go out as given and are not compared with the data,
 * so a fixture may contradict itself.
 */
#include "tests/support/tga_writer.h"

#include <algorithm>
#include <cstring>

namespace kvq::test {

Bytes WriteTga(const TgaFixture& fixture) {
  Bytes b;
  AppendU8(b, uint32_t(fixture.id.size()));
  AppendU8(b, fixture.colorMapType);
  AppendU8(b, fixture.type);
  AppendU16(b, fixture.mapFirst);
  AppendU16(b, fixture.mapLength);
  AppendU8(b, fixture.mapBits);
  AppendU16(b, 0);  // origin
  AppendU16(b, 0);
  AppendU16(b, fixture.width);
  AppendU16(b, fixture.height);
  AppendU8(b, fixture.depth);
  AppendU8(b, fixture.descriptor);
  AppendText(b, fixture.id);
  AppendBytes(b, fixture.colorMap);
  AppendBytes(b, fixture.pixelData);
  return b;
}

Bytes EncodeTgaRunLength(const Bytes& pixels, size_t bytesPerPixel) {
  const size_t count = pixels.size() / bytesPerPixel;
  auto same = [&](size_t a, size_t b) {
    return std::memcmp(&pixels[a * bytesPerPixel], &pixels[b * bytesPerPixel], bytesPerPixel) == 0;
  };
  Bytes out;
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The high bit marks a run and the low seven hold its length less one: 5 equal pixels give
      // 0x84.
      AppendU8(out, 0x80 | uint32_t(run - 1));
      out.insert(out.end(), pixels.begin() + i * bytesPerPixel, pixels.begin() + (i + 1) * bytesPerPixel);
      i += run;
      continue;
    }
    // Pixel i has no equal neighbour after it here. The raw packet stops before a pixel that
    // starts a pair: A B C C gives 2 raw, then a run of 2.
    size_t raw = 1;
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
    AppendU8(out, uint32_t(raw - 1));
    out.insert(out.end(), pixels.begin() + i * bytesPerPixel, pixels.begin() + (i + raw) * bytesPerPixel);
    i += raw;
  }
  return out;
}

}  // namespace kvq::test
