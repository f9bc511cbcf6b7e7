/*
 * Checks single frames of the demo's movie in memory, without encoding, and then the AVI file that
 * the tool writes. The frames are judged by their brightest channel, which is enough to tell a
 * black end from a lit middle. The tool's file is checked only by its header and by the temporary
 * being gone, not by decoding it.
 */
#include "tools/demo_movie/demo_movie.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/image32.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// The brightest channel of the picture.
uint32_t Brightest(const CImage32& picture) {
  uint32_t most = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const uint32_t pixel = picture.GetPixel(x, y);
      // Shifts 0, 8 and 16 cover the colours. Alpha at 24 is left out, or an opaque black frame
      // would read as 255.
      for (int shift = 0; shift < 24; shift += 8) most = std::max(most, (pixel >> shift) & 0xFFu);
    }
  }
  return most;
}

// Eight seconds of frames that fade in from black, show lit lanterns in the middle and fade out
// to black again.
TEST(DemoMovieTest, FadesInToRisingLanternsAndOutAgain) {
  ASSERT_EQ(DemoMovieFrameCount(), 8 * kDemoMovieFramesPerSecond);
  CImage32 first, middle, last;
  MakeDemoMovieFrame(first, 0);
  // Half of the eight seconds is the frame at four seconds, well away from both fades.
  MakeDemoMovieFrame(middle, DemoMovieFrameCount() / 2);
  MakeDemoMovieFrame(last, DemoMovieFrameCount() - 1);
  ASSERT_EQ(middle.GetWidth(), kDemoMovieWidth);
  ASSERT_EQ(middle.GetHeight(), kDemoMovieHeight);
  EXPECT_EQ(Brightest(first), 0u);
  EXPECT_EQ(Brightest(last), 0u);
  EXPECT_GE(Brightest(middle), 0xF0u) << "a lantern's heart";
  for (int y = 0; y < kDemoMovieHeight; ++y) {
    for (int x = 0; x < kDemoMovieWidth; ++x) ASSERT_EQ(middle.GetPixel(x, y) >> 24, 0xFFu) << x << "," << y;
  }
}

TEST(DemoMovieTest, ToolWritesAnAviAndTakesOnlyAnOutputPath) {
  CTempGameFolder folder;
  std::ostringstream out, err;
  ASSERT_EQ(RunDemoMovie({folder.GetPath() + "ending.avi"}, out, err), 0) << err.str();
  const std::vector<uint8_t> bytes = folder.ReadFile("ending.avi");
  // A RIFF file starts with a four-byte tag, a four-byte size and a four-byte form type, so the
  // reads below need 12 bytes.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "AVI ");
  EXPECT_FALSE(folder.Exists("ending.avi.part")) << "the temporary is renamed";

  EXPECT_EQ(RunDemoMovie({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("demo_movie OUT.avi"), std::string::npos);
  EXPECT_EQ(RunDemoMovie({}, out, err), 2);
  EXPECT_EQ(RunDemoMovie({"-x"}, out, err), 2);
  // A well-formed path that cannot be written gives 1, while wrong arguments give 2.
  EXPECT_EQ(RunDemoMovie({"/nonexistent-folder/ending.avi"}, out, err), 1);
  EXPECT_NE(err.str().find("demo_movie: "), std::string::npos);
}

}  // namespace
}  // namespace kvq
