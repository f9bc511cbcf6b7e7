// BMP pictures from outside: the decoder and the size probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "graphics/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::DecodePictureFile(kvq::ByteSpan(data, size), kvq::DecodeBmp, kvq::DecodeBmpSize);
  return 0;
}
