/*
 * Builds WAVE files from the inside out: samples become a data chunk, chunks become a RIFF body.
 * Sizes are taken from the finished bytes, except in WavChunkHeader, which writes whatever it is
 * told.
 */
#include "tests/support/wav_writer.h"

namespace kvq::test {

Bytes WavChunkHeader(const std::string& id, uint32_t declaredSize) {
  Bytes b;
  AppendText(b, id);
  AppendU32(b, declaredSize);
  return b;
}

Bytes WavChunk(const std::string& id, const Bytes& body) {
  Bytes b = WavChunkHeader(id, static_cast<uint32_t>(body.size()));
  AppendBytes(b, body);
  // The pad byte is not counted in the declared size: a 3-byte body declares 3 and takes 12 bytes
  // with its header.
  if (body.size() % 2 == 1) AppendU8(b, 0);
  return b;
}

Bytes WavFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes b;
  // Bytes per frame: 2 channels of 16 bits give 4, and at a rate of 44100 that makes 176400 bytes
  // per second.
  const uint32_t align = channels * bits / 8;
  AppendU16(b, tag);
  AppendU16(b, channels);
  AppendU32(b, rate);
  AppendU32(b, align * rate);
  AppendU16(b, align);
  AppendU16(b, bits);
  return b;
}

Bytes RiffWave(const std::vector<Bytes>& chunks) {
  Bytes body;
  AppendText(body, "WAVE");
  for (const Bytes& chunk : chunks) AppendBytes(body, chunk);
  Bytes b;
  AppendText(b, "RIFF");
  AppendU32(b, static_cast<uint32_t>(body.size()));
  AppendBytes(b, body);
  return b;
}

Bytes WriteWav(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
  return RiffWave({WavChunk("fmt ", WavFormatBody(1, channels, rate, bits)), WavChunk("data", samples)});
}

Bytes Pcm16(const std::vector<int16_t>& samples) {
  Bytes b;
  for (int16_t s : samples) AppendU16(b, static_cast<uint16_t>(s));
  return b;
}

int16_t CountingSample(uint32_t frame, uint16_t channel) {
  // The wrap starts at frame 9363 of channel 0: 65541 becomes 5.
  return static_cast<int16_t>(static_cast<uint16_t>(frame * 7u + channel * 3u));
}

Bytes CountingPcm16(uint16_t channels, uint32_t frames) {
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * channels);
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) samples.push_back(CountingSample(i, c));
  }
  return Pcm16(samples);
}

}  // namespace kvq::test
