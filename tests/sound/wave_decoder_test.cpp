/*
 * Tests the WAV decoder on files built in memory: plain ones, unusual chunk layouts and formats,
 * and damaged ones. OpenBytes hands a file to the decoder through a short-lived archive, and Read
 * or ReadAll brings the samples back for comparison. Open returns 0 or a code from 200 to 209 that
 * tells how far parsing came, and after a failure there is no format to ask for. Total size,
 * position and seeks count sample bytes, without the headers.
 */
#include "sound/wave_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/support/sound_archive.h"
#include "tests/support/wav_writer.h"

namespace kvq {
namespace {

using test::Bytes;

// Opens the bytes as se\t.wav; the decoder reads its file from the archive.
int OpenBytes(CWaveDecoder& decoder, const Bytes& file) {
  // The archive is gone when this function returns, while the callers go on to read and seek, so
  // an opened decoder must not depend on it.
  CSoundArchive archive({{"t.wav", file}});
  return decoder.Open(CFilePath(CSoundArchive::PathOf("t.wav")));
}

Bytes ReadAll(CSoundDecoder& decoder) {
  // Asks for 64 bytes more than the decoder announces, so that a read running past the samples
  // shows up as a longer result.
  Bytes out(decoder.GetTotalBytes() + 64);
  out.resize(decoder.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

Bytes Fmt(uint16_t channels, uint32_t rate, uint16_t bits) {
  return test::WavChunk("fmt ", test::WavFormatBody(1, channels, rate, bits));
}

TEST(WaveDecoderTest, PlainFilesGiveTheirFormatLengthAndSamples) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t frames;
    // Rounded down: one stereo 8-bit frame at 11025 Hz is 2 of 22050 bytes a second, under a tenth
    // of a millisecond, and gives 0.
    uint32_t lengthMs;
    // 8-bit samples are unsigned and rest at 0x80; 16-bit samples are signed and rest at 0.
    uint8_t silence;
  } cases[] = {
      {2, 44100, 16, 44100, 1000, 0},
      {1, 22050, 16, 11025, 500, 0},
      {1, 8000, 8, 8000 * 3, 3000, 0x80},
      {2, 11025, 8, 1, 0, 0x80},
  };
  for (const Case& c : cases) {
    // 0x5A differs from both silence bytes, so a buffer padded with silence could not pass for the
    // samples.
    const Bytes samples(c.frames * c.channels * c.bits / 8, 0x5A);
    CWaveDecoder decoder;
    ASSERT_EQ(OpenBytes(decoder, test::WriteWav(c.channels, c.rate, c.bits, samples)), 0);
    const WAVEFORMATEX& format = *decoder.GetFormat();
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, c.rate);
    EXPECT_EQ(decoder.GetBlockAlign(), c.channels * c.bits / 8u);
    EXPECT_EQ(decoder.GetAvgBytesPerSec(), c.rate * c.channels * c.bits / 8u);
    EXPECT_EQ(decoder.GetTotalBytes(), samples.size());
    EXPECT_EQ(decoder.GetLengthMs(), c.lengthMs);
    EXPECT_EQ(decoder.GetSilenceByte(), c.silence);
    EXPECT_EQ(ReadAll(decoder), samples);
    EXPECT_EQ(decoder.GetPosition(), samples.size());
  }
}

TEST(WaveDecoderTest, ChunkLayoutsAreReadAsTheyStand) {
  const Bytes samples = test::CountingPcm16(2, 100);
  Bytes fmt16 = Fmt(2, 8000, 16);
  // The longer form adds an extra-size field of 2 and two bytes of extra data. The 16-byte form
  // has no such field, so cbSize must come out as 0 there.
  Bytes fmt20 = test::WavChunk("fmt ", [] {
    Bytes body = test::WavFormatBody(1, 2, 8000, 16);
    test::AppendU16(body, 2);
    test::AppendU16(body, 0xBEEF);
    return body;
  }());
  Bytes wrongRate = Fmt(2, 8000, 16);
  // Offset 16 is the 8-byte chunk header plus tag, channels and sample rate. The decoder must hand
  // on 12345 and not work out 8000 * 4 = 32000 itself.
  test::PutU32(wrongRate, 16, 12345);  // bytes per second as some writers get them wrong
  // RIFF chunks start at even offsets, so a pad byte follows the three bytes. A reader that skips
  // only three would see the next chunk id shifted by one.
  const Bytes odd = test::WavChunk("LIST", {1, 2, 3});
  const Bytes data = test::WavChunk("data", samples);
  // Stands after the samples, so a read that goes on to the file's end would return its 0xEE bytes
  // as well.
  const Bytes trailer = test::WavChunk("cue ", Bytes(24, 0xEE));
  struct Case {
    const char* name;
    Bytes file;
    WORD cbSize;
    DWORD bytesPerSecond;
  } cases[] = {
      {"16-byte format", test::RiffWave({fmt16, data}), 0, 32000},
      {"20-byte format", test::RiffWave({fmt20, data}), 2, 32000},
      {"odd chunk first", test::RiffWave({odd, fmt16, odd, data}), 0, 32000},
      {"chunk after data", test::RiffWave({fmt16, data, trailer}), 0, 32000},
      {"wrong bytes per second", test::RiffWave({wrongRate, data}), 0, 12345},
  };
  for (const Case& c : cases) {
    CWaveDecoder decoder;
    ASSERT_EQ(OpenBytes(decoder, c.file), 0) << c.name;
    // The record the buffers get is the file's own.
    EXPECT_EQ(decoder.GetFormat()->cbSize, c.cbSize) << c.name;
    EXPECT_EQ(decoder.GetFormat()->nAvgBytesPerSec, c.bytesPerSecond) << c.name;
    EXPECT_EQ(decoder.GetAvgBytesPerSec(), c.bytesPerSecond) << c.name;
    EXPECT_EQ(ReadAll(decoder), samples) << c.name;
  }
}

// Only the RIFF structure is checked here: the buffer refuses what the platform cannot play.
TEST(WaveDecoderTest, AnyFormatIsPassedOnAsTheFileGivesIt) {
  struct Case {
    const char* name;
    Bytes body;  // of the format chunk
    // In the last case the four bytes give only tag 1 and two channels; the fields the chunk does
    // not reach must be zero.
    WAVEFORMATEX format;
  } cases[] = {
      {"float samples", test::WavFormatBody(3, 1, 8000, 32), {3, 1, 8000, 32000, 4, 32, 0}},
      {"three channels", test::WavFormatBody(1, 3, 8000, 16), {1, 3, 8000, 48000, 6, 16, 0}},
      {"no channels, rate 0", test::WavFormatBody(1, 0, 0, 16), {1, 0, 0, 0, 0, 16, 0}},
      {"format chunk of 4 bytes", {1, 0, 2, 0}, {1, 2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CWaveDecoder decoder;
    ASSERT_EQ(OpenBytes(decoder, test::RiffWave({test::WavChunk("fmt ", c.body), test::WavChunk("data", Bytes(48, 0))})), 0)
        << c.name;
    const WAVEFORMATEX& format = *decoder.GetFormat();
    EXPECT_EQ(format.wFormatTag, c.format.wFormatTag) << c.name;
    EXPECT_EQ(format.nChannels, c.format.nChannels) << c.name;
    EXPECT_EQ(format.nSamplesPerSec, c.format.nSamplesPerSec) << c.name;
    EXPECT_EQ(format.nAvgBytesPerSec, c.format.nAvgBytesPerSec) << c.name;
    EXPECT_EQ(format.nBlockAlign, c.format.nBlockAlign) << c.name;
    EXPECT_EQ(format.wBitsPerSample, c.format.wBitsPerSample) << c.name;
    EXPECT_EQ(decoder.GetTotalBytes(), 48u) << c.name;
    // 48 bytes times 1000 is 48000, so 32000 bytes a second give 1 ms. A byte rate of 0 must give
    // length 0 and not a division by zero.
    EXPECT_EQ(decoder.GetLengthMs(), c.format.nAvgBytesPerSec == 0 ? 0 : 48000 / c.format.nAvgBytesPerSec) << c.name;
  }
}

TEST(WaveDecoderTest, DataSizeBeyondTheFileIsCutToTheBytesPresent) {
  const Bytes samples = test::CountingPcm16(1, 500);
  // The header claims almost 4 GiB; adding such a size to an offset in 32 bits would wrap.
  Bytes file = test::RiffWave({Fmt(1, 8000, 16), test::WavChunkHeader("data", 0xFFFFFFF0)});
  test::AppendBytes(file, samples);
  CWaveDecoder decoder;
  ASSERT_EQ(OpenBytes(decoder, file), 0);
  EXPECT_EQ(decoder.GetTotalBytes(), samples.size());
  Bytes out(4096);
  EXPECT_EQ(decoder.Read(out.data(), 4096), samples.size());
  EXPECT_EQ(decoder.GetPosition(), samples.size()) << "the position moves by what was delivered";
}

TEST(WaveDecoderTest, SeekAndRewindCountSampleBytes) {
  const Bytes samples = test::CountingPcm16(2, 1000);
  CWaveDecoder decoder;
  ASSERT_EQ(OpenBytes(decoder, test::RiffWave({Fmt(2, 8000, 16), test::WavChunk("data", samples)})), 0);
  // The offset is in bytes: 400 is the start of frame 100, at 4 bytes a frame.
  decoder.Seek(400);
  uint8_t four[4];
  ASSERT_EQ(decoder.Read(four, 4), 4u);
  EXPECT_EQ(four[0], samples[400]);
  EXPECT_EQ(decoder.GetPosition(), 404u);
  decoder.Seek(1u << 30);
  EXPECT_EQ(decoder.GetPosition(), samples.size()) << "a seek past the data stops at its end";
  EXPECT_EQ(decoder.Read(four, 4), 0u);
  // Reaching the end is not final: after Rewind the first bytes are delivered again.
  EXPECT_TRUE(decoder.Rewind());
  ASSERT_EQ(decoder.Read(four, 4), 4u);
  EXPECT_EQ(four[1], samples[1]);
}

TEST(WaveDecoderTest, DamagedFilesGiveTheirLoadErrorCode) {
  const Bytes data = test::WavChunk("data", Bytes(64, 0));
  // The size field says 100 whatever follows, so the parser has to find the end from the bytes
  // that are there.
  auto riff = [](const std::string& form) {
    Bytes b;
    test::AppendText(b, "RIFF");
    test::AppendU32(b, 100);
    test::AppendText(b, form);
    return b;
  };
  // The 18 bytes of the format are all present, but skipping the claimed size leads past the end,
  // so the data chunk is what is missing: 208, not 206.
  Bytes fmtHuge = test::WavChunkHeader("fmt ", 0xFFFFFFF0);
  test::AppendBytes(fmtHuge, test::WavFormatBody(1, 2, 8000, 16));
  test::AppendU16(fmtHuge, 0);
  Bytes dataIdOnly = riff("WAVE");
  test::AppendBytes(dataIdOnly, Fmt(1, 8000, 16));
  test::AppendText(dataIdOnly, "data");
  // Only two of the four size bytes follow the chunk id.
  Bytes sizeCut = riff("WAVE");
  test::AppendText(sizeCut, "LIST");
  test::AppendU16(sizeCut, 4);
  // Two of the promised 16 bytes are present. The format still counts as found, and the search for
  // data then fails with 208.
  Bytes fmtCut = riff("WAVE");
  test::AppendBytes(fmtCut, test::WavChunkHeader("fmt ", 16));
  test::AppendU16(fmtCut, 1);
  struct Case {
    const char* name;
    Bytes file;
    // The codes follow the order of parsing: 201 to 205 for the RIFF head, 206 and 207 on the way
    // to the format, 208 and 209 for the data. Data standing before the format is passed over,
    // hence 208.
    int code;
  } cases[] = {
      {"empty", {}, 201},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, 202},
      {"no RIFF size", Bytes{'R', 'I', 'F', 'F', 1}, 203},
      {"no form", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, 204},
      {"not WAVE", riff("AVI "), 205},
      {"no format chunk", riff("WAVE"), 206},
      {"chunk size cut", sizeCut, 207},
      {"chunk larger than the file before the format", test::RiffWave({test::WavChunkHeader("LIST", 0xFFFFFFFF), data}), 206},
      {"no data chunk", test::RiffWave({Fmt(1, 8000, 16)}), 208},
      {"data before format", test::RiffWave({data, Fmt(1, 8000, 16)}), 208},
      {"data size missing", dataIdOnly, 209},
      {"format chunk larger than the file", test::RiffWave({fmtHuge}), 208},
      {"format chunk cut by the file's end", fmtCut, 208},
  };
  for (const Case& c : cases) {
    CWaveDecoder decoder;
    EXPECT_EQ(OpenBytes(decoder, c.file), c.code) << c.name;
    EXPECT_EQ(decoder.GetFormat(), nullptr) << c.name;
  }
  CWaveDecoder missing;
  CSoundArchive archive({{"other.wav", test::WriteWav(1, 8000, 8, {0x80})}});
  // The archive holds a file, but not under this name: 200 means the file could not be opened at
  // all.
  EXPECT_EQ(missing.Open(CFilePath(CSoundArchive::PathOf("t.wav"))), 200);
}

// Random damage to a good file: every result is a code or a decoder that
// reads what is there (run under the sanitizers).
TEST(WaveDecoderTest, AbsurdHeaderFieldsGiveWrappedSizesNotOverflow) {
  // The seed of a damaged-file case once gave these fields.
  const WAVEFORMATEX format = MakePcmFormat(62978, 44100, 42768);
  // 62978 * 42768 is 2,693,443,104, too large for a signed int but not for 32 unsigned bits. An
  // eighth of it, cut to 16 bits, is 21956.
  EXPECT_EQ(format.nBlockAlign, static_cast<WORD>(62978u * 42768u / 8));
  EXPECT_EQ(format.nAvgBytesPerSec, static_cast<DWORD>(uint32_t{format.nBlockAlign} * 44100u));
}

TEST(WaveDecoderTest, RandomlyDamagedFilesNeverReadOutsideThemselves) {
  const Bytes good = test::RiffWave({test::WavChunk("LIST", Bytes(9, 1)), Fmt(2, 22050, 16),
                                     test::WavChunk("data", test::CountingPcm16(2, 300))});
  const uint32_t seed = std::random_device{}();
  // Each run draws a new seed, so it is printed to let a failing run be repeated.
  std::printf("damaged WAV files: seed %u\n", seed);
  std::mt19937 random(seed);
  for (int i = 0; i < 200; ++i) {
    Bytes damaged = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    // The headers take 62 bytes: 12 for RIFF, 18 for the padded LIST chunk, 24 for the format and
    // 8 for the data header. Damage within the first 64 therefore falls almost entirely on them.
    for (int j = 0; j < flips; ++j) damaged[random() % 64] = static_cast<uint8_t>(random());
    // The cut comes after the flips, which index the full length. The new length runs from 0 to
    // the whole file.
    damaged.resize(random() % (damaged.size() + 1));
    CWaveDecoder decoder;
    const int code = OpenBytes(decoder, damaged);
    SCOPED_TRACE("case " + std::to_string(i) + ", seed " + std::to_string(seed));
    if (code != 0) {
      EXPECT_GE(code, 200);
      EXPECT_LE(code, 209);
      continue;
    }
    // A damaged data size may claim anything, but the total must stay within the bytes present;
    // ReadAll sizes its buffer by it.
    EXPECT_LE(decoder.GetTotalBytes(), damaged.size());
    EXPECT_EQ(ReadAll(decoder).size(), decoder.GetTotalBytes());
  }
}

}  // namespace
}  // namespace kvq
