/*
 * Writes a layered picture file field by field: signature, version, canvas size and layer count,
 * then the layers in order. Values go out as the fixture gives them.
 */
#include "tests/support/psx_image_writer.h"

namespace kvq::test {

Bytes WritePsxImage(const PsxFixture& fixture) {
  Bytes b{'P', 'S', 'X', 'I', 'm', 'a', 'g', 'e'};
  AppendU32(b, fixture.version);
  AppendU32(b, fixture.canvas[0]);
  AppendU32(b, fixture.canvas[1]);
  // A fixture can state a count that differs from the layers that follow, for tests of a wrong
  // header.
  AppendU32(b, fixture.layerCount.value_or(uint32_t(fixture.layers.size())));
  for (const PsxLayerFixture& layer : fixture.layers) {
    AppendU32(b, layer.kind);
    AppendText(b, layer.name);
    AppendU8(b, 0);
    for (int32_t v : layer.rect) AppendU32(b, uint32_t(v));
    b.insert(b.end(), std::begin(layer.reserved), std::end(layer.reserved));
    AppendU8(b, layer.visible);
    AppendU8(b, layer.opacity);
    AppendU32(b, layer.value);
    // Only layers of kind 1 carry a size and pixels.
    if (layer.kind != 1) continue;
    AppendU32(b, layer.width);
    AppendU32(b, layer.height);
    AppendU8(b, layer.hasAlpha);
    for (uint32_t pixel : layer.pixels) AppendU32(b, pixel);
  }
  return b;
}

}  // namespace kvq::test
