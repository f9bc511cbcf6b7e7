#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/exception.h"
#include "graphics/image32.h"
#include "sound/avi_audio_decoder.h"
#include "sound/avi_movie_backend.h"
#include "sound/direct_show_movie_backend.h"
#include "sound/movie_core.h"
#include "sound/movie_player.h"
#include "tests/support/headless_sound.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_game_folder.h"
#include "tests/support/test_movies.h"

namespace kvq {
namespace {

constexpr int kGeneralKind = 2;
constexpr int kAviKind = 3;

// The colour the picture shows (the frame is one colour).
uint32_t ShownColor(CMovieBackend& movie) {
  const CImage32* picture = movie.GetFrameImage();
  return picture != nullptr && picture->IsValid() ? picture->GetPixel(5, 7) : 0;
}

// The frame whose colour the picture shows, -1 when none matches.
int ShownFrame(CMovieBackend& movie) {
  for (int i = 0; i < 40; ++i) {
    if (ShownColor(movie) == MovieFixtureColor(i)) return i;
  }
  return -1;
}

// Opens file with its sound left out.
int OpenSilently(CMoviePlayer& movie, const std::string& file) {
  movie.SetUseAudio(false);
  return movie.Open(CFilePath(file));
}

// Two frames of the given size, without sound.
MovieClip SilentClip(int width, int height) {
  MovieClip clip;
  clip.width = width;
  clip.height = height;
  clip.frames = 2;
  clip.audio = false;
  return clip;
}

// Plays from the start and shows the first frame.
void ExpectFirstFrameShown(CMoviePlayer& movie) {
  movie.Play();
  movie.UpdateFrame();
  EXPECT_EQ(ShownFrame(movie), 0);
}

struct MovieCase {
  int kind;
  const char* file;
};

class MovieBackendTest : public ::testing::TestWithParam<MovieCase> {
 protected:
  void SetUp() override {
    test::WriteTestMovie(m_folder, "clip.avi");
    MovieClip mkv;
    mkv.container = "matroska";
    test::WriteTestMovie(m_folder, "clip.mkv", mkv);
  }

