// The demo's balloon scene (demo/sc/balloons.txt) run by kvqrun on the demo packed as the game
// packs it, once the texts have typed out, compared with a golden picture reviewed by eye.
// KVQ_UPDATE_GOLDEN=1 writes it anew.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

TEST(DemoBalloonsTest, TheDemosBalloonsMatchTheirGoldenPicture) {
  CTempGameFolder folder;
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "sc/balloons.txt", {4000}, {"--ms", "4100"});
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);
  // The outlines rest on sines and cosines, whose last bit may differ between processors.
  test::CheckDemoTourShots(folder, {4000}, std::string(test::GoldenDir()) + "/demo_balloons",
                           {.channelDifference = 3, .strayPixels = 200});
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden picture";
}

}  // namespace
}  // namespace kvq
