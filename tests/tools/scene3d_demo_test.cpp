// The demo's 3D scene (demo/sc/scene3d.txt) run by kvqrun on the demo packed as the game packs
// it, with the crate model the build writes: shots at three moments compared with golden
// pictures reviewed by eye (the crate turned by 0, 45 and 90 degrees, the counter at 0, 5 and
// 10, the moon in its phases on its way down). KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/demo_model/demo_model.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

constexpr int kShotTimes[] = {0, 500, 1000};

TEST(Scene3DDemoTest, TheDemos3DSceneMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  PackGame(KVQ_DEMO_DIR, folder.GetPath() + "game", CPackFolderOptions());
  for (const std::string& name : DemoModelFileNames()) folder.WriteFile("md/" + name, MakeDemoModelFile(name));
  PackFolder(folder.GetPath() + "md", folder.GetPath() + "game/md.dat", CPackFolderOptions());
  std::vector<std::string> args = {folder.GetPath() + "game", "--script", "sc/scene3d.txt", "--ms", "1100"};
  for (const int ms : kShotTimes) {
    args.push_back("--shot");
    args.push_back(std::to_string(ms) + ":" + folder.GetPath() + std::to_string(ms) + ".png");
  }
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunKvqrun(args, out, err);
  ClearPackIndexCaches();
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(err.str(), "") << "no box and no shot left out";

  for (const int ms : kShotTimes) {
    const std::vector<uint8_t> bytes = folder.ReadFile(std::to_string(ms) + ".png");
    CImage32 shot;
    ASSERT_EQ(DecodePng(shot, bytes), kPngOk) << ms;
    test::CheckGoldenPicture(shot, std::string(KVQ_GOLDEN_DIR) + "/scene3d_demo_" + std::to_string(ms) + ".png");
  }
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
