// The one file of the sound objects that speaks to FFmpeg.
#include "sound/avi_audio_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system_path.h"

namespace kvq {
namespace {

constexpr int kOpenFailed = 600;
constexpr int kNoAudioStream = 601;
constexpr int kNoDecoder = 602;
constexpr int kNoMemory = 603;
constexpr int kFormatRefused = 604;

}  // namespace

struct CAviAudioDecoder::CStream {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int index = -1;
  AVSampleFormat outputFormat = AV_SAMPLE_FMT_S16;
  int channels = 0;
  int bytesPerFrame = 0;
  bool ended = false;  // the decoder has given its last frame
  std::vector<uint8_t> pending;  // converted bytes not yet delivered
  size_t pendingAt = 0;

  ~CStream() {
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Converts the frame just decoded and keeps its bytes.
  bool Convert() {
    const int most = swr_get_out_samples(resampler, frame->nb_samples);
    if (most <= 0) return true;
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(pendingAt));
    pendingAt = 0;
    const size_t kept = pending.size();
    pending.resize(kept + static_cast<size_t>(most) * bytesPerFrame);
    uint8_t* out = pending.data() + kept;
    const int made = swr_convert(resampler, &out, most, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    pending.resize(kept + static_cast<size_t>(std::max(made, 0)) * bytesPerFrame);
    return made >= 0;
  }

  // Decodes until some bytes are pending or the stream has ended.
  void DecodeMore() {
    while (!ended && pendingAt == pending.size()) {
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) {
        if (!Convert()) ended = true;
        continue;
      }
      if (received == AVERROR_EOF) {
        ended = true;
        break;
      }
      if (received != AVERROR(EAGAIN)) {
        ended = true;
        break;
      }
      // The decoder wants the next packet of our stream (or the end).
      int read;
      while ((read = av_read_frame(format, packet)) == 0 && packet->stream_index != index) av_packet_unref(packet);
      if (read < 0) {
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      const int sent = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      // A damaged packet is skipped; anything else ends the stream.
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) ended = true;
    }
  }

  bool Restart() {
    if (av_seek_frame(format, index, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format, index, INT64_MIN, 0, 0, 0) < 0) {
      return false;
    }
    avcodec_flush_buffers(codec);
    swr_init(resampler);
    pending.clear();
    pendingAt = 0;
    ended = false;
    return true;
  }
};

CAviAudioDecoder::CAviAudioDecoder() = default;

CAviAudioDecoder::~CAviAudioDecoder() = default;

int CAviAudioDecoder::Open(const CFilePath& path) {
  m_path = path;
  m_stream = std::make_unique<CStream>();
  CStream& s = *m_stream;
  const std::optional<std::string> file = ResolveSystemPath(path.GetFullPath());
  if (!file || avformat_open_input(&s.format, file->c_str(), av_find_input_format("avi"), nullptr) != 0 ||
      avformat_find_stream_info(s.format, nullptr) < 0) {
    m_stream.reset();
    return kOpenFailed;
  }
  for (unsigned i = 0; i < s.format->nb_streams && s.index < 0; ++i) {
    if (s.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) s.index = static_cast<int>(i);
  }
  if (s.index < 0) {
    m_stream.reset();
    return kNoAudioStream;
  }
  AVStream* stream = s.format->streams[s.index];
  const AVCodecParameters* parameters = stream->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) {
    m_stream.reset();
    return kNoDecoder;
  }
  s.codec = avcodec_alloc_context3(codec);
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (s.codec == nullptr || s.packet == nullptr || s.frame == nullptr) {
    m_stream.reset();
    return kNoMemory;
  }
  if (avcodec_parameters_to_context(s.codec, parameters) < 0 || avcodec_open2(s.codec, codec, nullptr) < 0 ||
      s.codec->ch_layout.nb_channels < 1 || s.codec->sample_rate < static_cast<int>(DSBFREQUENCY_MIN) ||
      s.codec->sample_rate > static_cast<int>(DSBFREQUENCY_MAX)) {
    m_stream.reset();
    return kFormatRefused;
  }
  // More than two channels are mixed down to two.
  s.channels = std::min(s.codec->ch_layout.nb_channels, 2);
  const int bits = parameters->bits_per_coded_sample > 0 && parameters->bits_per_coded_sample < 12 ? 8 : 16;
  s.outputFormat = bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
  s.bytesPerFrame = s.channels * bits / 8;
  AVChannelLayout outputLayout;
  av_channel_layout_default(&outputLayout, s.channels);
  if (swr_alloc_set_opts2(&s.resampler, &outputLayout, s.outputFormat, s.codec->sample_rate, &s.codec->ch_layout,
                          s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(s.resampler) < 0) {
    m_stream.reset();
    return kFormatRefused;
  }
  const WAVEFORMATEX format =
      MakePcmFormat(static_cast<WORD>(s.channels), static_cast<DWORD>(s.codec->sample_rate), static_cast<WORD>(bits));
  // The stated duration of a stream is only an estimate: the frames are counted once.
  int64_t frames = 0;
  while (true) {
    s.DecodeMore();
    if (s.pendingAt == s.pending.size()) break;
    frames += static_cast<int64_t>(s.pending.size() - s.pendingAt) / s.bytesPerFrame;
    s.pendingAt = s.pending.size();
  }
  SetFormat(format, static_cast<uint64_t>(std::max<int64_t>(frames, 0)) * s.bytesPerFrame);
  if (!Rewind()) {
    m_stream.reset();
    return kOpenFailed;
  }
  return 0;
}

bool CAviAudioDecoder::Rewind() {
  if (!m_stream || !m_stream->Restart()) return false;
  m_position = 0;
  return true;
}

uint32_t CAviAudioDecoder::Read(void* buffer, uint32_t count) {
  if (!m_stream) return 0;
  CStream& s = *m_stream;
  auto* out = static_cast<uint8_t*>(buffer);
  const uint64_t left = GetTotalBytes() - std::min(m_position, GetTotalBytes());
  const auto wanted = static_cast<uint32_t>(std::min<uint64_t>(count, left));
  uint32_t delivered = 0;
  while (delivered < wanted) {
    s.DecodeMore();
    const size_t available = s.pending.size() - s.pendingAt;
    if (available == 0) {
      // The stream ended before its stated length: the rest is silence.
      std::memset(out + delivered, GetSilenceByte(), wanted - delivered);
      delivered = wanted;
      break;
    }
    const auto n = static_cast<uint32_t>(std::min<size_t>(available, wanted - delivered));
    std::memcpy(out + delivered, s.pending.data() + s.pendingAt, n);
    s.pendingAt += n;
    delivered += n;
  }
  m_position += delivered;
  return delivered;
}

void CAviAudioDecoder::Seek(uint64_t offset) {
  if (!m_stream || GetBlockAlign() == 0) return;
  // Decoding again from the start is exact whatever the codec's frames are.
  const uint64_t target = std::min(offset, GetTotalBytes()) / GetBlockAlign() * GetBlockAlign();
  if (!Rewind()) return;
  std::vector<uint8_t> skipped(64 * 1024);
  while (m_position < target) {
    Read(skipped.data(), static_cast<uint32_t>(std::min<uint64_t>(skipped.size(), target - m_position)));
  }
}

}  // namespace kvq
