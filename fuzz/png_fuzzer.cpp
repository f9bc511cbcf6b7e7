// PNG pictures from outside: the decoder and the size probe. The chunk
// checksums are mended first, so that a mutation reaches the chunk's content
// instead of stopping at its checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/png_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  kvq::test::FixPngChunkCrcs(file);
  kvq::CImage32 image;
  kvq::DecodePng(image, file);
  int32_t width = 0, height = 0;
  kvq::DecodePngSize(file, width, height);
  return 0;
}
