// The demo's node tour (demo/sc/nodes.txt) run by kvqrun on the demo packed as the game packs
// it, with the mouse moved over the plain button: shots at three moments compared with golden
// pictures reviewed by eye. KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/pack_archive.h"
#include "graphics/image32.h"
#include "graphics/png_file.h"
#include "tests/support/golden_picture.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"
#include "tools/kvqrun/kvqrun.h"

namespace kvq {
namespace {

// Every node kind has entered by the first shot; the second falls in the draw effects, after
// the mouse has come over the button; the third is the end state.
constexpr int kShotTimes[] = {1000, 2600, 5000};

TEST(NodeTourTest, TheDemosNodeTourMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  PackGame(KVQ_DEMO_DIR, folder.GetPath() + "game", CPackFolderOptions());
  folder.WriteFile("input.txt", "1800 move 300 450\n");
  std::vector<std::string> args = {folder.GetPath() + "game", "--script", "sc/nodes.txt", "--input",
                                   folder.GetPath() + "input.txt", "--ms", "5100"};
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
    test::CheckGoldenPicture(shot, std::string(KVQ_GOLDEN_DIR) + "/node_tour_" + std::to_string(ms) + ".png");
  }
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
