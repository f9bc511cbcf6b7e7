#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/file_path.h"
#include "platform/sound_mixer.h"

// The one place that speaks to FFmpeg: local media files opened through our
// own reader (never a protocol, never a nested file), their first audio stream
// decoded to PCM and their first video stream decoded to 32-bit pictures.
namespace kvq {

class CImage32;

// Sets FFmpeg up once for the program: its largest single allocation bounded
// (a hostile header must not ask for gigabytes) and its log quiet. True when
// FFmpeg answers; every opener below calls it first.
bool InitialiseMediaLibrary();
// The version of the media library's demuxer that the program runs with, as "libavformat 59.27.100".
std::string GetMediaLibraryVersion();

// The largest single allocation FFmpeg may make.
inline constexpr size_t kMediaAllocationLimit = size_t{64} << 20;
// Videos wider or higher than this are refused.
inline constexpr int32_t kMediaMaxSide = 4096;

// Open results of both tracks.
inline constexpr int kMediaOpenFailed = 600;
inline constexpr int kMediaNoStream = 601;
inline constexpr int kMediaNoDecoder = 602;
inline constexpr int kMediaNoMemory = 603;
inline constexpr int kMediaFormatRefused = 604;

// The containers a file may be: one of the movie containers (AVI, Matroska,
// QuickTime, MPEG program and transport streams, Ogg, ASF), or AVI alone.
enum class MediaContainers { kMovies, kAviOnly };

// The PCM the audio is converted to: a movie's sound as the sound device plays
// it (16 bits, one or two channels, more mixed down to two; a rate the device
// refuses refuses the stream), or the stream's own channels and rate with
// 8-bit samples for streams coded with fewer than 12 bits, as the AVI sound
// files expect (a format the device cannot play fails in its buffer).
enum class MediaPcm { kMovieSound, kStreamFormat };

class CMediaInput;

// The first audio stream of a file as interleaved PCM at the stream's own rate.
class CMediaAudioTrack {
 public:
  CMediaAudioTrack();
  CMediaAudioTrack(const CMediaAudioTrack&) = delete;
  CMediaAudioTrack& operator=(const CMediaAudioTrack&) = delete;
  ~CMediaAudioTrack();

  // 0 or a kMedia result.
  int Open(const CFilePath& path, MediaContainers containers, MediaPcm pcm);
  const WAVEFORMATEX& GetFormat() const { return m_format; }
  // The stream's stated length in milliseconds (an estimate; 0 when unknown).
  int64_t GetStatedLengthMs() const { return m_statedLengthMs; }
  // Decoded bytes, fewer than asked only at the end of the stream.
  size_t Read(uint8_t* out, size_t count);
  // Back to the first sample; false when the file cannot go back.
  bool Restart();

 private:
  struct CDecoder;
  std::unique_ptr<CDecoder> m_decoder;
  WAVEFORMATEX m_format;
  int64_t m_statedLengthMs = 0;
};

// The first video stream of a file, decoded forward frame by frame and
// converted to 32-bit pixels (alpha 255) on request.
class CMediaVideoTrack {
 public:
  CMediaVideoTrack();
  CMediaVideoTrack(const CMediaVideoTrack&) = delete;
  CMediaVideoTrack& operator=(const CMediaVideoTrack&) = delete;
  ~CMediaVideoTrack();

  int Open(const CFilePath& path, MediaContainers containers);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // Frames per second (positive).
  double GetFrameRate() const { return m_frameRate; }
  // The number of frames (at least 1).
  int64_t GetFrameCount() const { return m_frameCount; }
  // Decodes up to the frame of the index (from the start again for an
  // earlier one) and converts it into the picture, which must be of the
  // video's size. The index of the frame now in the picture (the last one
  // when the stream ends earlier), or -1 when decoding failed.
  int64_t DecodeFrame(int64_t index, CImage32& picture);

 private:
  struct CDecoder;
  std::unique_ptr<CDecoder> m_decoder;
  int32_t m_width = 0;
  int32_t m_height = 0;
  double m_frameRate = 0;
  int64_t m_frameCount = 0;
};

}  // namespace kvq
