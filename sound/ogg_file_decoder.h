#pragma once

// The library's own stdio callback tables are not used.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "foundation/file_stream.h"
#include "sound/sound_decoder.h"

namespace kvq {

// Ogg Vorbis through libvorbisfile, decoded to 16-bit little-endian PCM.
// What the stream claims is checked before it is used: a file whose length
// is unknown, or with more than two channels or a rate the mixer cannot
// play, is refused; holes in the data are stepped over.
class COggFileDecoder : public CSoundDecoder {
 public:
  static constexpr int kUnsupportedStream = 502;

  ~COggFileDecoder() override;

  bool Rewind() override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void Seek(uint64_t offset) override;

 protected:
  // Reads the stream's description once libvorbis holds it: 0 or kUnsupportedStream.
  int SetUpFormat();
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
