// The one file of the engine that speaks to FFmpeg. Names come from the
// game's data, so a file is read only through our own reader: no protocol is
// ever opened, a container that names other files (playlists, concat lists)
// cannot open them, and only the listed containers are probed.
#include "sound/movie_core.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "graphics/image32.h"
#include "platform/file_calls.h"
#include "sound/sound_decoder.h"

namespace kvq {
namespace {

constexpr const char* kMovieContainers = "avi,matroska,mov,mpeg,mpegts,ogg,asf";
constexpr int kReadBufferBytes = 64 * 1024;

// Any attempt of a demuxer to open a further file or address.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Declared ahead because CMediaInput::Open passes them as callbacks, while their bodies need the
// complete class.
int ReadPacket(void* opaque, uint8_t* buffer, int size);
int64_t SeekTo(void* opaque, int64_t offset, int whence);

}  // namespace

bool InitialiseMediaLibrary() {
  static std::once_flag once;
  // These settings hold for the whole process, so they are made once even when several threads
  // open their first track together.
  std::call_once(once, [] {
    av_max_alloc(kMediaAllocationLimit);
    av_log_set_level(AV_LOG_QUIET);
  });
  return avformat_version() != 0 && avcodec_version() != 0;
}

std::string GetMediaLibraryVersion() {
  const unsigned version = avformat_version();
  // The number packs major, minor and micro as 8-bit fields from bit 16 down: 0x010203 reads
  // "1.2.3".
  return "libavformat " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
         std::to_string(version & 0xFF);
}

// One opened file: the stdio file, our reader over it and the demuxer.
class CMediaInput {
 public:
  CMediaInput() = default;
  CMediaInput(const CMediaInput&) = delete;
  CMediaInput& operator=(const CMediaInput&) = delete;
  ~CMediaInput() {
    // The demuxer goes first because it reads through m_io, and the file last because m_io reads
    // from it. The buffer is freed through m_io->buffer, as FFmpeg may have replaced the one given
    // to it, and avio_context_free does not free it. Members still null after a failed Open are
    // accepted.
    avformat_close_input(&m_format);
    if (m_io != nullptr) av_freep(&m_io->buffer);
    avio_context_free(&m_io);
    if (m_file != nullptr) std::fclose(m_file);
  }

