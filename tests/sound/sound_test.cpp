/*
 * Checks which decoder and buffer a sound picks for a path, and how a failed load ends. The tests
 * put generated WAV, Ogg and list files into an archive, then load them by path under a headless
 * sound system whose time they advance by hand. Failures split three ways: a damaged or absent
 * file makes Load return 3 after a message box, malformed list text is a syntax error, and an
 * unknown kind or refused format is a sound error identified by source and line.
 */
#include "sound/sound.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "sound/static_sound_buffer.h"
#include "sound/stream_sound_buffer.h"
#include "tests/support/headless_sound.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/ogg_writer.h"
#include "tests/support/recorded_message_boxes.h"
#include "tests/support/sound_archive.h"
#include "tests/support/sound_error_check.h"
#include "tests/support/wav_writer.h"

namespace kvq {
namespace {

using test::Bytes;

// 8-bit mono at 8000 Hz: a millisecond is 8 bytes.
Bytes WavOfMs(uint32_t ms) { return test::WriteWav(1, 8000, 8, Bytes(ms * 8, 0x90)); }

class SoundTest : public testing::Test {
 protected:
  static CFilePath P(const std::string& name) { return CFilePath(CSoundArchive::PathOf(name)); }

  // As a fixture member it is built before the test body runs and destroyed after the body's
  // sounds and archives are gone.
  CHeadlessSound m_sound;
};

TEST_F(SoundTest, BufferKindFollowsLengthOneShotAndLoopList) {
  // After the C++ escapes the text still holds two backslashes; the list reader takes its own
  // escape and turns them into one.
  const std::string list = "\"se\\\\short.wav\"";
  CSoundArchive archive({
      {"short.wav", WavOfMs(1999)},
      {"long.wav", WavOfMs(2000)},
      {"list.txt", Bytes(list.begin(), list.end())},
  });
  // 1999 ms is 15992 bytes and 2000 ms is 16000, so the two files sit on either side of the
  // two-second limit where streaming begins. The last row shows that one-shot overrules the
  // length.
  struct Case {
    const char* name;
    bool oneShot;
    bool streaming;
  } cases[] = {
      {"short.wav", false, false},
      {"long.wav", false, true},
      {"long.wav", true, false},
  };
  for (const Case& c : cases) {
    CSound sound;
    ASSERT_EQ(sound.Load(P(c.name), c.oneShot), 0) << c.name;
    EXPECT_EQ(sound.IsStreaming(), c.streaming) << c.name << " one-shot " << c.oneShot;
    // The cast looks at the buffer's real type, so IsStreaming cannot give the right answer while
    // the wrong buffer was made.
    EXPECT_EQ(dynamic_cast<CStaticSoundBuffer*>(&sound.GetBuffer()) != nullptr, !c.streaming);
    EXPECT_TRUE(sound.IsLoaded());
  }
  // A loop list always streams, and a sound under two seconds cannot.
  CSound listed;
  ExpectSoundError([&] { listed.Load(P("list.txt"), false); }, 10148, 80);
}

TEST_F(SoundTest, AOneShotIsDecodedWholeWhateverItsSize) {
  // 33 << 20 is 34,603,008 bytes, and at 8 bytes a millisecond that is 4,325,376 ms. The division
  // leaves no remainder, so the length can be compared exactly below.
  const uint32_t ms = (33u << 20) / 8;  // 33 MiB of samples, over an hour
  CSoundArchive archive({{"huge.wav", WavOfMs(ms)}});
  CSound sound;
  ASSERT_EQ(sound.Load(P("huge.wav"), true), 0);
  EXPECT_FALSE(sound.IsStreaming());
  ASSERT_NE(dynamic_cast<CStaticSoundBuffer*>(&sound.GetBuffer()), nullptr);
  EXPECT_EQ(sound.GetLengthMs(), ms);
}

// The decoders pass the file's format on; the buffer that cannot play it ends the program with
// its own error, which carries the platform's answer.
TEST_F(SoundTest, AFormatThePlatformCannotPlayFailsInTheBuffer) {
  const Bytes data = test::WavChunk("data", Bytes(64, 0));
  // WriteWav takes no format tag, so a file with tag 3, float samples, has to be put together from
  // its chunks.
  const auto wav = [&](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
    return test::RiffWave({test::WavChunk("fmt ", test::WavFormatBody(tag, channels, rate, bits)),
                           test::WavChunk("data", samples)});
  };
  const std::string list = "\"se\\\\six.wav\"";
  CSoundArchive archive({
      {"float.wav", wav(3, 1, 8000, 32, Bytes(64, 0))},
      {"24bit.wav", wav(1, 1, 8000, 24, Bytes(64, 0))},
      {"none.wav", wav(1, 0, 8000, 16, Bytes(64, 0))},
      {"rate0.wav", wav(1, 1, 0, 16, Bytes(64, 0))},
      {"rate99.wav", wav(1, 1, 99, 16, Bytes(64, 0))},
      {"short.wav", test::RiffWave({test::WavChunk("fmt ", {1, 0, 1, 0}), data})},
      {"six.wav", wav(1, 6, 8000, 8, Bytes(6 * 8000 * 3, 0x80))},
      {"three.ogg", test::WriteOggVorbis(3, 22050, test::SineSamples(3, 22050, 2000, 440, 0.5))},
      {"six.txt", Bytes(list.begin(), list.end())},
  });
  // The six-channel file holds 6 * 8000 * 3 bytes, three seconds. It is long enough to stream, so
  // it reaches the static buffer only as a one-shot, and through its list it fails in a third
  // place. That is why one file appears with three source and line pairs. The 64-byte files need
  // no one-shot flag to end up in the static buffer.
  struct Case {
    const char* name;
    bool oneShot;
    int file;  // the buffer's source and line
    int line;
  } cases[] = {
      {"float.wav", false, 10150, 567},  {"24bit.wav", false, 10150, 567}, {"none.wav", false, 10150, 567},
      {"rate0.wav", false, 10150, 567},  {"rate99.wav", false, 10150, 567}, {"short.wav", false, 10150, 567},
      {"three.ogg", false, 10150, 567},  {"six.wav", true, 10150, 567},     {"six.wav", false, 10152, 743},
      {"six.txt", false, 10148, 754},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSound sound;
    ExpectSoundError([&] { sound.Load(P(c.name), c.oneShot); }, c.file, c.line, static_cast<uint32_t>(DSERR_BADFORMAT));
  }
}

TEST_F(SoundTest, ExtensionsAreTakenInAnyCase) {
  const Bytes ogg = test::WriteOggVorbis(1, 22050, test::SineSamples(1, 22050, 11025, 440, 0.3));
  CSoundArchive archive({{"a.ogg", ogg}, {"b.WAV", WavOfMs(100)}});
  // Three of these spellings differ from the stored names, so both the archive lookup and the
  // choice of decoder have to ignore case.
  for (const char* name : {"a.ogg", "A.OGG", "b.wav", "B.Wav"}) {
    CSound sound;
    EXPECT_EQ(sound.Load(P(name), false), 0) << name;
    ASSERT_NE(sound.GetFormat(), nullptr) << name;
  }
}

TEST_F(SoundTest, LoopListNamingOnlyItsFilePlaysLikeTheFile) {
  std::string text = "\"se\\\\long.wav\"";
  CSoundArchive archive({{"long.wav", WavOfMs(2500)}, {"only.txt", Bytes(text.begin(), text.end())}});
  CSound sound;
  ASSERT_EQ(sound.Load(P("only.txt"), false), 0);
  EXPECT_TRUE(sound.IsStreaming());
  // The sound reports the path it was asked to load, the list, and not the WAV file the list
  // names.
  EXPECT_TRUE(sound.GetPath().Equals(P("only.txt")));
  ASSERT_NE(dynamic_cast<CLoopStreamSoundBuffer*>(&sound.GetBuffer()), nullptr);
  sound.Play();
  m_sound.Advance(1000);
  EXPECT_TRUE(sound.IsPlaying());
  // This brings the time to 2700 ms, 200 past the end of the 2500 ms file.
  m_sound.Advance(1700);
  EXPECT_FALSE(sound.IsPlaying()) << "without loop points it ends like the file";
}

TEST_F(SoundTest, MuteIsKeptAcrossLoads) {
  CSoundArchive archive({{"a.wav", WavOfMs(100)}, {"b.wav", WavOfMs(3000)}});
  CSound sound;
  // The mute is set before anything is loaded and has to survive the change of buffer in each
  // Load: the 100 ms file gets a static buffer, the 3000 ms file a streaming one.
  sound.SetMute(true);
  ASSERT_EQ(sound.Load(P("a.wav"), false), 0);
  EXPECT_TRUE(sound.GetBuffer().IsMuted());
  ASSERT_EQ(sound.Load(P("b.wav"), false), 0);
  EXPECT_TRUE(sound.GetBuffer().IsMuted());
  EXPECT_EQ(sound.Close(), 0);
  EXPECT_FALSE(sound.IsLoaded());
  // GetBuffer can still be called once the sound is closed, because a closed buffer takes the
  // place of the old one.
  EXPECT_FALSE(sound.GetBuffer().IsOpen()) << "a fresh null buffer";
}

TEST_F(SoundTest, UnreadableFilesShowTheLoadErrorAndLeaveTheSoundEmpty) {
  CSoundArchive archive({{"bad.wav", Bytes{'R', 'I', 'F', 'X'}}});
  // The missing list fails before it can name any sound, yet it ends with the same return value
  // and a single box like the two WAV files.
  for (const char* name : {"bad.wav", "missing.wav", "missing.txt"}) {
    CRecordedMessageBoxes boxes(IDYES);
    CSound sound;
    EXPECT_EQ(sound.Load(P(name), false), 3) << name;
    EXPECT_FALSE(sound.IsLoaded());
    EXPECT_EQ(sound.GetFormat(), nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << name;
    EXPECT_NE(boxes.GetBoxes()[0].caption.find("Load Error"), std::string::npos);
  }
  CRecordedMessageBoxes boxes(IDYES);
  CSound sound;
  sound.Load(P("bad.wav"), false);
  // 202 is CA in hexadecimal, the decoder's code for a file that does not begin with RIFF. Load
  // returns 3 for the absent files too, so the box text is what tells the causes apart.
  EXPECT_NE(boxes.GetBoxes()[0].text.find("10128-147 [000000CA]"), std::string::npos) << "code 202";
}

TEST_F(SoundTest, UnknownKindsAndEmptyPathsAreFatal) {
  // Lists do not nest: one that names another list is refused at the same place as one that names
  // an unknown kind.
  const std::string listOfList = "\"se\\\\x.txt\"";
  const std::string listBadKind = "\"se\\\\x.mp3\"";
  CSoundArchive archive({{"a.txt", Bytes(listOfList.begin(), listOfList.end())},
                         {"b.txt", Bytes(listBadKind.begin(), listBadKind.end())},
                         {"c.txt", Bytes{'1', ',', '2'}}});
  CSound sound;
  ExpectSoundError([&] { sound.Load(P("x.mp3"), false); }, 10128, 136);
  ExpectSoundError([&] { sound.Load(P("a.txt"), false); }, 10128, 103);
  ExpectSoundError([&] { sound.Load(P("b.txt"), false); }, 10128, 103);
  ExpectSoundError([&] { sound.Load(CFilePath(""), false); }, 10128, 60);
  // This list starts with a number where the quoted path belongs, so it fails in the parser before
  // any file kind is looked at.
  ExpectSyntaxError([&] { sound.Load(P("c.txt"), false); }, 10128, 93);
}

}  // namespace
}  // namespace kvq
