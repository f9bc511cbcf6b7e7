#include "sound/ogg_file_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "sound/sound.h"
#include "tests/support/headless_sound.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/sound_archive.h"
#include "tests/support/sound_error_check.h"

namespace kvq {
namespace {

using test::Bytes;

int OpenBytes(COggStreamDecoder& decoder, const Bytes& file) {
  CSoundArchive archive({{"t.ogg", file}});
  return decoder.Open(CFilePath(CSoundArchive::PathOf("t.ogg")));
}

// Reads until the decoder delivers nothing, in pieces of an odd size.
Bytes ReadInPieces(CSoundDecoder& decoder) {
  Bytes out;
  uint8_t piece[3001];
  for (uint32_t n; (n = decoder.Read(piece, sizeof piece)) > 0;) out.insert(out.end(), piece, piece + n);
  return out;
}

double Rms16(const Bytes& pcm, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    const auto s = static_cast<int16_t>(pcm[i * 2] | (pcm[i * 2 + 1] << 8));
    sum += double(s) * s;
  }
  return std::sqrt(sum / double(to - from));
}

TEST(OggFileDecoderTest, DecodesOurOwnEncodingToSixteenBitPcm) {
  struct Case {
    int channels;
    long rate;
  } cases[] = {{2, 22050}, {1, 44100}};
  for (const Case& c : cases) {
    const long frames = c.rate;  // one second
    const Bytes file = test::WriteOggVorbis(c.channels, c.rate, test::SineSamples(c.channels, c.rate, frames, 440, 0.5));
    COggStreamDecoder decoder;
    ASSERT_EQ(OpenBytes(decoder, file), 0);
    const WAVEFORMATEX& format = *decoder.GetFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(c.rate));
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(decoder.GetBlockAlign(), c.channels * 2u);
    EXPECT_EQ(decoder.GetTotalBytes(), static_cast<uint64_t>(frames) * c.channels * 2);
    EXPECT_EQ(decoder.GetLengthMs(), 1000u);
    const Bytes pcm = ReadInPieces(decoder);
    EXPECT_EQ(pcm.size(), decoder.GetTotalBytes());
    EXPECT_EQ(decoder.GetPosition(), pcm.size());
    // A sine of amplitude 0.5 has an RMS of 0.354 of full scale.
    EXPECT_NEAR(Rms16(pcm, pcm.size() / 8, pcm.size() / 4) / 32768.0, 0.3536, 0.02);

    ASSERT_TRUE(decoder.Rewind());
    EXPECT_EQ(decoder.GetPosition(), 0u);
    Bytes again(1000);
    ASSERT_EQ(decoder.Read(again.data(), 1000), 1000u);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.begin()));
    // Seeks land on whole frames.
    decoder.Seek(decoder.GetBlockAlign() * 1000 + 1);
    EXPECT_EQ(decoder.GetPosition(), decoder.GetBlockAlign() * 1000);
    ASSERT_EQ(decoder.Read(again.data(), 8), 8u);
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + 8, pcm.begin() + static_cast<long>(decoder.GetBlockAlign() * 1000)));
  }
}

// The buffer, not the decoder, refuses a format the platform cannot play (SoundTest).
TEST(OggFileDecoderTest, AnyChannelCountIsPassedOnAndAMissingFileIs500) {
  COggStreamDecoder threeChannels;
  ASSERT_EQ(OpenBytes(threeChannels, test::WriteOggVorbis(3, 22050, test::SineSamples(3, 22050, 2000, 440, 0.5))), 0);
  const WAVEFORMATEX& format = *threeChannels.GetFormat();
  EXPECT_EQ(format.nChannels, 3);
  EXPECT_EQ(format.nBlockAlign, 6);
  EXPECT_EQ(format.nAvgBytesPerSec, 6u * 22050);
  EXPECT_EQ(threeChannels.GetTotalBytes(), 6u * 2000);

  COggStreamDecoder missing;
  CSoundArchive archive({{"other.ogg", {1}}});
  EXPECT_EQ(missing.Open(CFilePath(CSoundArchive::PathOf("t.ogg"))), 500);
}