  CTempGameFolder m_folder;
};

// Without sound the clock is a stopwatch on the engine's clock: frame i
// (100 ms each) shows from i * 100 ms on, the one before it up to then.
TEST_P(MovieBackendTest, FramesFollowTheClockWithoutSound) {
  CManualClock clock(1000);
  CMoviePlayer movie(GetParam().kind);
  ASSERT_EQ(OpenSilently(movie, GetParam().file), 0);
  EXPECT_TRUE(movie.HasVideo());
  EXPECT_FALSE(movie.HasAudio());
  EXPECT_EQ(movie.GetLength(), 2000);
  int32_t w = 0, h = 0;
  movie.GetVideoSize(w, h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  ASSERT_EQ(movie.Play(), 0);
  const struct {
    uint32_t at;
    int frame;
  } steps[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {999, 9}, {1000, 10}, {1570, 15}, {1999, 19}, {500, 5}};
  uint32_t now = 0;
  for (const auto& step : steps) {
    if (step.at < now) {
      movie.Seek(step.at);  // going back decodes from the start again
    } else {
      clock.Advance(step.at - now);
    }
    now = step.at;
    movie.UpdateFrame();
    EXPECT_EQ(ShownFrame(movie), step.frame) << "at " << step.at;
    EXPECT_TRUE(movie.IsPlaying()) << step.at;
  }
  clock.Advance(2000 - now);
  EXPECT_FALSE(movie.IsPlaying());
}

TEST_P(MovieBackendTest, PauseHoldsThePositionAndLoopingWraps) {
  CManualClock clock(1000);
  CMoviePlayer movie(GetParam().kind);
  ASSERT_EQ(OpenSilently(movie, GetParam().file), 0);
  movie.SetLooping(true);
  movie.Play();
  clock.Advance(300);
  movie.Pause();
  clock.Advance(5000);
  EXPECT_EQ(movie.GetPosition(), 300);
  // The general back end stops a paused movie; the AVI back end still counts it as playing.
  EXPECT_EQ(movie.IsPlaying(), GetParam().kind == kAviKind);
  movie.Resume();
  clock.Advance(1800);
  EXPECT_EQ(movie.GetPosition(), 100);
  movie.UpdateFrame();
  EXPECT_EQ(ShownFrame(movie), 1);
  EXPECT_TRUE(movie.IsPlaying());
}

// A paused movie moves to the time sought; resumed, the general back end goes back to the time at
// which it was paused, the AVI back end goes on from the time sought.
TEST_P(MovieBackendTest, ResumeAfterASeekWhilePaused) {
  CManualClock clock(1000);
  CMoviePlayer movie(GetParam().kind);
  ASSERT_EQ(OpenSilently(movie, GetParam().file), 0);
  movie.Play();
  clock.Advance(300);
  movie.Pause();
  EXPECT_EQ(movie.Seek(1500), 0);
  clock.Advance(700);
  EXPECT_EQ(movie.GetPosition(), 1500);
  movie.Resume();
  clock.Advance(100);
  EXPECT_EQ(movie.GetPosition(), GetParam().kind == kGeneralKind ? 400 : 1600);
}

INSTANTIATE_TEST_SUITE_P(BothBackends, MovieBackendTest,
                         ::testing::Values(MovieCase{kGeneralKind, "clip.avi"}, MovieCase{kGeneralKind, "clip.mkv"},
                                           MovieCase{kAviKind, "clip.avi"}, MovieCase{kAviKind, "CLIP.AVI"}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.kind == kAviKind ? "Avi_" : "General_") +
                                              info.param.file;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The mean absolute sample of a stretch, and the count of rising zero crossings.
struct ToneReading {
  double level = 0;
  int crossings = 0;
};

ToneReading ReadTone(const std::vector<int16_t>& samples) {
  ToneReading reading;
  double sum = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    sum += std::abs(samples[i]);
    if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0) ++reading.crossings;
  }
  reading.level = samples.empty() ? 0 : sum / static_cast<double>(samples.size());
  return reading;
}

// The test clip opened with sound on the headless device, which captures what it mixes.
struct CSoundMovie {
  explicit CSoundMovie(int kind) : movie(kind) {
    test::WriteTestMovie(folder, "clip.avi");
    sound.GetOutput().SetCapturing(true);
    opened = movie.Open(CFilePath("clip.avi")) == 0 && movie.HasAudio();
  }
  // The captured left channel from the frame on.
  std::vector<int16_t> CapturedSince(size_t frame) const { return sound.Channel(0, frame, sound.GetCapturedFrames()); }