  // A false return may leave some members set; the destructor releases them.
  bool Open(const CFilePath& path, MediaContainers containers) {
    if (!InitialiseMediaLibrary()) return false;
    m_file = OpenCFile(path.GetFullPath(), "rb");
    if (m_file == nullptr || !GetOpenFileSize(m_file, m_size)) return false;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadBufferBytes));
    if (buffer == nullptr) return false;
    // The callbacks get this object's address back as their opaque pointer, so the object must not
    // move; copying is deleted. The 0 makes the context read-only.
    m_io = avio_alloc_context(buffer, kReadBufferBytes, 0, this, ReadPacket, nullptr, SeekTo);
    m_format = m_io != nullptr ? avformat_alloc_context() : nullptr;
    if (m_format == nullptr) {
      // Without an m_io nothing owns the buffer yet; with one, the destructor frees it.
      if (m_io == nullptr) av_free(buffer);
      return false;
    }
    m_format->pb = m_io;
    // Tells FFmpeg that pb belongs to us, so closing the demuxer leaves m_io for the destructor.
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->io_open = RefuseNestedOpen;
    const bool aviOnly = containers == MediaContainers::kAviOnly;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", aviOnly ? "avi" : kMovieContainers, 0);
    // Naming the demuxer skips probing, so a file of another container fails to open as AVI
    // whatever its extension says.
    const AVInputFormat* forced = aviOnly ? av_find_input_format("avi") : nullptr;
    // A failed open frees the context.
    const int opened = avformat_open_input(&m_format, nullptr, forced, &options);
    // Options that the open did not use remain in the dictionary, after success as after failure.
    av_dict_free(&options);
    return opened == 0 && avformat_find_stream_info(m_format, nullptr) >= 0;
  }

  // The first stream of the type, or -1.
  int FindStream(AVMediaType type) const {
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
      if (m_format->streams[i]->codecpar->codec_type == type) return static_cast<int>(i);
    }
    return -1;
  }

  // The next packet of the stream: 0, AVERROR_EOF at the end, or another error.
  int ReadPacketOf(int stream, AVPacket* packet) {
    int read;
    // Packets of other streams are dropped. That takes nothing from another track, since each
    // decoder has an input of its own.
    while ((read = av_read_frame(m_format, packet)) == 0) {
      if (packet->stream_index == stream) return 0;
      av_packet_unref(packet);
    }
    // Demuxers report a failed read as the end of the file; our reader knows better.
    if (read == AVERROR_EOF && m_io->error < 0 && m_io->error != AVERROR_EOF) return m_io->error;
    return read;
  }

  bool Rewind(int stream) {
    // Each way is tried when the one before it fails: the stream's time 0, then any point at or
    // before 0, then the first byte of the file for containers that cannot seek by time.
    return av_seek_frame(m_format, stream, 0, AVSEEK_FLAG_BACKWARD) >= 0 ||
           avformat_seek_file(m_format, stream, INT64_MIN, 0, 0, 0) >= 0 ||
           av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD) >= 0;
  }

  AVFormatContext* Format() const { return m_format; }

  int Read(uint8_t* buffer, int size) {
    // FFmpeg expects AVERROR_EOF at the end and not 0 bytes. With 100000 bytes and requests of
    // 65536, the second read gives 34464 and the third the end.
    if (m_offset >= m_size) return AVERROR_EOF;
    const auto n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), m_size - m_offset));
    if (!ReadFileAt(m_file, m_offset, buffer, n)) return AVERROR(EIO);
    m_offset += n;
    return static_cast<int>(n);
  }

  int64_t Seek(int64_t offset, int whence) {
    // A question for the length, which does not move the position. AVSEEK_FORCE is a flag that may
    // be added to any whence, so it is masked out.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return static_cast<int64_t>(m_size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: break;
      case SEEK_CUR: base = static_cast<int64_t>(m_offset); break;
      case SEEK_END: base = static_cast<int64_t>(m_size); break;
      default: return AVERROR(EINVAL);
    }
    // Targets from 0 up to and including the size are accepted, and a refused one leaves the
    // position as it was. In a file of 1000 bytes, SEEK_END with -200 gives 800 and with 1 is
    // refused.
    if (offset < -base || base + offset > static_cast<int64_t>(m_size)) return AVERROR(EINVAL);
    m_offset = static_cast<uint64_t>(base + offset);
    return static_cast<int64_t>(m_offset);
  }

 private:
  FILE* m_file = nullptr;
  uint64_t m_size = 0;
  uint64_t m_offset = 0;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
};

namespace {

int ReadPacket(void* opaque, uint8_t* buffer, int size) { return static_cast<CMediaInput*>(opaque)->Read(buffer, size); }

int64_t SeekTo(void* opaque, int64_t offset, int whence) {
  return static_cast<CMediaInput*>(opaque)->Seek(offset, whence);
}

int64_t MsOf(int64_t duration, AVRational base) {
  // 0 stands for "not known", which lets the video track fall back to the container's duration.
  // Otherwise 450000 ticks of 1/90000 s give 5000 ms.
  if (duration <= 0 || duration == AV_NOPTS_VALUE) return 0;
  return av_rescale_q(duration, base, AVRational{1, 1000});
}

}  // namespace

// The decoder of one stream of an opened input (a member of the tracks' decoders,
// so not in the file's unnamed namespace).
struct CStreamDecoder {
  CMediaInput input;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int index = -1;
  bool ended = false;  // the decoder has given its last frame
  bool failed = false;

