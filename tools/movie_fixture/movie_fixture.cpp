#include "tools/movie_fixture/movie_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

#include "sound/movie_core.h"

namespace kvq {
namespace {

// The FFV1 encoder asks for one packet buffer of 148 bytes a pixel (71 MB at
// 800 x 600), above the bound that the engine puts on the media library for
// reading movies, which holds for the whole process once a movie was opened.
// Our own clip is encoded under FFmpeg's default bound, and the engine's bound
// is back before anything is read again (readers and writer share the main
// thread).
class CEncoderAllocationBound {
 public:
  CEncoderAllocationBound() { av_max_alloc(INT_MAX); }
  ~CEncoderAllocationBound() { av_max_alloc(kMediaAllocationLimit); }
  CEncoderAllocationBound(const CEncoderAllocationBound&) = delete;
  CEncoderAllocationBound& operator=(const CEncoderAllocationBound&) = delete;
};

struct CWriter {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool headerWritten = false;

  ~CWriter() {
    if (headerWritten) av_write_trailer(format);
    if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  AVCodecContext* AddStream(AVCodecID id, AVStream*& stream) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) return nullptr;
    stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = stream != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context != nullptr && (format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    return context;
  }

  bool OpenVideo(const MovieClip& clip) {
    video = AddStream(AV_CODEC_ID_FFV1, videoStream);
    if (video == nullptr) return false;
    video->width = clip.width;
    video->height = clip.height;
    video->pix_fmt = AV_PIX_FMT_0RGB32;
    video->time_base = AVRational{1, clip.framesPerSecond};
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = AVRational{clip.framesPerSecond, 1};
    return avcodec_open2(video, video->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
  }

  bool OpenAudio(const MovieClip& clip) {
    audio = AddStream(AV_CODEC_ID_PCM_S16LE, audioStream);
    if (audio == nullptr) return false;
    audio->sample_fmt = AV_SAMPLE_FMT_S16;
    audio->sample_rate = clip.audioRate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->time_base = AVRational{1, clip.audioRate};
    audioStream->time_base = audio->time_base;
    return avcodec_open2(audio, audio->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
  }

  bool Drain(AVCodecContext* codec, AVStream* stream) {
    int received;
    while ((received = avcodec_receive_packet(codec, packet)) == 0) {
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
  }

  bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    return avcodec_send_frame(codec, input) >= 0 && Drain(codec, stream);
  }

  bool WriteVideoFrame(int32_t index) {
    av_frame_unref(frame);
    frame->format = video->pix_fmt;
    frame->width = video->width;
    frame->height = video->height;
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    const uint32_t color = MovieFixtureColor(index);
    for (int y = 0; y < frame->height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0]);
      for (int x = 0; x < frame->width; ++x) row[x] = color & 0x00FFFFFFu;
    }
    frame->pts = index;
    return Encode(video, videoStream, frame);
  }

  bool WriteTone(const MovieClip& clip) {
    const auto total = static_cast<int64_t>(std::llround(clip.audioSeconds * clip.audioRate));
    constexpr int kChunk = 1024;
    for (int64_t at = 0; at < total; at += kChunk) {
      av_frame_unref(frame);
      frame->format = AV_SAMPLE_FMT_S16;
      frame->sample_rate = clip.audioRate;
      frame->nb_samples = static_cast<int>(std::min<int64_t>(kChunk, total - at));
      if (av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0) {
        return false;
      }
      auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
      for (int i = 0; i < frame->nb_samples; ++i) {
        const double t = static_cast<double>(at + i) / clip.audioRate;
        samples[i] = static_cast<int16_t>(std::lround(32767.0 * clip.toneLevel *
                                                      std::sin(2.0 * std::numbers::pi * clip.toneHz * t)));
      }
      frame->pts = at;
      if (!Encode(audio, audioStream, frame)) return false;
    }
    return true;
  }
};

}  // namespace

uint32_t MovieFixtureColor(int32_t frame) {
  const auto i = static_cast<uint32_t>(frame);
  const uint32_t r = (i * 53u + 20u) & 0xFFu;
  const uint32_t g = (i * 97u + 200u) & 0xFFu;
  const uint32_t b = (i * 151u + 90u) & 0xFFu;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

bool WriteMovieFixture(const std::string& path, const MovieClip& clip, std::string& error) {
  const CEncoderAllocationBound bound;
  CWriter writer;
  if (writer.frame == nullptr || writer.packet == nullptr ||
      avformat_alloc_output_context2(&writer.format, nullptr, clip.container.c_str(), nullptr) < 0) {
    error = "no muxer for " + clip.container;
    return false;
  }
  if ((clip.video && !writer.OpenVideo(clip)) || (clip.audio && !writer.OpenAudio(clip))) {
    error = "the encoders cannot be opened";
    return false;
  }
  if (avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + path;
    return false;
  }
  if (avformat_write_header(writer.format, nullptr) < 0) {
    error = "cannot write the header";
    return false;
  }
  writer.headerWritten = true;
  bool written = true;
  for (int32_t i = 0; clip.video && written && i < clip.frames; ++i) written = writer.WriteVideoFrame(i);
  if (clip.audio && written) written = writer.WriteTone(clip);
  if (clip.video && written) written = writer.Encode(writer.video, writer.videoStream, nullptr);
  if (clip.audio && written) written = writer.Encode(writer.audio, writer.audioStream, nullptr);
  if (!written) error = "encoding failed";
  return written;
}

int RunMovieFixture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const char* usage =
      "movie_fixture OUT_DIR: writes clip.avi and clip.mkv (64 x 48, 10 fps, 2 s, frame i one colour, "
      "a 440 Hz tone), video_only.avi, audio_only.avi and clip.mpg (an AVI under another extension)\n";
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << usage;
    return 0;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    err << usage;
    return 2;
  }
  MovieClip avi, mkv, videoOnly, audioOnly;
  mkv.container = "matroska";
  videoOnly.audio = false;
  audioOnly.video = false;
  const struct {
    const char* name;
    const MovieClip& clip;
  } files[] = {{"clip.avi", avi}, {"clip.mkv", mkv}, {"video_only.avi", videoOnly}, {"audio_only.avi", audioOnly},
               {"clip.mpg", avi}};
  for (const auto& file : files) {
    std::string error;
    if (!WriteMovieFixture(args[0] + "/" + file.name, file.clip, error)) {
      err << "movie_fixture: " << error << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace kvq