  CTempGameFolder folder;
  CHeadlessSound sound;
  CMoviePlayer movie;
  bool opened = false;
};

// With a device the movie's sound plays through our mixer and the picture
// follows the sound's play cursor.
TEST(MovieAudioTest, SoundPlaysThroughTheMixerAndLeadsTheClock) {
  for (int kind : {kGeneralKind, kAviKind}) {
    CSoundMovie m(kind);
    ASSERT_TRUE(m.opened);
    CMoviePlayer& movie = m.movie;
    CHeadlessSound& sound = m.sound;
    movie.SetVolume(0);
    movie.Play();
    const size_t start = sound.GetCapturedFrames();
    sound.Advance(1000);
    EXPECT_NEAR(static_cast<double>(movie.GetPosition()), 1000.0, 15.0) << kind;
    movie.UpdateFrame();
    EXPECT_NEAR(ShownFrame(movie), 10, 1) << kind;
    sound.Advance(1000);
    const size_t end = sound.GetCapturedFrames();
    // Full scale times one half, a sine's mean absolute value is 2/pi of its peak.
    const ToneReading tone = ReadTone(sound.Channel(0, start + 4410, end - 4410));
    EXPECT_NEAR(tone.level, 32767 * 0.5 * 2 / M_PI, 600) << kind;
    EXPECT_NEAR(tone.crossings, 440 * 1.8, 4) << kind;
    sound.Advance(300);
    EXPECT_FALSE(movie.IsPlaying()) << kind;
    EXPECT_LT(ReadTone(m.CapturedSince(sound.GetCapturedFrames() - 4410)).level, 1.0);
  }
}

TEST(MovieAudioTest, MutedAndSilencedMoviesKeepTheirVolume) {
  CSoundMovie m(kAviKind);
  ASSERT_TRUE(m.opened);
  m.movie.SetVolume(-602);
  m.movie.SetMute(true);
  EXPECT_EQ(m.movie.GetVolume(), -10000);
  m.movie.Play();
  const size_t start = m.sound.GetCapturedFrames();
  m.sound.Advance(500);
  EXPECT_EQ(ReadTone(m.CapturedSince(start)).level, 0.0);
  m.movie.SetMute(false);
  EXPECT_EQ(m.movie.GetVolume(), -602);
  const size_t loud = m.sound.GetCapturedFrames();
  m.sound.Advance(500);
  // -6.02 dB is half the amplitude.
  EXPECT_NEAR(ReadTone(m.CapturedSince(loud + 441)).level, 32767 * 0.25 * 2 / M_PI, 400);
}

// A looping movie with sound: the general back end starts the movie and its sound again at the
// end; the AVI back end plays the sound once, and the movie, timed by its sound, ends at its length.
TEST(MovieAudioTest, LoopingMovieWithSoundLoopsOnlyInTheGeneralBackend) {
  const struct {
    int kind;
    bool loops;
  } cases[] = {{kGeneralKind, true}, {kAviKind, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CSoundMovie m(c.kind);
    ASSERT_TRUE(m.opened);
    m.movie.SetLooping(true);
    m.movie.Play();
    m.sound.Advance(2500);
    EXPECT_EQ(m.movie.IsPlaying(), c.loops);
    EXPECT_NEAR(static_cast<double>(m.movie.GetPosition()), c.loops ? 500.0 : 2500.0, 15.0);
    const size_t from = m.sound.GetCapturedFrames();
    m.sound.Advance(3000);
    const double level = ReadTone(m.CapturedSince(from)).level;
    if (c.loops) {
      EXPECT_GT(level, 9000.0);
    } else {
      EXPECT_LT(level, 1.0);
    }
  }
}

// An audio-led movie longer than 4.29 million samples has its length in 64 bits.
TEST(MovieAudioTest, LongSoundOnlyMovieKnowsItsLength) {
  CTempGameFolder folder;
  MovieClip clip;
  clip.video = false;
  clip.audioSeconds = 100.0;
  test::WriteTestMovie(folder, "long.avi", clip);
  CHeadlessSound sound;
  CMoviePlayer movie(kAviKind);
  ASSERT_EQ(movie.Open(CFilePath("long.avi")), 0);
  EXPECT_FALSE(movie.HasVideo());
  EXPECT_EQ(movie.GetFrameIndex(), -1);
  EXPECT_EQ(movie.GetFrameImage(), nullptr);
  EXPECT_NEAR(static_cast<double>(movie.GetLength()), 100000.0, 30.0);
}

TEST(MoviePlayerTest, NullKindPlaysNothingAndNeverFails) {
  CMoviePlayer movie(1);
  EXPECT_EQ(movie.Open(CFilePath("missing.avi")), 0);
  EXPECT_EQ(movie.Play(), 0);
  EXPECT_FALSE(movie.IsPlaying());
  EXPECT_EQ(movie.GetLength(), -1);
  EXPECT_EQ(movie.GetVolume(), -10000);
  EXPECT_EQ(movie.GetFrameImage(), nullptr);
}

// A frame lands at its place, at its own size (a plain copy) or stretched, and only inside the
// clip, which is given relative to that place; the rest of the target stays as it was.
TEST(MoviePlayerTest, AFrameIsDrawnAtItsPlaceAndInsideItsClipAtItsOwnSizeOrStretched) {
  CTempGameFolder folder;
  test::WriteTestMovie(folder, "clip.avi");
  CMoviePlayer movie(kGeneralKind);
  ASSERT_EQ(OpenSilently(movie, "clip.avi"), 0);
  ExpectFirstFrameShown(movie);
  constexpr int32_t kX = 20, kY = 10;
  const CIntRect clip{10, 5, 30, 20};
  const struct {
    int32_t width, height;
    const CIntRect* clip;
    CIntRect drawn;  // in the target
  } cases[] = {
      {-1, -1, nullptr, {kX, kY, kX + 64, kY + 48}},
      {-1, -1, &clip, {kX + 10, kY + 5, kX + 30, kY + 20}},
      {128, 96, nullptr, {kX, kY, kX + 128, kY + 96}},
      {128, 96, &clip, {kX + 10, kY + 5, kX + 30, kY + 20}},
  };
  constexpr uint32_t kBack = 0xFF000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << (c.clip ? " clipped" : ""));
    CImage32 target;
    ASSERT_EQ(target.CreateFilled(200, 150, kBack), 0);
    movie.DrawToDC(target, kX, kY, c.width, c.height, c.clip);
    int wrong = 0;
    for (int32_t y = 0; y < target.GetHeight(); ++y) {
      for (int32_t x = 0; x < target.GetWidth(); ++x) {
        const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        if (target.GetPixel(x, y) != (inside ? MovieFixtureColor(0) : kBack)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(MoviePlayerTest, GeneralBackendAnswersCodesForOperationsThatDoNotApply) {
  CTempGameFolder folder;
  test::WriteTestMovie(folder, "clip.avi");
  CManualClock clock(0);
  CMoviePlayer movie(kGeneralKind);
  EXPECT_EQ(OpenSilently(movie, ""), 1);
  EXPECT_EQ(movie.Play(), 1);
  EXPECT_EQ(movie.GetPosition(), -1);
  ASSERT_EQ(movie.Open(CFilePath("clip.avi")), 0);
  EXPECT_EQ(movie.Pause(), 2);
  EXPECT_EQ(movie.Stop(), 2);
  EXPECT_EQ(movie.Resume(), 3);
  movie.Play();
  EXPECT_EQ(movie.Resume(), 2);
  EXPECT_EQ(movie.Pause(), 0);
  EXPECT_EQ(movie.Pause(), 3);
  EXPECT_EQ(movie.Resume(), 0);
  EXPECT_EQ(movie.SetVolume(0), -1);  // no sound
  EXPECT_EQ(movie.SetLooping(false), 1);
  EXPECT_EQ(movie.SetLooping(true), 0);
  EXPECT_EQ(movie.Stop(), 0);
  EXPECT_FALSE(movie.IsPlaying());
}

// Names come from the game's data: anything but a local file in a listed
// container is refused with the movie exception (its message empty).
TEST(MoviePlayerTest, HostileAndForeignFilesAreRefused) {
  CTempGameFolder folder;
  test::WriteTestMovie(folder, "clip.avi");
  test::WriteTestMovie(folder, "clip.mpg");
  test::WriteTestMovie(folder, "huge.avi", SilentClip(4104, 8));
  const test::Bytes whole = folder.ReadFile("clip.avi");
  folder.WriteFile("truncated.avi", test::Bytes(whole.begin(), whole.begin() + 200));
  folder.WriteFile("list.avi", "#EXTM3U\n#EXTINF:1,\nclip.avi\nhttp://127.0.0.1:9/x.avi\n");
  folder.WriteFile("concat.avi", "ffconcat version 1.0\nfile clip.avi\nfile /etc/passwd\n");
  folder.WriteFile("empty.avi", "");
  folder.WriteFile("name.avi", test::WriteAviWithHugeStreamName());
  const struct {
    int kind;
    const char* file;
  } refused[] = {{kAviKind, "clip.mpg"}, {kAviKind, "missing.avi"}, {kGeneralKind, "missing.avi"}};
  std::vector<std::pair<int, const char*>> cases;
  for (const auto& c : refused) cases.emplace_back(c.kind, c.file);
  for (const char* file : {"huge.avi", "truncated.avi", "list.avi", "concat.avi", "empty.avi", "name.avi"}) {
    for (int kind : {kGeneralKind, kAviKind}) cases.emplace_back(kind, file);
  }
  for (const auto& [kind, file] : cases) {
    CMoviePlayer movie(kind);
    try {
      OpenSilently(movie, file);
      ADD_FAILURE() << file << " opened with kind " << kind;
    } catch (const CException& e) {
      EXPECT_EQ(e.GetName(), "MovieException") << file;
      EXPECT_EQ(e.GetMessage(), "") << file;
    }
  }
  CMoviePlayer general(kGeneralKind);
  EXPECT_EQ(OpenSilently(general, "clip.mpg"), 0);  // the general back end goes by the content
}

// The AVI reader takes a stream name's stated size at its word; FFmpeg's
// allocations are bounded so that 84 bytes cannot ask for gigabytes.
void ExpectHugeStatedSizesAllocateNothingLarge(const CTempGameFolder& folder) {
  folder.WriteFile("name.avi", test::WriteAviWithHugeStreamName());
  ASSERT_EQ(folder.ReadFile("name.avi").size(), 84u);
  const uint64_t before = test::ReadPeakVirtualMemory();
  CAviAudioDecoder decoder;
  EXPECT_NE(decoder.Open(CFilePath("name.avi")), 0);
  CMediaVideoTrack video;
  EXPECT_NE(video.Open(CFilePath("name.avi"), MediaContainers::kMovies), 0);
  const uint64_t after = test::ReadPeakVirtualMemory();
  EXPECT_LT(after - before, uint64_t{512} << 20) << "peak virtual memory grew from " << before << " to " << after;
}

TEST(MovieCoreTest, HugeStatedSizesAllocateNothingLarge) {
  CTempGameFolder folder;
  ExpectHugeStatedSizesAllocateNothingLarge(folder);
}

// The bound is the process's: a clip of the whole picture (whose encoder asks
// for more than it) is still written after a movie was read, and plays, and
// reading stays bounded after it.
TEST(MovieCoreTest, AFullPictureClipIsWrittenAfterAMovieWasReadAndReadingStaysBounded) {
  CTempGameFolder folder;
  test::WriteTestMovie(folder, "clip.avi");
  CManualClock clock(0);
  CMoviePlayer first(kGeneralKind);
  ASSERT_EQ(OpenSilently(first, "clip.avi"), 0);
  test::WriteTestMovie(folder, "full.avi", SilentClip(800, 600));
  CMoviePlayer movie(kGeneralKind);
  ASSERT_EQ(OpenSilently(movie, "full.avi"), 0);
  ExpectFirstFrameShown(movie);
  ExpectHugeStatedSizesAllocateNothingLarge(folder);
}

// A read failure in the middle of a movie ends it instead of failing the game.
TEST(MovieCoreTest, AFrameThatCannotBeReadEndsTheMovie) {
  CTempGameFolder folder;
  test::WriteTestMovie(folder, "clip.avi");
  CManualClock clock(0);
  CMoviePlayer movie(kGeneralKind);
  ASSERT_EQ(OpenSilently(movie, "clip.avi"), 0);
  ExpectFirstFrameShown(movie);
  const test::Bytes whole = folder.ReadFile("clip.avi");
  folder.WriteFile("clip.avi", test::Bytes(whole.begin(), whole.begin() + 9000));
  clock.Advance(1500);
  movie.UpdateFrame();
  EXPECT_FALSE(movie.IsPlaying());
}

}  // namespace
}  // namespace kvq
