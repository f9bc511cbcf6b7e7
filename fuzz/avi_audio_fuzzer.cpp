// The sound of AVI files beside the program, through FFmpeg: opened, decoded to the end of its
// claimed length (bounded here), sought and rewound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "sound/avi_audio_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  kvq::fuzz::QuietBoxes();
  try {
    kvq::CAviAudioDecoder decoder;
    if (decoder.Open(kvq::fuzz::WriteGameFile("movie/a.avi", data, size)) != 0) return 0;
    std::vector<uint8_t> buffer(4096);
    for (int i = 0; i < 256 && decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) != 0; ++i) {
    }
    decoder.Seek(decoder.GetTotalBytes() / 2);
    decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
    decoder.Rewind();
  } catch (const kvq::CException&) {
  }
  return 0;
}
