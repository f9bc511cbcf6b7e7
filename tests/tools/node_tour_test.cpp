// The demo's node tour (demo/sc/nodes.txt) run by kvqrun on the demo packed as the game packs
// it, with the mouse moved over the plain button: shots at three moments compared with golden
// pictures reviewed by eye. KVQ_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tests/support/golden_picture.h"
#include "tests/support/kvqrun_shots.h"
#include "tests/support/temp_game_folder.h"
#include "tools/kvqpack/pack_folder.h"

namespace kvq {
namespace {

// Every node kind has entered by the first shot; the second falls in the draw effects, after
// the mouse has come over the button; the third is the end state.
constexpr int kShotTimes[] = {1000, 2600, 5000};

TEST(NodeTourTest, TheDemosNodeTourMatchesItsGoldenPictures) {
  CTempGameFolder folder;
  PackGame(KVQ_DEMO_DIR, folder.GetPath() + "game", CPackFolderOptions());
  folder.WriteFile("input.txt", "1800 move 300 450\n");
  test::CheckKvqrunShots(folder,
                         {folder.GetPath() + "game", "--script", "sc/nodes.txt", "--input",
                          folder.GetPath() + "input.txt", "--ms", "5100"},
                         {std::begin(kShotTimes), std::end(kShotTimes)}, std::string(KVQ_GOLDEN_DIR) + "/node_tour");
  if (test::IsUpdatingGoldenPictures()) GTEST_SKIP() << "wrote the golden pictures";
}

}  // namespace
}  // namespace kvq
