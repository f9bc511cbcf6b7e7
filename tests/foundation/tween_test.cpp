/*
 * Checks CTween, which turns elapsed time into progress from 0 to 1, optionally bent by an easing
 * curve, and uses that to interpolate between two values. Time is added with Advance, while
 * progress moves only in multiples of the step given at construction or Reset. A tween is saved as
 * four 32-bit words, and the helpers here build such words, write them out and read them back, so
 * that damaged saves can be tested as well.
 */
#include "foundation/tween.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "foundation/exception.h"
#include "foundation/file_path.h"
#include "tests/support/internal_error_check.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

TEST(TweenTest, ProgressMovesInWholeSteps) {
  CTween tween(1000, nullptr, 100);
  tween.Advance(250);
  // Progress uses 250 rounded down to a multiple of 100, so 200 / 1000 = 0.2, while the remaining
  // time below uses the unrounded 250.
  EXPECT_DOUBLE_EQ(tween.GetProgress(), 0.2);
  EXPECT_TRUE(tween.IsRunning());
  EXPECT_EQ(tween.GetRemaining(), 750u);
  EXPECT_DOUBLE_EQ(tween.Interpolate(10, 20), 12);

  CTween eased(1000, EaseAccN<2>, 1);
  eased.Advance(500);
  // The curve is applied after the division: 500 / 1000 = 0.5, squared gives 0.25.
  EXPECT_DOUBLE_EQ(eased.GetProgress(), 0.25);
  EXPECT_DOUBLE_EQ(eased.Interpolate(0, 8), 2);
}

TEST(TweenTest, EndAndZeroDuration) {
  // With no duration there is nothing to divide by, so the tween counts as finished and gives the
  // end value exactly, without rounding.
  CTween zero(0, EaseAccN<3>, 1);
  EXPECT_FALSE(zero.IsRunning());
  EXPECT_EQ(zero.GetProgress(), 1.0);
  EXPECT_EQ(zero.GetRemaining(), 0u);
  EXPECT_EQ(zero.Interpolate(3.5, -7.25), -7.25);
  EXPECT_EQ(zero.InterpolateInt(3, -7), -7);

  CTween tween(300, nullptr, 1);
  tween.Advance(200);
  // A plain 32-bit sum would wrap from 200 to 199 and leave the tween running.
  tween.Advance(std::numeric_limits<uint32_t>::max());  // clamps without wrapping
  EXPECT_FALSE(tween.IsRunning());
  EXPECT_EQ(tween.GetRemaining(), 0u);
  EXPECT_EQ(tween.GetProgress(), 1.0);
  EXPECT_EQ(tween.Interpolate(1, 2), 2);

  tween.Reset(400, nullptr, 1);
  EXPECT_EQ(tween.GetRemaining(), 400u);
  EXPECT_EQ(tween.GetProgress(), 0.0);
}

TEST(TweenTest, InterpolateIntRoundsHalfUp) {
  CTween tween(1000, nullptr, 1);
  tween.Advance(250);
  EXPECT_EQ(tween.InterpolateInt(0, 10), 3);    // floor(2.5 + 0.5)
  EXPECT_EQ(tween.InterpolateInt(0, -10), -2);  // floor(-2.5 + 0.5)
  // A quarter of the range 4294967295 is 1073741823.75. Added to the minimum it gives
  // -1073741824.25, and rounding half up gives -1073741824.
  EXPECT_EQ(tween.InterpolateInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
            -1073741824);  // the difference does not overflow
}

// Takes a non-const reference because TransferObject serves both directions.
std::vector<uint8_t> Saved(CTween& tween) {
  CSerialStream stream(true);
  stream.TransferObject(tween);
  return stream.GetBytes();
}

// Reads a tween back from bytes through a loose file, as a save is read.
CTween Loaded(const std::vector<uint8_t>& bytes) {
  CTempGameFolder folder;
  folder.WriteFile("UserData/Tween.dat", bytes);
  CSerialStream stream(false);
  EXPECT_EQ(stream.LoadFromFile(CFilePath("UserData\\Tween.dat"), true), 0);
  CTween tween;
  stream.TransferObject(tween);
  return tween;
}

// Lowest byte first: 1000 becomes E8 03 00 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
  }
  return bytes;
}

TEST(TweenTest, SavesFourWordsAndReadsTheCurveBack) {
  CTween accDec(1000, EaseAccDecN<3>, 50);
  accDec.Advance(640);
  // The words are duration, elapsed time, step and curve id. Elapsed time is stored as 640, not as
  // the stepped 600 that gives the progress of 0.6 below.
  EXPECT_EQ(Saved(accDec), Words({1000, 640, 50, 402}));
  CTween back = Loaded(Saved(accDec));
  EXPECT_EQ(back.GetRemaining(), 360u);
  EXPECT_DOUBLE_EQ(back.GetProgress(), EaseAccDecN<3>(0.6));

  CTween linear(200, nullptr, 1);
  EXPECT_EQ(Saved(linear), Words({200, 0, 1, 0}));
  CTween unknown = Loaded(Words({200, 50, 1, 777}));  // any other id reads as linear
  EXPECT_DOUBLE_EQ(unknown.GetProgress(), 0.25);
}

TEST(TweenTest, DamagedSaveIsMadeSafe) {
  CTween tween = Loaded(Words({100, 5000, 0, 201}));  // step 0, elapsed past the end
  EXPECT_FALSE(tween.IsRunning());
  EXPECT_EQ(tween.GetProgress(), 1.0);
  // The stored step of 0 does not prevent progress: 30 / 100 gives 0.3, as with a step of 1.
  CTween zeroStep = Loaded(Words({100, 30, 0, 100}));
  EXPECT_DOUBLE_EQ(zeroStep.GetProgress(), 0.3);
  EXPECT_THROW(Loaded(Words({100, 30, 1})), CException_IO);  // the id is missing
}

TEST(TweenTest, StepBelowOneIsAnInternalError) {
  // The last number differs between the constructor and Reset, which shows that each makes its own
  // check.
  ExpectInternalError([] { CTween(100, nullptr, 0); }, 10216, 56);
  ExpectInternalError([] { CTween().Reset(100, nullptr, -3); }, 10216, 94);
}

}  // namespace
}  // namespace kvq
