#pragma once

#include "foundation/file_stream.h"
#include "sound/sound_decoder.h"

namespace kvq {

// RIFF WAVE files. Only the RIFF structure is checked here; the format
// record is passed on as the file gives it. Chunk sizes come from the file
// and are never trusted: the format chunk is read only as far as the record
// goes, the data is cut to the bytes present, and chunk skips are checked
// against the file's end in 64 bits.
class CWaveDecoder : public CSoundDecoder {
 public:
  int Open(const CFilePath& path) override;
  bool Rewind() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(uint64_t offset) override;

 private:
  bool ReadBytes(void* destination, uint32_t count);
  bool ReadUint32(uint32_t& value);
  // Moves past a chunk's body and pad byte; false when that runs past the end.
  bool SkipChunk(uint32_t size);
  void ReadFormatChunk(uint32_t size);

  CFileStream m_stream;
  uint64_t m_cursor = 0;  // where the stream stands, in bytes from the file's start
  uint64_t m_dataStart = 0;
  WAVEFORMATEX m_fileFormat;
};

}  // namespace kvq