// The file without the Ogg page in its middle.
Bytes WithoutMiddlePage(const Bytes& file) {
  std::vector<std::pair<size_t, size_t>> pages;  // offset and size
  for (size_t at = 0; at + 27 <= file.size();) {
    const size_t segments = file[at + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += file[at + 27 + i];
    pages.emplace_back(at, size);
    at += size;
  }
  EXPECT_GE(pages.size(), 5u);
  const auto [at, size] = pages[pages.size() / 2];
  Bytes out(file.begin(), file.begin() + static_cast<long>(at));
  out.insert(out.end(), file.begin() + static_cast<long>(at + size), file.end());
  return out;
}

// A lost page is a hole in the stream: the read ends there with the hole as its last result, so
// the buffer reports a short read, even when the rest of the file is whole.
TEST(OggFileDecoderTest, AReadStopsAtAHoleInTheStream) {
  const Bytes file = test::WriteOggVorbis(1, 22050, test::SineSamples(1, 22050, 22050 * 30, 330, 0.4));
  CSoundArchive archive({{"hole.ogg", WithoutMiddlePage(file)}});
  const CFilePath path(CSoundArchive::PathOf("hole.ogg"));
  COggStreamDecoder decoder;
  ASSERT_EQ(decoder.Open(path), 0);
  std::vector<uint8_t> pcm(decoder.GetTotalBytes());
  const uint32_t read = decoder.Read(pcm.data(), static_cast<uint32_t>(pcm.size()));
  EXPECT_GT(read, 0u);
  EXPECT_LT(read, pcm.size() * 3 / 4);
  EXPECT_EQ(decoder.GetLastReadResult(), OV_HOLE);
  EXPECT_EQ(decoder.GetPosition(), read);
  // Decoded whole, the sound ends the program with the static buffer's short-read error.
  CHeadlessSound device;
  CSound sound;
  ExpectSoundError([&] { sound.Load(path, true); }, 10150, 610, read);
}

// Damaged files either fail to open with a code or decode to what is there;
// they never read outside their bytes (run under the sanitizers).
TEST(OggFileDecoderTest, DamagedFilesFailOrDecodeWhatIsThere) {
  const Bytes file = test::WriteOggVorbis(2, 22050, test::SineSamples(2, 22050, 22050, 330, 0.4));
  std::vector<Bytes> damaged;
  for (size_t cut : {size_t{0}, size_t{4}, size_t{27}, size_t{58}, size_t{200}, file.size() / 3, file.size() / 2,
                     file.size() - 7}) {
    damaged.emplace_back(file.begin(), file.begin() + static_cast<long>(cut));
  }
  damaged.push_back(Bytes(4096, 0x4F));
  const uint32_t seed = std::random_device{}();
  std::printf("damaged Ogg files: seed %u\n", seed);
  std::mt19937 random(seed);
  for (int i = 0; i < 12; ++i) {
    Bytes flipped = file;
    for (int j = 0; j < 6; ++j) flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    damaged.push_back(flipped);
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    COggStreamDecoder decoder;
    const int result = OpenBytes(decoder, damaged[i]);
    SCOPED_TRACE("case " + std::to_string(i) + ", seed " + std::to_string(seed));
    if (result != 0) {
      EXPECT_EQ(result, 501);
      continue;
    }
    const Bytes pcm = ReadInPieces(decoder);
    EXPECT_EQ(decoder.GetPosition(), pcm.size());
    EXPECT_LE(pcm.size(), file.size() * 64) << "decoding stays bounded";
  }
  EXPECT_EQ([&] {
    COggStreamDecoder decoder;
    return OpenBytes(decoder, damaged[0]);
  }(), 501);
}

}  // namespace
}  // namespace kvq
