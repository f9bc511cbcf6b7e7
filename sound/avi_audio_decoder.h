#pragma once

#include <cstdint>
#include <memory>

#include "sound/sound_decoder.h"

namespace kvq {

class CMediaAudioTrack;

// The first audio stream of an AVI file beside the program (never from the
// archives), decoded through the media core to PCM of 8 bits (streams of fewer than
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
  std::unique_ptr<CMediaAudioTrack> m_track;
};

}  // namespace kvq
