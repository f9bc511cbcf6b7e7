// The demo's dynamic text scene (demo/sc/dyntext.txt) run by kvqrun on the demo packed as the
// game packs it: the message waiting at its W mark, typing on after "Next" with its coloured
// word fading in, and typed out with its OBJECT badge and blurred shadow, while the player
// types ASCII (markup characters included) and Japanese into the edit box. Golden pictures
// reviewed by eye; KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

const std::vector<int> kShotTimes = {1000, 2400, 4500};

TEST(DemoDynamicTextTest, TheDemosDynamicTextMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  folder.WriteFile("input.txt", "2400 click 200 415\n2500 type Hello (<&)\n2700 type 日本語\n");
  const test::CDemoTourRun run = test::RunDemoTour(folder, test::DemoDir(), "sc/dyntext.txt", kShotTimes,
                                                   {"--input", folder.GetPath() + "input.txt", "--ms", "4600"});
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);
  test::CheckDemoTourShots(folder, kShotTimes, std::string(test::GoldenDir()) + "/demo_dyntext");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
