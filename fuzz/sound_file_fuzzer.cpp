// Sound files from the archives: the first byte picks the reader (WAV, Ogg Vorbis or a loop
// list), the rest is the file. A sound that opens is decoded to its end, and seeks are tried.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "fuzz/fuzz_support.h"
#include "sound/ogg_file_decoder.h"
#include "sound/sound_loop_list.h"
#include "sound/wave_decoder.h"

namespace {

void Decode(kvq::CSoundDecoder& decoder, const kvq::CFilePath& path) {
  if (decoder.Open(path) != 0) return;
  std::vector<uint8_t> buffer(4096);
  // Bounded: a claimed length is no promise of that many bytes.
  for (int i = 0; i < 256 && decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) != 0; ++i) {
  }
  decoder.Seek(decoder.GetTotalBytes() / 2);
  decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
  decoder.Rewind();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 18)) return 0;
  kvq::fuzz::QuietBoxes();
  const uint8_t* file = data + 1;
  const size_t fileSize = size - 1;
  try {
    switch (data[0] % 3) {
      case 0: {
        kvq::CWaveDecoder decoder;
        Decode(decoder, kvq::fuzz::WriteArchivedFile("se", "a.wav", file, fileSize));
        break;
      }
      case 1: {
        kvq::COggStreamDecoder decoder;
        Decode(decoder, kvq::fuzz::WriteArchivedFile("bgm", "a.ogg", file, fileSize));
        break;
      }
      default: {
        std::string soundPath;
        kvq::CSoundLoopList list;
        kvq::ReadSoundLoopList(std::string(reinterpret_cast<const char*>(file), fileSize), soundPath, list);
        list.FitToSound(4, 1 << 20);
        list.FindLoopPoint(1 << 19);
        break;
      }
    }
  } catch (const kvq::CException&) {
  }
  return 0;
}