  CStreamDecoder() = default;
  CStreamDecoder(const CStreamDecoder&) = delete;
  CStreamDecoder& operator=(const CStreamDecoder&) = delete;
  ~CStreamDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }

  // Returns 0 or a kMedia code. After a failure codec may still be null, so callers check the
  // result before they use it.
  int Open(const CFilePath& path, MediaContainers containers, AVMediaType type) {
    if (!input.Open(path, containers)) return kMediaOpenFailed;
    index = input.FindStream(type);
    if (index < 0) return kMediaNoStream;
    const AVCodecParameters* parameters = Stream()->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr) return kMediaNoDecoder;
    codec = avcodec_alloc_context3(decoder);
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (codec == nullptr || packet == nullptr || frame == nullptr) return kMediaNoMemory;
    codec->max_pixels = int64_t{kMediaMaxSide} * kMediaMaxSide;
    // Decoding stays on the thread that calls Next.
    codec->thread_count = 1;
    if (avcodec_parameters_to_context(codec, parameters) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
      return kMediaFormatRefused;
    }
    return 0;
  }

  AVStream* Stream() const { return input.Format()->streams[index]; }

  // Where the stream's last packet ends, read from the packets (the stated
  // durations of containers are estimates); the caller rewinds.
  int64_t ScanEndMs() {
    int64_t end = 0;
    while (input.ReadPacketOf(index, packet) == 0) {
      // Packets come in decoding order, which need not be time order, so the latest end is kept
      // and not the last one. A packet at 4980 lasting 20 ticks of a millisecond gives 5000.
      const int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (start != AV_NOPTS_VALUE) end = std::max(end, start + std::max<int64_t>(packet->duration, 0));
      av_packet_unref(packet);
    }
    return MsOf(end, Stream()->time_base);
  }

  // The next decoded frame in `frame`; false at the end of the stream or
  // when decoding fails (`failed`). Damaged packets are skipped.
  bool Next() {
    while (!ended) {
      // The decoder is emptied before it is fed: one packet may give several frames or none, and
      // EAGAIN means that it needs another packet.
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) return true;
      if (received != AVERROR(EAGAIN)) {
        failed = received != AVERROR_EOF;
        ended = true;
        break;
      }
      const int read = input.ReadPacketOf(index, packet);
      if (read != 0) {
        // A file that cannot be read any further is a failure; its end is not.
        failed = read != AVERROR_EOF;
        if (failed) ended = true;
        // A null packet starts draining: the loop goes on to collect the frames the decoder still
        // holds, until it answers AVERROR_EOF and sets ended. After a failed read ended is already
        // set and the loop stops.
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      const int sent = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
        failed = true;
        ended = true;
      }
    }
    return false;
  }

  bool Restart() {
    if (!input.Rewind(index)) return false;
    // Drops the frames decoded ahead of the old position and takes the decoder out of draining;
    // without it a stream played to its end would accept no more packets.
    avcodec_flush_buffers(codec);
    ended = false;
    failed = false;
    return true;
  }
};

struct CMediaAudioTrack::CDecoder {
  CStreamDecoder stream;
  SwrContext* resampler = nullptr;
  // One sample for each output channel: 4 for stereo in 16 bits.
  int bytesPerFrame = 0;
  std::vector<uint8_t> pending;  // converted bytes not yet delivered
  // The bytes of pending before this index have been delivered.
  size_t pendingAt = 0;

  ~CDecoder() { swr_free(&resampler); }

  // Converts the frame just decoded and keeps its bytes.
  bool Convert() {
    // An upper bound that counts samples the resampler holds back, so pending is enlarged to it
    // and then cut to what was made: with 4 bytes per frame, room for 1056 samples of which 1024
    // are made leaves 4096 bytes.
    const int most = swr_get_out_samples(resampler, stream.frame->nb_samples);
    if (most <= 0) return true;
    pending.erase(pending.begin(), pending.begin() + static_cast<long>(pendingAt));
    pendingAt = 0;
    const size_t kept = pending.size();
    pending.resize(kept + static_cast<size_t>(most) * bytesPerFrame);
    // Taken after the resize, which may move the vector's storage.
    uint8_t* out = pending.data() + kept;
    const int made = swr_convert(resampler, &out, most, const_cast<const uint8_t**>(stream.frame->extended_data),
                                 stream.frame->nb_samples);
    pending.resize(kept + static_cast<size_t>(std::max(made, 0)) * bytesPerFrame);
    return made >= 0;
  }

  // Decodes until some bytes are pending or the stream has ended.
  void DecodeMore() {
    // Repeats because a frame may convert to no bytes at all. A failed conversion ends the stream,
    // so Read comes up short from there on.
    while (pendingAt == pending.size() && stream.Next()) {
      if (!Convert()) stream.ended = true;
    }
  }
};

CMediaAudioTrack::CMediaAudioTrack() = default;

CMediaAudioTrack::~CMediaAudioTrack() = default;

int CMediaAudioTrack::Open(const CFilePath& path, MediaContainers containers, MediaPcm pcm) {
  m_decoder = std::make_unique<CDecoder>();
  CDecoder& d = *m_decoder;
  const int opened = d.stream.Open(path, containers, AVMEDIA_TYPE_AUDIO);
  AVCodecContext* codec = d.stream.codec;
  const bool movie = pcm == MediaPcm::kMovieSound;
  // The codec is null when the stream's Open failed early. The choice below tests opened first for
  // the same reason, before it reads the channel layout.
  const bool playable = codec == nullptr || (codec->sample_rate >= static_cast<int>(DSBFREQUENCY_MIN) &&
                                             codec->sample_rate <= static_cast<int>(DSBFREQUENCY_MAX));
  const int failure = opened != 0                             ? opened
                      : codec->ch_layout.nb_channels < 1      ? kMediaFormatRefused
                      : movie && !playable                    ? kMediaFormatRefused
                                                              : 0;
  if (failure != 0) {
    m_decoder.reset();
    return failure;
  }
  // Movie sound is mixed down to two channels at most and is 16-bit throughout; a stream's format
  // keeps its channel count.
  const int channels = movie ? std::min(codec->ch_layout.nb_channels, 2) : codec->ch_layout.nb_channels;
  const int coded = d.stream.Stream()->codecpar->bits_per_coded_sample;
  // A depth of 0 means that the container states none, and gives 16 bits.
  const bool eight = !movie && coded > 0 && coded < 12;
  const AVSampleFormat output = eight ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
  d.bytesPerFrame = channels * (eight ? 1 : 2);
  AVChannelLayout outputLayout;
  if (movie) {
    av_channel_layout_default(&outputLayout, channels);
  } else if (av_channel_layout_copy(&outputLayout, &codec->ch_layout) < 0) {
    m_decoder.reset();
    return kMediaNoMemory;
  }
  // The rate is the same on both sides, so the sample format and the channel layout are all that
  // is converted.
  const bool converting = swr_alloc_set_opts2(&d.resampler, &outputLayout, output, codec->sample_rate,
                                              &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                                              nullptr) >= 0 &&
                          swr_init(d.resampler) >= 0;
  av_channel_layout_uninit(&outputLayout);
  if (!converting) {
    m_decoder.reset();
    return kMediaFormatRefused;
  }
  m_format = MakePcmFormat(static_cast<WORD>(channels), static_cast<DWORD>(codec->sample_rate),
                           static_cast<WORD>(eight ? 8 : 16));
  // The scan reads the packets to the end, so the stream must be restarted before the first Read.
  // The resampler has converted nothing yet and needs no reset.
  m_statedLengthMs = d.stream.ScanEndMs();
  if (!d.stream.Restart()) {
    m_decoder.reset();
    return kMediaOpenFailed;
  }
  return 0;
}

// Gives fewer bytes than asked when the stream ends or fails. The count need not match the decoded
// frames: for 5000 bytes from frames of 4096, the second frame gives 904 and keeps the rest
// pending for the next call.
size_t CMediaAudioTrack::Read(uint8_t* out, size_t count) {
  if (!m_decoder) return 0;
  CDecoder& d = *m_decoder;
  size_t delivered = 0;
  while (delivered < count) {
    d.DecodeMore();
    const size_t available = d.pending.size() - d.pendingAt;
    if (available == 0) break;
    const size_t n = std::min(available, count - delivered);
    std::memcpy(out + delivered, d.pending.data() + d.pendingAt, n);
    d.pendingAt += n;
    delivered += n;
  }
  return delivered;
}

bool CMediaAudioTrack::Restart() {
  if (!m_decoder || !m_decoder->stream.Restart()) return false;
  // Initialising again discards the samples the resampler held back, which belong to the old
  // position, as do the pending bytes.
  swr_init(m_decoder->resampler);
  m_decoder->pending.clear();
  m_decoder->pendingAt = 0;
  return true;
}

struct CMediaVideoTrack::CDecoder {
  CStreamDecoder stream;
  SwsContext* scaler = nullptr;
  // Kept apart from stream.frame because avcodec_receive_frame clears its frame on each call, even
  // when it then reports the end.
  AVFrame* latest = av_frame_alloc();  // the frame last decoded, kept past the stream's end
  int64_t decoded = -1;                // its index
  double frameRate = 0;

  ~CDecoder() {
    av_frame_free(&latest);
    sws_freeContext(scaler);
  }

  // The index of the frame just decoded: from its time, else the next one.
  int64_t IndexOfFrame() const {
    const int64_t time = latest->best_effort_timestamp;
    if (time == AV_NOPTS_VALUE) return decoded + 1;
    const double seconds = static_cast<double>(time) * av_q2d(stream.Stream()->time_base);
    // Rounded to the nearest frame: 0.48 s at 25 frames a second is 12. The index always passes
    // the previous one, so two frames whose times both round to 12 become 12 and 13, and
    // DecodeFrame's loop moves forward with each frame.
    return std::max<int64_t>(static_cast<int64_t>(std::floor(seconds * frameRate + 0.5)), decoded + 1);
  }

  bool Convert(CImage32& picture) {
    const AVFrame* frame = latest;
    // A stream may change its frame size midway; the picture has room for its own size alone, so
    // another size is refused.
    if (frame->width != picture.GetWidth() || frame->height != picture.GetHeight()) return false;
    // The context is reused until the size or pixel format changes, when the old one is freed; the
    // result must therefore replace scaler. Source and target sizes are equal.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                  frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                  nullptr);
    if (scaler == nullptr) return false;
    // BGRA is packed into a single plane, so the other three stay empty.
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture.GetPixels()), nullptr, nullptr, nullptr};
    const int strides[4] = {picture.GetStride(), 0, 0, 0};
    return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) == frame->height;
  }
};

CMediaVideoTrack::CMediaVideoTrack() = default;

CMediaVideoTrack::~CMediaVideoTrack() = default;

int CMediaVideoTrack::Open(const CFilePath& path, MediaContainers containers) {
  m_decoder = std::make_unique<CDecoder>();
  CDecoder& d = *m_decoder;
  // The frame in latest is allocated by its member initialiser, so its failure shows up here.
  const int opened = d.latest == nullptr ? kMediaNoMemory : d.stream.Open(path, containers, AVMEDIA_TYPE_VIDEO);
  if (opened != 0) {
    m_decoder.reset();
    return opened;
  }
  const AVStream* stream = d.stream.Stream();
  const AVCodecParameters* parameters = stream->codecpar;
  // The average rate is preferred, then the stream's base rate, then 25 frames a second when
  // neither is usable.
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  m_frameRate = av_q2d(rate);
  if (parameters->width < 1 || parameters->height < 1 || parameters->width > kMediaMaxSide ||
      parameters->height > kMediaMaxSide || !(m_frameRate > 0.0) || m_frameRate > 1000.0) {
    m_decoder.reset();
    return kMediaFormatRefused;
  }
  m_width = parameters->width;
  m_height = parameters->height;
  d.frameRate = m_frameRate;
  int64_t lengthMs = MsOf(stream->duration, stream->time_base);
  if (lengthMs == 0) lengthMs = MsOf(d.stream.input.Format()->duration, AVRational{1, AV_TIME_BASE});
  // Without a stated frame count it comes from the length: 10000 ms at 25 frames a second make
  // 250. At least one frame is reported.
  const int64_t counted = stream->nb_frames > 0 ? stream->nb_frames
                                                : static_cast<int64_t>(std::llround(lengthMs * m_frameRate / 1000.0));
  m_frameCount = std::max<int64_t>(counted, 1);
  return 0;
}

// Decodes forward to the first frame at or past the index and returns that frame's own index,
// which may be higher when frame times leave gaps. Past the end it returns the last index and, if
// no new frame came, leaves the picture alone; -1 is a failure or a stream without frames.
int64_t CMediaVideoTrack::DecodeFrame(int64_t index, CImage32& picture) {
  if (!m_decoder) return -1;
  CDecoder& d = *m_decoder;
  if (index == d.decoded) return index;
  // Frames can be decoded in forward order alone, so an earlier index starts again from the
  // beginning.
  if (index < d.decoded) {
    if (!d.stream.Restart()) return -1;
    d.decoded = -1;
  }
  bool got = false;
  while (d.decoded < index && d.stream.Next()) {
    // Moving a reference overwrites the target without releasing it, so the old picture data is
    // let go first.
    av_frame_unref(d.latest);
    av_frame_move_ref(d.latest, d.stream.frame);
    d.decoded = d.IndexOfFrame();
    got = true;
  }
  if (d.stream.failed) return -1;
  // The frames passed over on the way are decoded, because later ones may depend on them, but the
  // last one alone is converted.
  if (got && !d.Convert(picture)) return -1;
  return d.decoded;
}

}  // namespace kvq
