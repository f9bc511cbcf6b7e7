// TGA pictures from outside: the decoder and the size probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "graphics/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvq::fuzz::DecodePictureFile(kvq::ByteSpan(data, size), kvq::DecodeTga, kvq::DecodeTgaSize);
  return 0;
}
