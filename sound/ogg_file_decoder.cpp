#include "sound/ogg_file_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace kvq {
namespace {

size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
  if (size == 0 || count > UINT32_MAX / size) return 0;
  const uint32_t bytes = static_cast<CFileStream*>(source)->Read(destination, static_cast<uint32_t>(size * count));
  return bytes / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  // The stream seeks in 32 bits; an offset beyond them is refused, not cut.
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  return static_cast<CFileStream*>(source)->Seek(static_cast<int32_t>(offset), origin);
}

int CloseCallback(void* source) { return static_cast<CFileStream*>(source)->Close(); }

long TellCallback(void* source) { return static_cast<CFileStream*>(source)->Tell(); }

}  // namespace

COggFileDecoder::~COggFileDecoder() { Clear(); }

void COggFileDecoder::Clear() {
  if (m_open) ov_clear(&m_file);
  m_open = false;
}

void COggFileDecoder::SetUpFormat() {
  // An open stream always has its description; being seekable, it has its length too.
  const vorbis_info* info = ov_info(&m_file, -1);
  const ogg_int64_t samples = std::max<ogg_int64_t>(ov_pcm_total(&m_file, -1), 0);
  // Channels and rate are passed on as the stream gives them: a format the platform cannot play
  // fails in the buffer.
  const WAVEFORMATEX format = MakePcmFormat(static_cast<WORD>(info->channels), static_cast<DWORD>(info->rate), 16);
  SetFormat(format, static_cast<uint64_t>(samples) * format.nBlockAlign);
  Rewind();
}

bool COggFileDecoder::Rewind() {
  if (!m_open || ov_pcm_seek(&m_file, 0) != 0) return false;
  m_position = 0;
  return true;
}

uint32_t COggFileDecoder::Read(void* buffer, uint32_t count) {
  if (!m_open) return 0;
  auto* out = static_cast<char*>(buffer);
  uint32_t delivered = 0;
  // A hole in the stream (a lost page) ends the read like its end or an error:
  // the buffer reports the short read with this result.
  while (delivered < count) {
    const int ask = static_cast<int>(std::min<uint32_t>(count - delivered, INT_MAX));
    const long result = ov_read(&m_file, out + delivered, ask, 0, 2, 1, nullptr);
    if (result <= 0) {
      m_lastReadResult = static_cast<int32_t>(result);
      break;
    }
    delivered += static_cast<uint32_t>(result);
  }
  m_position += delivered;
  return delivered;
}

void COggFileDecoder::Seek(uint64_t offset) {
  if (!m_open || GetBlockAlign() == 0) return;
  const uint64_t sample = std::min(offset, GetTotalBytes()) / GetBlockAlign();
  if (ov_pcm_seek(&m_file, static_cast<ogg_int64_t>(sample)) == 0) m_position = sample * GetBlockAlign();
}

COggStreamDecoder::~COggStreamDecoder() { Clear(); }

int COggStreamDecoder::Open(const CFilePath& path) {
  Clear();
  m_path = path;
  if (m_stream.Open(path, "rb", false) != 0) return 500;
  const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
  if (ov_open_callbacks(&m_stream, &m_file, nullptr, 0, callbacks) != 0) {
    m_stream.Close();
    return 501;
  }
  m_open = true;
  SetUpFormat();
  return 0;
}

}  // namespace kvq
