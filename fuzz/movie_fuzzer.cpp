// Movie files from outside, through the media core: the video track opened
// in any of the movie containers and its first frames decoded into a
// picture, then the audio track decoded for a while. Frames are decoded only
// up to 1024 x 1024: a larger video legitimately asks for more than the
// fuzzer's allocation limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "graphics/image32.h"
#include "sound/movie_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kvq::CFilePath path = kvq::fuzz::WriteGameFile("movie.avi", data, size);
  kvq::CMediaVideoTrack video;
  constexpr int32_t kLargestSide = 1024;
  if (video.Open(path, kvq::MediaContainers::kMovies) == 0 && video.GetWidth() <= kLargestSide &&
      video.GetHeight() <= kLargestSide) {
    kvq::CImage32 picture;
    if (picture.Create(video.GetWidth(), video.GetHeight()) == kvq::CImage32::kCreateOk) {
      for (int64_t frame : {0, 3, 1, 8}) video.DecodeFrame(frame, picture);
    }
  }
  kvq::CMediaAudioTrack audio;
  if (audio.Open(path, kvq::MediaContainers::kMovies, kvq::MediaPcm::kMovieSound) == 0) {
    std::vector<uint8_t> samples(16 * 1024);
    for (int i = 0; i < 8 && audio.Read(samples.data(), samples.size()) > 0; ++i) {
    }
    audio.Restart();
  }
  return 0;
}
