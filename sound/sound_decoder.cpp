/*
 * Works out the figures decoders share: the playing length from the byte count, and block size and
 * byte rate from channels, bits and sample rate.
 */
#include "sound/sound_decoder.h"

#include <algorithm>
#include <limits>

namespace kvq {

void CSoundDecoder::SetFormat(const WAVEFORMATEX& format, uint64_t totalBytes) {
  m_format = format;
  m_hasFormat = true;
  m_blockAlign = format.nBlockAlign;
  m_avgBytesPerSec = format.nAvgBytesPerSec;
  m_totalBytes = totalBytes;
  // At 176400 bytes per second, 441000 bytes give 2500 ms; a zero rate gives length 0 instead of a
  // division by zero.
  const uint64_t length = m_avgBytesPerSec == 0 ? 0 : totalBytes * 1000 / m_avgBytesPerSec;
  m_length = static_cast<uint32_t>(std::min<uint64_t>(length, std::numeric_limits<uint32_t>::max()));
}

WAVEFORMATEX MakePcmFormat(WORD channels, DWORD rate, WORD bitsPerSample) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = bitsPerSample;
  // Header fields of a damaged file can be anything: multiply unsigned, as the field is.
  format.nBlockAlign = static_cast<WORD>(uint32_t{channels} * bitsPerSample / 8);
  // Stereo 16-bit sound at 44100 Hz has 2 * 16 / 8 = 4 bytes a block and so 176400 a second.
  format.nAvgBytesPerSec = format.nBlockAlign * rate;
  format.cbSize = 0;
  return format;
}

}  // namespace kvq
