// TGA pictures from outside: the decoder and the size probe.
#include <cstddef>
#include <cstdint>

#include "graphics/tga_reader.h"
#include "graphics/image32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kvq::ByteSpan file(data, size);
  kvq::CImage32 image;
  kvq::DecodeTga(image, file);
  int32_t width = 0, height = 0;
  kvq::DecodeTgaSize(file, width, height);
  return 0;
}
