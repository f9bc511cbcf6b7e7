/*
 * Encodes pictures and samples with FFmpeg and muxes them into one file. Open comes first and
 * decides which streams exist; WriteFrame and WriteSamples then fill the shared frame and pass it
 * to Encode, which sends the finished packets to the muxer; Finish flushes the encoders and writes
 * the trailer. CCodec holds what FFmpeg allocates and releases it wherever the work stopped. Time
 * stamps are counted here from the frames and samples written.
 */
#include "tools/movie_fixture/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace kvq {

// The pointers start as null and the FFmpeg free functions accept null, so the destructor also
// works after an Open that failed halfway.
struct CMovieWriter::CCodec {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool headerWritten = false;
  int64_t nextFrame = 0;
  int64_t nextSample = 0;

  ~CCodec() {
    // A trailer may follow only a written header and needs the output still open, so it comes
    // before avio_closep. Finish clears the flag, so the trailer is not written twice.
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
    // Such containers, Matroska among them, keep the codec headers in the file header instead of
    // the packets. The encoder must know this before it is opened.
    if (context != nullptr && (format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    return context;
  }

  bool OpenVideo(const MovieStreams& streams) {
    video = AddStream(AV_CODEC_ID_FFV1, videoStream);
    if (video == nullptr) return false;
    video->width = streams.width;
    video->height = streams.height;
    // This format is a 32-bit word in native byte order with an unused top byte, so 0x00RRGGBB
    // pixels can be copied as they are.
    video->pix_fmt = AV_PIX_FMT_0RGB32;
    // One tick is one frame, so a frame's number serves as its time stamp.
    video->time_base = AVRational{1, streams.framesPerSecond};
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = AVRational{streams.framesPerSecond, 1};
    // The parameters are copied after the encoder is opened, because opening can fill in extra
    // data that the container header needs.
    return avcodec_open2(video, video->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
  }

  bool OpenAudio(const MovieStreams& streams) {
    audio = AddStream(AV_CODEC_ID_PCM_S16LE, audioStream);
    if (audio == nullptr) return false;
    audio->sample_fmt = AV_SAMPLE_FMT_S16;
    audio->sample_rate = streams.audioRate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->time_base = AVRational{1, streams.audioRate};
    audioStream->time_base = audio->time_base;
    return avcodec_open2(audio, audio->codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
  }

  bool Drain(AVCodecContext* codec, AVStream* stream) {
    int received;
    while ((received = avcodec_receive_packet(codec, packet)) == 0) {
      // Writing the header may change a stream's time base, so the stamps are converted. With
      // Matroska's milliseconds, frame 3 at 10 fps goes from 3 to 300.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so the next turn can
      // use it again.
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    // EAGAIN means that the encoder wants more input and EOF that it is flushed; both are normal
    // ends.
    return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
  }

  // A null input starts the flush, after which the encoder takes no more frames.
  bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
    return avcodec_send_frame(codec, input) >= 0 && Drain(codec, stream);
  }
};

CMovieWriter::CMovieWriter() : m_codec(std::make_unique<CCodec>()) {}

// Defined here because std::unique_ptr needs the complete CCodec to delete it.
CMovieWriter::~CMovieWriter() = default;

bool CMovieWriter::Open(const std::string& path, const MovieStreams& streams, std::string& error) {
  CCodec& c = *m_codec;
  if (c.frame == nullptr || c.packet == nullptr ||
      avformat_alloc_output_context2(&c.format, nullptr, streams.container.c_str(), nullptr) < 0) {
    error = "no muxer for " + streams.container;
    return false;
  }
  const bool video = streams.width > 0 && streams.height > 0;
  // The streams must be in place before the header is written below, as it describes them.
  if ((video && !c.OpenVideo(streams)) || (streams.audioRate > 0 && !c.OpenAudio(streams))) {
    error = "the encoders cannot be opened";
    return false;
  }
  if (avio_open(&c.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + path;
    return false;
  }
  if (avformat_write_header(c.format, nullptr) < 0) {
    error = "cannot write the header";
    return false;
  }
  c.headerWritten = true;
  return true;
}

bool CMovieWriter::WriteFrame(std::span<const uint32_t> pixels) {
  CCodec& c = *m_codec;
  if (c.video == nullptr || pixels.size() != size_t(c.video->width) * size_t(c.video->height)) return false;
  // This drops the last buffer and resets the fields, so format and size are set anew each time. A
  // fresh buffer also leaves alone any earlier one the encoder still holds.
  av_frame_unref(c.frame);
  c.frame->format = c.video->pix_fmt;
  c.frame->width = c.video->width;
  c.frame->height = c.video->height;
  if (av_frame_get_buffer(c.frame, 0) < 0) return false;
  const auto rowBytes = size_t(c.video->width) * sizeof(uint32_t);
  for (int y = 0; y < c.video->height; ++y) {
    // FFmpeg may pad its rows, so linesize can exceed the 256 bytes of a 64-pixel row; the rows
    // are copied one by one.
    std::memcpy(c.frame->data[0] + static_cast<ptrdiff_t>(y) * c.frame->linesize[0],
                pixels.data() + size_t(y) * size_t(c.video->width), rowBytes);
  }
  c.frame->pts = c.nextFrame++;
  return c.Encode(c.video, c.videoStream, c.frame);
}

bool CMovieWriter::WriteSamples(std::span<const int16_t> samples) {
  CCodec& c = *m_codec;
  if (c.audio == nullptr) return false;
  constexpr size_t kChunk = 1024;
  for (size_t at = 0; at < samples.size(); at += kChunk) {
    av_frame_unref(c.frame);
    c.frame->format = AV_SAMPLE_FMT_S16;
    c.frame->sample_rate = c.audio->sample_rate;
    // The last chunk may be shorter: 88200 samples make 86 chunks of 1024 and one of 136. An empty
    // span writes nothing and succeeds.
    c.frame->nb_samples = static_cast<int>(std::min(kChunk, samples.size() - at));
    if (av_channel_layout_copy(&c.frame->ch_layout, &c.audio->ch_layout) < 0 ||
        av_frame_get_buffer(c.frame, 0) < 0) {
      return false;
    }
    std::memcpy(c.frame->data[0], samples.data() + at, size_t(c.frame->nb_samples) * sizeof(int16_t));
    // The count runs on across calls, so a later call continues the sound where the last one
    // ended.
    c.frame->pts = c.nextSample;
    c.nextSample += c.frame->nb_samples;
    if (!c.Encode(c.audio, c.audioStream, c.frame)) return false;
  }
  return true;
}

bool CMovieWriter::Finish() {
  CCodec& c = *m_codec;
  // Encoders can hold packets back, so both are flushed before the trailer closes the file.
  if (c.video != nullptr && !c.Encode(c.video, c.videoStream, nullptr)) return false;
  if (c.audio != nullptr && !c.Encode(c.audio, c.audioStream, nullptr)) return false;
  // Cleared before the attempt, so a trailer that fails here is not tried again by the destructor.
  c.headerWritten = false;
  return av_write_trailer(c.format) == 0;
}

}  // namespace kvq
