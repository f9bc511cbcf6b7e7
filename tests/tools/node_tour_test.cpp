// The demo's node tour (demo/sc/nodes.txt) run by kvqrun on the demo packed as the game packs
// it, with the mouse moved over the plain button: shots at three moments compared with golden
// pictures reviewed by eye. KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Every node kind has entered by the first shot; the second falls in the draw effects, after
// the mouse has come over the button; the third is the end state.
const std::vector<int> kShotTimes = {1000, 2600, 5000};

TEST(NodeTourTest, TheDemosNodeTourMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  folder.WriteFile("input.txt", "1800 move 300 450\n");
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "sc/nodes.txt", kShotTimes,
                                                   {"--input", folder.GetPath() + "input.txt", "--ms", "5100"});
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);
  test::CheckDemoTourShots(folder, kShotTimes, std::string(test::GoldenDir()) + "/node_tour");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
