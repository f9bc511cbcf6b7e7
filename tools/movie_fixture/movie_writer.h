#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kvq {

// What a written movie holds: a video stream coded losslessly (FFV1) when width and height are
// not 0, and a mono 16-bit PCM stream when the sample rate is not 0.
struct MovieStreams {
  std::string container = "avi";  // a muxer name: "avi", "matroska", ...
  int32_t width = 0;
  int32_t height = 0;
  int32_t framesPerSecond = 10;
  int32_t audioRate = 0;
};

// Encodes a movie file with FFmpeg, frame by frame and sample run by sample run.
class CMovieWriter {
 public:
  CMovieWriter();
  ~CMovieWriter();
  CMovieWriter(const CMovieWriter&) = delete;
  CMovieWriter& operator=(const CMovieWriter&) = delete;

  // Makes the file at a file-system path and writes its header; false with the reason in error.
  bool Open(const std::string& path, const MovieStreams& streams, std::string& error);
  // Codes the next video frame: width x height pixels 0x??RRGGBB, row after row.
  bool WriteFrame(std::span<const uint32_t> pixels);
  // Codes samples that follow those written before.
  bool WriteSamples(std::span<const int16_t> samples);
  // Flushes both encoders and writes the file's trailer.
  bool Finish();

 private:
  struct CCodec;
  std::unique_ptr<CCodec> m_codec;
};

}  // namespace kvq
