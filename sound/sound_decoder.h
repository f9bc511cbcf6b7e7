#pragma once

#include <cstdint>

#include "foundation/file_path.h"
#include "platform/sound_mixer.h"

namespace kvq {

// Turns one sound file into PCM samples. Offsets and positions count decoded
// bytes from the start of the samples.
class CSoundDecoder {
 public:
  CSoundDecoder() = default;
  CSoundDecoder(const CSoundDecoder&) = delete;
  CSoundDecoder& operator=(const CSoundDecoder&) = delete;
  virtual ~CSoundDecoder() = default;

  // 0, or the load-error code of the failure.
  virtual int Open(const CFilePath& path) = 0;
  virtual bool Rewind() = 0;
  // Bytes delivered (fewer at the end of the data or on a read error).
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  virtual void Seek(uint64_t offset) = 0;

  // None until Open succeeds.
  const WAVEFORMATEX* GetFormat() const { return m_hasFormat ? &m_format : nullptr; }
  const CFilePath& GetPath() const { return m_path; }
  uint32_t GetLengthMs() const { return m_length; }
  uint64_t GetBlockAlign() const { return m_blockAlign; }
  uint64_t GetAvgBytesPerSec() const { return m_avgBytesPerSec; }
  uint64_t GetTotalBytes() const { return m_totalBytes; }
  uint64_t GetPosition() const { return m_position; }
  int32_t GetLastReadResult() const { return m_lastReadResult; }
  // What pads the data: 0x80 for 8-bit samples, else 0.
  uint8_t GetSilenceByte() const { return m_format.wBitsPerSample == 8 ? 0x80 : 0; }

 protected:
  // Takes the format record the buffers will get and the size of the samples.
  void SetFormat(const WAVEFORMATEX& format, uint64_t totalBytes);

  int32_t m_lastReadResult = 0;
  CFilePath m_path;
  uint64_t m_position = 0;

 private:
  WAVEFORMATEX m_format;
  bool m_hasFormat = false;
  uint32_t m_length = 0;
  uint64_t m_blockAlign = 0;
  uint64_t m_avgBytesPerSec = 0;
  uint64_t m_totalBytes = 0;
};

// The format with block alignment and bytes per second worked out from the
// channels, bits and rate (files often get them wrong).
WAVEFORMATEX MakePcmFormat(WORD channels, DWORD rate, WORD bitsPerSample);

}  // namespace kvq
