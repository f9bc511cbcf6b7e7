/*
 * Tests the reader that turns a loop list's text into a sound path and from/to pairs, and the two
 * steps that work on those pairs afterwards. Text goes straight into the reader, so no archive or
 * sound device is involved. Reading or Add fills the list, FitToSound aligns and drops entries in
 * place, and FindLoopPoint answers with an index into the list or -1.
 */
#include "sound/sound_loop_list.h"

#include <gtest/gtest.h>

#include "tests/support/internal_error_check.h"

namespace kvq {
namespace {

TEST(SoundLoopListTest, ReadsThePathAndPairsWithBlanksAndComments) {
  std::string path;
  CSoundLoopList list;
  ReadSoundLoopList("\"bgm\\\\song.ogg\" // the song\r\n100 , 20\r\n/* second */ 4000,8\r\n", path, list);
  EXPECT_EQ(path, "bgm\\song.ogg") << "the literal's escape is taken";
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.Get(0).from, 100);
  EXPECT_EQ(list.Get(0).to, 20);
  EXPECT_EQ(list.Get(1).from, 4000);
  EXPECT_EQ(list.Get(1).to, 8);

  CSoundLoopList empty;
  ReadSoundLoopList("\"a.wav\"", path, empty);
  EXPECT_EQ(path, "a.wav");
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(SoundLoopListTest, OffsetsBeyondSixtyThreeBitsSaturateInsteadOfWrapping) {
  std::string path;
  CSoundLoopList list;
  // The first number is 2^32 + 100; the third is far above the 64-bit limit of about 9.2e18. Pairs
  // need only a blank between them.
  ReadSoundLoopList("\"a.wav\" 4294967396, 0 99999999999999999999999, 4", path, list);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.Get(0).from, 4294967396) << "not 100, as 32 bits would make it";
  EXPECT_EQ(list.Get(1).from, INT64_MAX);
}

TEST(SoundLoopListTest, MalformedListsAreSyntaxErrors) {
  struct Case {
    const char* text;
    // Goes with source 10128 and tells the failures apart: a missing comma gives 116, a list that
    // ends after its comma 121.
    int line;
  } cases[] = {
      {"a.wav 1, 2", 93},
      {"\"a.wav\" x", 112},
      {"\"a.wav\" 1; 2", 116},
      {"\"a.wav\" 1 2", 116},
      {"\"a.wav\" 1,", 121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectSyntaxError(
        [&] {
          std::string path;
          CSoundLoopList list;
          ReadSoundLoopList(c.text, path, list);
        },
        10128, c.line);
  }
}

TEST(SoundLoopListTest, PointsAreFittedToWholeFramesInsideTheData) {
  CSoundLoopList list;
  list.Add(1001, 3);        // unaligned: 1000, 0
  list.Add(400, 400);       // jumps to where it is
  list.Add(402, 401);       // equal once aligned
  list.Add(5000, 0);        // from at the very end is kept
  list.Add(5004, 0);        // from past the data
  list.Add(100, 5000);      // to at the end: nothing to play there
  list.Add(-4, 0);          // negative
  list.Add(INT64_MAX, 8);   // saturated
  // Frames are 4 bytes and the data 5000, so 402 and 401 both round down to 400. A from of 5000
  // may stay, but a to must lie below it.
  list.FitToSound(4, 5000);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.Get(0).from, 1000);
  EXPECT_EQ(list.Get(0).to, 0);
  EXPECT_EQ(list.Get(1).from, 5000);
}

TEST(SoundLoopListTest, FindLoopPointScansFromTheLastEntry) {
  CSoundLoopList list;
  list.Add(100, 0);
  list.Add(200, 0);
  list.Add(300, 0);
  // All three points lie ahead of 0, yet the answer is 300 and not the nearest, 100.
  EXPECT_EQ(list.FindLoopPoint(0), 2) << "the entry listed last is found first";
  EXPECT_EQ(list.FindLoopPoint(300), 2);
  EXPECT_EQ(list.FindLoopPoint(301), -1);
}

}  // namespace
}  // namespace kvq
