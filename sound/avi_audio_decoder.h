#pragma once

#include <cstdint>
#include <memory>

#include "sound/sound_decoder.h"

namespace kvq {

// The first audio stream of an AVI file beside the program (never from the
// archives), decoded through FFmpeg to PCM of 8 bits (streams of fewer than
// 12 bits) or 16 bits, in one or two channels at the stream's own rate.
// The length comes from the stream's duration; decoding that ends earlier
// is padded with silence up to it, so a reader always gets what it was told.
class CAviAudioDecoder : public CSoundDecoder {
 public:
  CAviAudioDecoder();
  ~CAviAudioDecoder() override;

  int Open(const CFilePath& path) override;
  bool Rewind() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(uint64_t offset) override;

 private:
  struct CStream;
  std::unique_ptr<CStream> m_stream;
};

}  // namespace kvq
