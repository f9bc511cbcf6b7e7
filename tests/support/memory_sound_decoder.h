#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sound/sound_decoder.h"

namespace kvq {

// A decoder over PCM bytes in memory. From a chosen byte on, reads deliver
// nothing more (as a damaged data file would), with the given read result.
class CMemorySoundDecoder : public CSoundDecoder {
 public:
  CMemorySoundDecoder(const WAVEFORMATEX& format, std::vector<uint8_t> bytes);

  int Open(const CFilePath& path) override;
  bool Rewind() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(uint64_t offset) override;

  void FailFrom(uint64_t offset, int32_t readResult);
  // Called at the start of every Read (on the reading thread).
  void SetReadHook(std::function<void()> hook) { m_readHook = std::move(hook); }
  // Calls of Read so far.
  int GetReadCalls() const { return m_readCalls; }

 private:
  WAVEFORMATEX m_memoryFormat;
  std::vector<uint8_t> m_bytes;
  uint64_t m_failFrom = UINT64_MAX;
  int32_t m_failResult = 0;
  int m_readCalls = 0;
  std::function<void()> m_readHook;
};

}  // namespace kvq
