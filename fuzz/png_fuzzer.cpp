// PNG pictures from outside: the decoder and the size probe. The chunk
// checksums are mended first, so that a mutation reaches the chunk's content
// instead of stopping at its checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "graphics/png_file.h"
#include "tests/support/png_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  kvq::test::FixPngChunkCrcs(file);
  kvq::fuzz::DecodePictureFile(file, kvq::DecodePng, kvq::DecodePngSize);
  return 0;
}
