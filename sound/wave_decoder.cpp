#include "sound/wave_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/byte_order.h"

namespace kvq {
namespace {

// The bytes of the format record; a longer chunk's rest is skipped.
constexpr uint32_t kFormatRecordBytes = 18;
// Positions beyond this cannot be given to the stream's seek.
constexpr uint64_t kMaxSeekable = std::numeric_limits<int32_t>::max();

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool CWaveDecoder::ReadBytes(void* destination, uint32_t count) {
  const uint32_t read = m_stream.Read(destination, count);
  m_cursor += read;
  return read == count;
}

bool CWaveDecoder::ReadUint32(uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadBytes(bytes, 4)) return false;
  value = LoadLittleEndian32(bytes);
  return true;
}

bool CWaveDecoder::SkipChunk(uint32_t size) {
  const uint64_t target = m_cursor + size + (size & 1);
  if (target > m_stream.GetSize() || target > kMaxSeekable) return false;
  if (m_stream.Seek(static_cast<int32_t>(target), SEEK_SET) != 0) return false;
  m_cursor = target;
  return true;
}

void CWaveDecoder::ReadFormatChunk(uint32_t size) {
  uint8_t record[kFormatRecordBytes] = {};
  const uint32_t kept = std::min(size, kFormatRecordBytes);
  // A chunk cut by the file's end leaves the rest of the record 0; the next
  // chunk header then cannot be read.
  ReadBytes(record, kept);
  // The rest of a long chunk and the pad byte of an odd one; a chunk that
  // claims more than the file holds ends at the file's end.
  const uint32_t rest = size - kept;
  if (!SkipChunk(rest)) {
    const uint64_t end = std::min<uint64_t>(m_stream.GetSize(), kMaxSeekable);
    m_stream.Seek(static_cast<int32_t>(end), SEEK_SET);
    m_cursor = end;
  }
  m_fileFormat.wFormatTag = Le16(record);
  m_fileFormat.nChannels = Le16(record + 2);
  m_fileFormat.nSamplesPerSec = LoadLittleEndian32(record + 4);
  m_fileFormat.nAvgBytesPerSec = LoadLittleEndian32(record + 8);
  m_fileFormat.nBlockAlign = Le16(record + 12);
  m_fileFormat.wBitsPerSample = Le16(record + 14);
  m_fileFormat.cbSize = size <= 17 ? 0 : Le16(record + 16);
}

int CWaveDecoder::Open(const CFilePath& path) {
  m_path = path;
  m_cursor = 0;
  if (m_stream.Open(path, "rb", false) != 0) return 200;
  char id[4];
  if (!ReadBytes(id, 4)) return 201;
  if (std::memcmp(id, "RIFF", 4) != 0) return 202;
  uint32_t riffSize;
  if (!ReadUint32(riffSize)) return 203;
  if (!ReadBytes(id, 4)) return 204;
  if (std::memcmp(id, "WAVE", 4) != 0) return 205;

  uint32_t size = 0;
  for (;;) {
    if (!ReadBytes(id, 4)) return 206;
    if (!ReadUint32(size)) return 207;
    if (std::memcmp(id, "fmt ", 4) == 0) break;
    if (!SkipChunk(size)) return 206;
  }
  ReadFormatChunk(size);
  for (;;) {
    if (!ReadBytes(id, 4)) return 208;
    if (!ReadUint32(size)) return 209;
    if (std::memcmp(id, "data", 4) == 0) break;
    if (!SkipChunk(size)) return 208;
  }
  if (m_cursor > kMaxSeekable) return 208;
  m_dataStart = m_cursor;
  // The record goes to the buffers as the file gives it: a format the
  // platform cannot play fails there.
  const uint64_t present = m_stream.GetSize() - std::min<uint64_t>(m_dataStart, m_stream.GetSize());
  SetFormat(m_fileFormat, std::min<uint64_t>(size, present));
  Rewind();
  return 0;
}

bool CWaveDecoder::Rewind() {
  m_stream.Seek(static_cast<int32_t>(m_dataStart), SEEK_SET);
  m_position = 0;
  return true;
}

uint32_t CWaveDecoder::Read(void* buffer, uint32_t count) {
  // Never past the samples into the chunks that follow them.
  const uint64_t left = GetTotalBytes() - std::min(m_position, GetTotalBytes());
  const auto wanted = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  const uint32_t read = wanted == 0 ? 0 : m_stream.Read(buffer, wanted);
  m_position += read;
  return read;
}

void CWaveDecoder::Seek(uint64_t offset) {
  offset = std::min(offset, GetTotalBytes());
  m_stream.Seek(static_cast<int32_t>(m_dataStart + offset), SEEK_SET);
  m_position = offset;
}

}  // namespace kvq
