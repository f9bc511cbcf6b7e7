/*
 * Builds an AVI file in memory around one PCM stream. The headers come first, then one loop cuts
 * the samples into chunks and writes an index entry for each, and the parts are joined at the end.
 * Chunks are made from the inside out, because a chunk's size must be known when its header is
 * written.
 */
#include "tests/support/avi_writer.h"

#include <algorithm>
#include <string>

#include "tests/support/wav_writer.h"

namespace kvq::test {
namespace {

// A LIST is an ordinary chunk whose body begins with the four-character type, so its size includes
// those four bytes.
Bytes List(const std::string& type, const Bytes& body) {
  Bytes inner;
  AppendText(inner, type);
  AppendBytes(inner, body);
  return WavChunk("LIST", inner);
}

}  // namespace

Bytes WriteAviWithAudio(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
  // Bytes per frame, 4 for 16-bit stereo. It must not be 0, as the next line divides by it.
  const uint32_t align = channels * bits / 8;
  const uint32_t frames = static_cast<uint32_t>(samples.size()) / align;

  Bytes avih;
  // 100000 is microseconds per frame, 0x10 flags the index and the 1 is the number of streams.
  for (uint32_t v : {100000u, align * rate, 0u, 0x10u, 0u, 0u, 1u, align * rate / 10, 0u, 0u, 0u, 0u, 0u, 0u}) {
    AppendU32(avih, v);
  }
  Bytes strh;
  AppendText(strh, "auds");
  AppendU32(strh, 0);       // handler
  AppendU32(strh, 0);       // flags
  AppendU32(strh, 0);       // priority and language
  AppendU32(strh, 0);       // initial frames
  AppendU32(strh, align);   // scale
  // Divided by the scale this gives the sample rate, so the stream's length is counted in frames.
  AppendU32(strh, align * rate);
  AppendU32(strh, 0);       // start
  AppendU32(strh, frames);  // length
  AppendU32(strh, align * rate / 10);
  AppendU32(strh, 0xFFFFFFFF);
  AppendU32(strh, align);   // sample size
  AppendU32(strh, 0);
  AppendU32(strh, 0);
  Bytes strf = WavFormatBody(1, channels, rate, bits);
  AppendU16(strf, 0);
  const Bytes hdrl = List("hdrl", [&] {
    Bytes b = WavChunk("avih", avih);
    AppendBytes(b, List("strl", [&] {
      Bytes s = WavChunk("strh", strh);
      AppendBytes(s, WavChunk("strf", strf));
      return s;
    }()));
    return b;
  }());

  Bytes movi;
  Bytes index;
  // The lower bound keeps the step above 0 at very low rates; otherwise the loop would not
  // advance.
  const size_t piece = std::max<size_t>(align, align * rate / 10);
  for (size_t at = 0; at < samples.size(); at += piece) {
    const size_t n = std::min(piece, samples.size() - at);
    AppendText(index, "00wb");
    AppendU32(index, 0x10);
    // Taken before the chunk is appended, so it points at the chunk's header; the first entry gets
    // 4.
    AppendU32(index, static_cast<uint32_t>(movi.size() + 4));  // from the "movi" word
    AppendU32(index, static_cast<uint32_t>(n));
    AppendBytes(movi, WavChunk("00wb", Bytes(samples.begin() + static_cast<long>(at),
                                             samples.begin() + static_cast<long>(at + n))));
  }
  Bytes body;
  AppendText(body, "AVI ");
  AppendBytes(body, hdrl);
  AppendBytes(body, List("movi", movi));
  AppendBytes(body, WavChunk("idx1", index));
  Bytes file;
  AppendText(file, "RIFF");
  AppendU32(file, static_cast<uint32_t>(body.size()));
  AppendBytes(file, body);
  return file;
}

}  // namespace kvq::test
