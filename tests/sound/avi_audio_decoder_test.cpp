/*
 * Writes small AVI files into a temporary game folder and checks the sound read back from them,
 * first through the decoder alone and then through CSound on a headless device. The decoder tests
 * compare format, length, bytes and seek positions with what was written, and pin the code for
 * each kind of failed open. The CSound tests cover the next stage, where a format the decoder
 * accepts may still be refused by the buffer, and where the captured output must match the written
 * samples.
 */
#include "sound/avi_audio_decoder.h"

#include <gtest/gtest.h>

#include "sound/sound.h"
#include "tests/support/avi_writer.h"
#include "tests/support/headless_sound.h"
#include "tests/support/sound_error_check.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/test_movies.h"
#include "tests/support/wav_writer.h"

namespace kvq {
namespace {

using test::Bytes;

// Asks for 100 bytes more than the stated total, so a decoder that yields more than it announces
// is caught too. The result is cut to the count Read returns, which lets one comparison check both
// length and content.
Bytes ReadAll(CSoundDecoder& decoder) {
  Bytes out(decoder.GetTotalBytes() + 100);
  out.resize(decoder.Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

TEST(AviAudioDecoderTest, PcmStreamsDecodeToTheirOwnSamples) {
  struct Case {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    Bytes samples;
  } cases[] = {
      {2, 22050, 16, test::CountingPcm16(2, 22050)},
      {1, 8000, 8, Bytes(12000, 0x33)},
  };
  for (const Case& c : cases) {
    CTempGameFolder folder;  // movies and their sound lie loose beside the program
    folder.WriteFile("movie.avi", test::WriteAviWithAudio(c.channels, c.rate, c.bits, c.samples));
    CAviAudioDecoder decoder;
    // Has to stop the test on failure, since GetFormat gives null after a failed open and is
    // dereferenced next.
    ASSERT_EQ(decoder.Open(CFilePath("movie.avi")), 0) << c.bits;
    const WAVEFORMATEX& format = *decoder.GetFormat();
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, c.rate);
    EXPECT_EQ(format.wBitsPerSample, c.bits);
    EXPECT_EQ(decoder.GetTotalBytes(), c.samples.size());
    EXPECT_EQ(ReadAll(decoder), c.samples) << c.bits;
    const uint64_t align = decoder.GetBlockAlign();
    // Aims at the last byte of frame 1001, and the position must fall back to the frame's start.
    // With 16-bit stereo a frame is 4 bytes, so 4007 becomes 4004; with 8-bit mono it is 1 byte
    // and 1001 stays as it is.
    decoder.Seek(align * 1001 + align - 1);  // within the frame
    EXPECT_EQ(decoder.GetPosition(), align * 1001);
    Bytes piece(align * 3);
    ASSERT_EQ(decoder.Read(piece.data(), static_cast<uint32_t>(piece.size())), piece.size());
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), c.samples.begin() + static_cast<long>(align * 1001)));
    // The reads above left the position past frame 1001, so matching the first three frames again
    // shows that Rewind really moved it.
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_EQ(decoder.Read(piece.data(), static_cast<uint32_t>(piece.size())), piece.size());
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), c.samples.begin()));
  }
}

TEST(AviAudioDecoderTest, MissingOrForeignFilesGiveTheirCodes) {
  CTempGameFolder folder;
  folder.WriteFile("wave.avi", test::WriteWav(1, 8000, 8, Bytes(800, 0x80)));
  folder.WriteFile("junk.avi", std::string(3000, 'x'));
  MovieClip clip;
  clip.audio = false;
  test::WriteTestMovie(folder, "silent.avi", clip);
  struct Case {
    const char* name;
    // 600 covers a file that is absent or is no AVI whatever its extension says; 601 means the
    // movie was readable but has no sound stream.
    int code;
  } cases[] = {{"missing.avi", 600}, {"junk.avi", 600}, {"wave.avi", 600}, {"silent.avi", 601}};
  for (const auto& [name, code] : cases) {
    CAviAudioDecoder decoder;
    EXPECT_EQ(decoder.Open(CFilePath(name)), code) << name;
    // A failed open leaves the decoder usable but empty: no format, and reads that return 0 bytes.
    EXPECT_EQ(decoder.GetFormat(), nullptr);
    uint8_t byte;
    EXPECT_EQ(decoder.Read(&byte, 1), 0u);
  }
}

// The stream's channels and rate are passed on as they are; the buffer that cannot play them ends
// the program with its own error, which carries the platform's answer.
TEST(AviAudioDecoderTest, TheStreamsFormatIsPassedOnAndAnUnplayableOneFailsInTheBuffer) {
  CHeadlessSound sound;
  CTempGameFolder folder;
  struct Case {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint32_t ms;
    int file;  // the buffer's source and line
    int line;
  } cases[] = {
      {"six.avi", 6, 8000, 1000, 10150, 567},     {"six-long.avi", 6, 8000, 3000, 10152, 743},
      {"rate99.avi", 1, 99, 1000, 10150, 567},    {"rate250k.avi", 2, 250000, 1000, 10150, 567},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At 8 bits a sample is one byte and 0x80 is the silent level. Six channels at 8000 Hz for
    // 3000 ms make 144000 bytes, and starting from size_t keeps the product from being worked out
    // in 32 bits.
    const Bytes silence(size_t{c.channels} * c.rate * c.ms / 1000, 0x80);
    folder.WriteFile(c.name, test::WriteAviWithAudio(c.channels, c.rate, 8, silence));
    CAviAudioDecoder decoder;
    ASSERT_EQ(decoder.Open(CFilePath(c.name)), 0);
    const WAVEFORMATEX& format = *decoder.GetFormat();
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, c.rate);
    EXPECT_EQ(format.nBlockAlign, c.channels);
    EXPECT_EQ(decoder.GetLengthMs(), c.ms);
    CSound loaded;
    ExpectSoundError([&] { loaded.Load(CFilePath(c.name), false); }, c.file, c.line,
                     static_cast<uint32_t>(DSERR_BADFORMAT));
  }
}

TEST(AviAudioDecoderTest, SoundLoadsAviAudio) {
  CHeadlessSound sound;
  CTempGameFolder folder;
  folder.WriteFile("clip.avi", test::WriteAviWithAudio(2, 44100, 16, test::CountingPcm16(2, 44100 * 3)));
  CSound clip;
  // The file was written as clip.avi, so this also checks that the lookup ignores case.
  ASSERT_EQ(clip.Load(CFilePath("CLIP.AVI"), false), 0);
  EXPECT_TRUE(clip.IsStreaming());
  EXPECT_EQ(clip.GetLengthMs(), 3000u);
  // Taken before Play, so that captured frame mark + i lines up with sample i of the clip.
  const size_t mark = sound.GetCapturedFrames();
  clip.Play();
  // 2500 ms is 110250 frames, more than the 88200 compared below and still short of the clip's
  // three seconds.
  sound.Advance(2500);
  const std::vector<int16_t> right = sound.Channel(1, mark, mark + 44100 * 2);
  ASSERT_EQ(right.size(), 44100u * 2);
  // Every 997th frame is compared for exact equality, so a shift, a gap or a change of level in
  // the streamed sound would show.
  for (uint32_t i = 0; i < right.size(); i += 997) ASSERT_EQ(right[i], test::CountingSample(i, 1)) << i;
}

}  // namespace
}  // namespace kvq
