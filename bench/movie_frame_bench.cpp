// One frame of an 800 x 600 movie (FFV1, one colour per frame, written at
// start by tools/movie_fixture), frame after frame:
//   BM_Kvq_MovieFrame  the movie player: decode, convert into the frame
//                      picture and draw it into an 800 x 600 back picture
//   BM_Ref_MovieFrame  FFmpeg alone: decode and sws_scale the same frame to
//                      BGRA (no drawing)
// Both go back to the first frame at the end of the clip.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/file_path.h"
#include "graphics/image32.h"
#include "sound/movie_player.h"
#include "tools/fixtures/temp_game_folder.h"
#include "tools/movie_fixture/movie_fixture.h"

namespace kvq {
namespace {

constexpr int kGeneralKind = 2;
constexpr int32_t kFrames = 50;
constexpr int64_t kFrameMs = 100;

MovieClip BenchClip() {
  MovieClip clip;
  clip.width = 800;
  clip.height = 600;
  clip.frames = kFrames;
  clip.audio = false;
  return clip;
}

void BM_Kvq_MovieFrame(benchmark::State& state) {
  CTempGameFolder folder;
  std::string error;
  if (!WriteMovieFixture(folder.GetPath() + "clip.avi", BenchClip(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CMoviePlayer movie(kGeneralKind);
  movie.SetUseAudio(false);
  movie.Open(CFilePath("clip.avi"));
  movie.Play();
  CImage32 back;
  back.CreateFilled(800, 600, 0xFF000000u);
  int64_t frame = 0;
  for (auto _ : state) {
    // The clock is put on each frame in turn.
    movie.Seek(frame * kFrameMs + kFrameMs / 2);
    movie.UpdateFrame();
    movie.DrawToDC(back, 0, 0, -1, -1, nullptr);
    benchmark::DoNotOptimize(back.GetPixels());
    frame = (frame + 1) % kFrames;
  }
}
BENCHMARK(BM_Kvq_MovieFrame)->Unit(benchmark::kMicrosecond);

// FFmpeg's decoder of the clip's video stream and a scaler to BGRA.
struct CReference {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> pixels = std::vector<uint8_t>(800 * 600 * 4);

  ~CReference() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Open(const std::string& path) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    return codec != nullptr && avcodec_parameters_to_context(codec, format->streams[0]->codecpar) >= 0 &&
           avcodec_open2(codec, decoder, nullptr) >= 0;
  }

  // Decodes the next frame (from the start again after the last) and converts it.
  void NextFrame() {
    while (avcodec_receive_frame(codec, frame) != 0) {
      if (av_read_frame(format, packet) < 0) {
        av_seek_frame(format, 0, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        continue;
      }
      avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {800 * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  }
};

void BM_Ref_MovieFrame(benchmark::State& state) {
  CTempGameFolder folder;
  std::string error;
  CReference reference;
  if (!WriteMovieFixture(folder.GetPath() + "clip.avi", BenchClip(), error) ||
      !reference.Open(folder.GetPath() + "clip.avi")) {
    state.SkipWithError("the clip cannot be written or opened");
    return;
  }
  for (auto _ : state) {
    reference.NextFrame();
    benchmark::DoNotOptimize(reference.pixels.data());
  }
}
BENCHMARK(BM_Ref_MovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvq
