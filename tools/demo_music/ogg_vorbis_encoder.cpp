/*
 * Encodes samples held in memory to an Ogg Vorbis file, also in memory. Samples go through
 * libvorbis block by block, the resulting packets go into one Ogg stream, and AppendPage collects
 * its finished pages. The three header packets must come before the audio, and an empty write must
 * close it.
 */
#include "tools/demo_music/ogg_vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace kvq {
namespace {

constexpr long kBlockFrames = 1024;
constexpr int kSerial = 12345;  // fixed, so that the same samples give the same file

// Copies at once, because the page points into the stream's own buffers, which later calls reuse.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(int channels, long rate, const std::vector<float>& samples, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("vorbis_encode_init_vbr refused the format");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);

  std::vector<uint8_t> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing ends the header pages here, so that audio starts on a fresh page, as Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  const long frames = static_cast<long>(samples.size()) / channels;
  // The bound is inclusive to allow one last pass with count 0: 2500 frames go in as 1024, 1024,
  // 452 and then 0. Empty input goes straight to that pass.
  for (long done = 0; done <= frames;) {
    const long count = std::min(kBlockFrames, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (long i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<size_t>((done + i) * channels + c)];
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    }
    // The extra 1 moves done past frames and ends the loop.
    done += count == 0 ? 1 : count;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // The info goes last, since the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace kvq
