#include "sound/avi_audio_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/movie_core.h"

namespace kvq {

CAviAudioDecoder::CAviAudioDecoder() = default;

CAviAudioDecoder::~CAviAudioDecoder() = default;

int CAviAudioDecoder::Open(const CFilePath& path) {
  m_path = path;
  m_track = std::make_unique<CMediaAudioTrack>();
  const int opened = m_track->Open(path, MediaContainers::kAviOnly, MediaPcm::kStreamFormat);
  if (opened != 0) {
    m_track.reset();
    return opened;
  }
  // The stated duration of a stream is only an estimate: the bytes are counted once.
  std::vector<uint8_t> chunk(64 * 1024);
  uint64_t total = 0;
  size_t n;
  while ((n = m_track->Read(chunk.data(), chunk.size())) > 0) total += n;
  const WAVEFORMATEX& format = m_track->GetFormat();
  SetFormat(format, total / format.nBlockAlign * format.nBlockAlign);
  if (!Rewind()) {
    m_track.reset();
    return kMediaOpenFailed;
  }
  return 0;
}

bool CAviAudioDecoder::Rewind() {
  if (!m_track || !m_track->Restart()) return false;
  m_position = 0;
  return true;
}

uint32_t CAviAudioDecoder::Read(void* buffer, uint32_t count) {
  if (!m_track) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  const uint64_t left = GetTotalBytes() - std::min(m_position, GetTotalBytes());
  const auto wanted = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  const auto got = static_cast<uint32_t>(m_track->Read(out, wanted));
  // A stream that ends before its counted length is padded with silence.
  std::memset(out + got, GetSilenceByte(), wanted - got);
  m_position += wanted;
  return wanted;
}

void CAviAudioDecoder::Seek(uint64_t offset) {
  if (!m_track || GetBlockAlign() == 0) return;
  // Decoding again from the start is exact whatever the codec's frames are.
  const uint64_t target = std::min(offset, GetTotalBytes()) / GetBlockAlign() * GetBlockAlign();
  if (!Rewind()) return;
  std::vector<uint8_t> skipped(64 * 1024);
  while (m_position < target) {
    Read(skipped.data(), static_cast<uint32_t>(std::min<uint64_t>(skipped.size(), target - m_position)));
  }
}

}  // namespace kvq
