/*
 * Serves sound data from a byte vector through the decoder interface, with a failure that can be
 * set to begin at a chosen offset. Open ignores the content behind the path and only resets format
 * and position.
 */
#include "tests/support/memory_sound_decoder.h"

#include <algorithm>
#include <cstring>

namespace kvq {

CMemorySoundDecoder::CMemorySoundDecoder(const WAVEFORMATEX& format, std::vector<uint8_t> bytes)
    : m_memoryFormat(format), m_bytes(std::move(bytes)) {
  Open(CFilePath("memory.wav"));
}

int CMemorySoundDecoder::Open(const CFilePath& path) {
  m_path = path;
  SetFormat(m_memoryFormat, m_bytes.size());
  Rewind();
  return 0;
}

bool CMemorySoundDecoder::Rewind() {
  m_position = 0;
  return true;
}

uint32_t CMemorySoundDecoder::Read(void* buffer, uint32_t count) {
  ++m_readCalls;
  if (m_readHook) m_readHook();
  const uint64_t end = std::min<uint64_t>(m_bytes.size(), m_failFrom);
  // With 100 bytes, failure from 60 and position 50, a Read of 20 delivers 10. The inner min keeps
  // the difference from wrapping when Seek went past the failing offset.
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, end - std::min(end, m_position)));
  if (n > 0) std::memcpy(buffer, m_bytes.data() + m_position, n);
  if (n < count && m_position + n >= m_failFrom) m_lastReadResult = m_failResult;
  m_position += n;
  return n;
}

void CMemorySoundDecoder::Seek(uint64_t offset) { m_position = std::min<uint64_t>(offset, m_bytes.size()); }

void CMemorySoundDecoder::FailFrom(uint64_t offset, int32_t readResult) {
  m_failFrom = offset;
  m_failResult = readResult;
}

}  // namespace kvq
