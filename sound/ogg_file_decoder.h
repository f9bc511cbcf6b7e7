#pragma once

// The library's own stdio callback tables are not used.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "foundation/file_stream.h"
#include "sound/sound_decoder.h"

namespace kvq {

// Ogg Vorbis through libvorbisfile, decoded to 16-bit little-endian PCM.
// The stream's channels and rate go into the format record as they are; a
// format the platform cannot play fails in the buffer. Holes in the data are
// stepped over.
class COggFileDecoder : public CSoundDecoder {
 public:
  ~COggFileDecoder() override;

  bool Rewind() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(uint64_t offset) override;

 protected:
  // Reads the stream's description once libvorbis holds it.
  void SetUpFormat();
  void Clear();

  OggVorbis_File m_file{};
  bool m_open = false;
};

// The decoder of "ogg" files, read from the data archives through the
// engine's own stream.
class COggStreamDecoder : public COggFileDecoder {
 public:
  ~COggStreamDecoder() override;
  int Open(const CFilePath& path) override;

 private:
  CFileStream m_stream;
};

}  // namespace kvq
