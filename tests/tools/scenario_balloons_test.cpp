// The scenario's balloons as a player sees them: a small game whose title scenario makes three
// balloons, then focuses one and sends another away, run by kvqrun on the virtual clock, its
// shots compared with golden pictures reviewed by eye (KVQ_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// Pavane starts on the title scenario, so the scene is the title's page Main. Every balloon
// taps in as it is made and types at 30 ms a character; half a second later "Focus", drawn
// smoothly, zooms to one and a half times its size and floats, and "Leave" fades out and is gone.
const char kScene[] =
    "page Main {\n"
    "  CreateColor(\"Back\", 0, 0, 0, 800, 600, #4E7080);\n"
    "  SetBaseTextInterval(30);\n"
    "  CreateBalloon(\"Tap\", 10, 40, 40, 300, 130, \"PolyRect\", 3, \"Tapping in then typing\");\n"
    "  CreateBalloonBieEx(\"Focus\", 10, 500, 60, 220, 100, \"Cloud\", 4, \"Focused\", \"Vivide\", white, navy);\n"
    "  CreateBalloon(\"Leave\", 10, 40, 330, 300, 130, \"Ellipse\", 5, \"Leaving\");\n"
    "  wait 500;\n"
    "  Request(\"Focus\", \"SetFocus\");\n"
    "  Request(\"Leave\", \"Exit\");\n"
    "  wait 5000;\n"
    "}\n";

// The balloons are made in the first frame: at 100 ms they swell half-transparent, at 250 ms
// they squeeze, at 400 ms they stand and type. The requests run in the first frame past 500 ms:
// at 650 the zoom and the fade are about halfway, at 1200 the focused cloud floats at full zoom
// and the ellipse has gone.
const std::vector<int> kShots = {100, 250, 400, 650, 1200};

TEST(ScenarioBalloonsTest, BalloonsTapInZoomForFocusAndFadeOut) {
  CTempGameFolder folder;
  folder.WriteFile("scene/Ti/title_long.txt", kScene);
  const test::CDemoTourRun run = test::RunDemoTour(folder, folder.GetPath() + "scene", "", kShots, {"--ms", "1300"});
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);
  // The outlines rest on sines and cosines, whose last bit may differ between processors.
  test::CheckDemoTourShots(folder, kShots, std::string(test::GoldenDir()) + "/scenario_balloons",
                           {.channelDifference = 3, .strayPixels = 200});
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
