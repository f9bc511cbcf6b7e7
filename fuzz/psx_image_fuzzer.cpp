// Layered "PSXImage" pictures from outside: the whole file and its layers.
#include <cstddef>
#include <cstdint>

#include "graphics/psx_image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::CPsxImageReader reader;
  if (reader.Parse(kvq::ByteSpan(data, size)) != kvq::CPsxImageReader::kParseOk) return 0;
  for (int i = 0; i < reader.GetLayerCount(); ++i) reader.GetLayer(i);
  return 0;
}
