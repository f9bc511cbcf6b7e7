// The demo's 3D scene (demo/sc/scene3d.txt) run by kvqrun on the demo packed as the game packs
// it, with the crate model the build writes: shots at three moments compared with golden
// pictures reviewed by eye (the crate turned by 0, 45 and 90 degrees, the counter at 0, 5 and
// 10, the moon in its phases on its way down, the 3D button at rest), and a scripted click on
// the 3D button. KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/demo_tour.h"
#include "tests/support/golden_picture.h"
#include "tests/support/source_paths.h"
#include "tests/support/temp_game_folder.h"
#include "tools/demo_model/demo_model.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// The demo packed as the game packs it, with the model the build writes.
void PackDemo(const CTempGameFolder& folder) {
  PackGame(test::DemoDir(), folder.GetPath() + "game", CPackFolderOptions());
  for (const std::string& name : DemoModelFileNames()) folder.WriteFile("md/" + name, MakeDemoModelFile(name));
  PackFolder(folder.GetPath() + "md", folder.GetPath() + "game/md.dat", CPackFolderOptions());
}

// Runs the scene on the packed demo and compares its shots with the golden pictures PREFIX_MS.png.
void CheckSceneShots(const CTempGameFolder& folder, const std::vector<int>& shotTimes, const std::vector<std::string>& extra,
                     const std::string& prefix) {
  const test::CDemoTourRun run = test::RunPackedTour(folder, "sc/scene3d.txt", shotTimes, extra);
  test::ExpectCleanTour(run);
  ASSERT_EQ(run.code, 0);
  test::CheckDemoTourShots(folder, shotTimes, std::string(test::GoldenDir()) + "/" + prefix);
}

TEST(Scene3DDemoTest, TheDemos3DSceneMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  PackDemo(folder);
  CheckSceneShots(folder, {0, 500, 1000}, {"--ms", "1100"}, "scene3d_demo");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

// The mouse comes over the 3D button at 600 ms (its Focus event lights it) and clicks it at
// 1200 ms: its Down event shows the pressed picture, its Up event the lit one 300 ms later.
TEST(Scene3DDemoTest, AClickOnThe3DButtonShowsItsDownAndUpPictures) {
  CTempGameFolder folder;
  PackDemo(folder);
  folder.WriteFile("input.txt", "600 move 629 111\n1200 click 629 111\n");
  CheckSceneShots(folder, {1000, 1300, 1700}, {"--input", folder.GetPath() + "input.txt", "--ms", "1800"},
                  "scene3d_button");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
